/*
 * Asks the X server itself what it shows: where windows are, whether they are viewable, their
 * titles, states, icons and pixels. The queries each open a short-lived connection, which
 * Connection closes on every way out, so JUCE's own connection and its event queue stay untouched.
 * The helpers in the unnamed namespace work on a connection already open, while the public
 * functions start from a component or a window id. Without a display the answers are false or
 * empty. Windows of other programs can vanish between two requests, and Xlib's default handler
 * ends the process on such an error, so surviveXErrors has to come before queries that may meet
 * one.
 */
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <memory>

namespace
{
// unique_ptr calls this only for a non-null pointer, so a failed XOpenDisplay needs no extra care.
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using Connection = std::unique_ptr<Display, DisplayCloser>;

int ignoreError (Display*, XErrorEvent*) { return 0; }

bool viewable (Display* display, Window window)
{
    // IsViewable requires every ancestor to be mapped too; a mapped window inside an unmapped
    // parent does not count.
    XWindowAttributes attributes {};
    return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The property's bytes when it has the type (any type for AnyPropertyType) and the format.
std::string readProperty (Display* display, Window window, Atom property, Atom wantedType, int wantedFormat)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string bytes;

    // Reads at most 1024 four-byte units from the start, so 4096 bytes of text or 1024 numbers;
    // the rest of a longer property is left out. A missing property, or one of another type or
    // format, gives an empty string.
    if (XGetWindowProperty (display,
                            window,
                            property,
                            0,
                            1024,
                            False,
                            wantedType,
                            &type,
                            &format,
                            &count,
                            &after,
                            &data)
            == Success
        && data != nullptr && format == wantedFormat)
        // Xlib hands 32-bit items out as longs.
        bytes.assign (reinterpret_cast<const char*> (data), count * (format == 32 ? sizeof (long) : 1));

    // Xlib allocates the data even when its format is not the wanted one, so it is freed apart
    // from the test above.
    if (data != nullptr)
        XFree (data);

    return bytes;
}

bool boundsOf (Display* display, Window window, XWindows::Bounds& bounds)
{
    XWindowAttributes attributes {};
    Window child = 0;

    // The window's origin is translated to the root window because the position in the attributes
    // is relative to the parent, which may be a frame added by the window manager.
    if (window == 0 || XGetWindowAttributes (display, window, &attributes) == 0
        || ! XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &bounds.x, &bounds.y, &child))
        return false;

    bounds.width = attributes.width;
    bounds.height = attributes.height;
    return true;
}

int processIdOf (Display* display, Window window)
{
    const auto bytes = readProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), XA_CARDINAL, 32);
    // Exactly one item is expected; -1 means that the window does not state its process.
    return bytes.size() == sizeof (long) ? (int) *reinterpret_cast<const long*> (bytes.data()) : -1;
}

// The X server gives every connection ids of its own: they differ from other connections' ids
// in the bits outside the resource mask (the same for every connection to a server).
bool madeByAnotherClient (Display* display, Window window, Window reference)
{
    // With a mask of 0x1fffff, 0x2400007 and 0x2400001 both leave 0x2400000 and so share a client,
    // while 0x2600003 leaves 0x2600000 and belongs to another.
    const auto resourceMask = reinterpret_cast<_XPrivDisplay> (display)->private4;
    return (window & ~resourceMask) != (reference & ~resourceMask);
}

// JUCE writes the title as UTF-8 into WM_NAME; other toolkits put it in _NET_WM_NAME.
std::string titleOf (Display* display, Window window)
{
    const auto title = readProperty (display, window, XInternAtom (display, "_NET_WM_NAME", False), AnyPropertyType, 8);
    return title.empty() ? readProperty (display, window, XA_WM_NAME, AnyPropertyType, 8) : title;
}

// Walks the tree depth first, a window before its children. The search goes on below a match, so
// nested windows with the same title are each listed.
void collect (Display* display, Window window, const std::string& title, std::vector<XWindows::Mapped>& found)
{
    if (titleOf (display, window) == title && viewable (display, window))
        found.push_back ({ (unsigned long) window, processIdOf (display, window) });

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
        return;

    for (unsigned int i = 0; i < count; ++i)
        collect (display, children[i], title, found);

    if (children != nullptr)
        XFree (children);
}
} // namespace

namespace XWindows
{
// Xlib has one error handler for the whole process, so this also applies to JUCE's connection and
// replaces whatever handler was set before. Failures then show only in the return values of the
// calls.
void surviveXErrors() { XSetErrorHandler (ignoreError); }

unsigned long windowOf (juce::Component& component)
{
    // A nested component shares the peer of its top-level parent, so this is the window that
    // contains it. Zero means it is in no window yet.
    auto* peer = component.getPeer();
    return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}

bool isViewable (unsigned long window)
{
    Connection display { XOpenDisplay (nullptr) };
    return display != nullptr && viewable (display.get(), (Window) window);
}

bool showsAnotherClientsWindowAt (unsigned long window, int x, int y)
{
    Connection display { XOpenDisplay (nullptr) };

    if (display == nullptr || ! viewable (display.get(), (Window) window))
        return false;

    // Down through the windows that lie under the point, to the one that takes the click.
    auto current = (Window) window;

    // Each round translates the same point from the starting window into the current one, and the
    // server names the mapped child under it. Zero means that the current window takes the click
    // itself, so no other client's window was met. Each round goes one level deeper, which ends
    // the loop.
    for (;;)
    {
        int childX = 0, childY = 0;
        Window child = 0;

        if (! XTranslateCoordinates (display.get(), (Window) window, current, x, y, &childX, &childY, &child)
            || child == 0)
            return false;

        if (madeByAnotherClient (display.get(), child, (Window) window))
            return viewable (display.get(), child);

        current = child;
    }
}

bool screenBounds (unsigned long window, Bounds& bounds)
{
    Connection display { XOpenDisplay (nullptr) };
    return display != nullptr && boundsOf (display.get(), (Window) window, bounds);
}

juce::Rectangle<int> screenBounds (juce::Component& component)
{
    Bounds bounds;

    if (! screenBounds (windowOf (component), bounds))
        return {};

    return { bounds.x, bounds.y, bounds.width, bounds.height };
}

std::vector<Mapped> viewableWindowsTitled (const std::string& title)
{
    std::vector<Mapped> found;
    Connection display { XOpenDisplay (nullptr) };

    if (display != nullptr)
    {
        // Nothing may change the tree while it is walked.
        XGrabServer (display.get());
        // While the server is grabbed it serves this connection only. Everything asked until the
        // ungrab must use it: a call such as isViewable, which opens another, would wait forever.
        collect (display.get(), DefaultRootWindow (display.get()), title, found);
        XUngrabServer (display.get());
    }

    return found;
}

juce::String title (juce::Component& component)
{
    Connection display { XOpenDisplay (nullptr) };
    return display != nullptr ? juce::String::fromUTF8 (titleOf (display.get(), windowOf (component)).c_str())
                              : juce::String();
}

juce::StringArray states (juce::Component& component)
{
    Connection display { XOpenDisplay (nullptr) };
    juce::StringArray names;

    if (display == nullptr)
        return names;

    const auto bytes = readProperty (display.get(),
                                     windowOf (component),
                                     XInternAtom (display.get(), "_NET_WM_STATE", False),
                                     XA_ATOM,
                                     32);

    // Each atom takes one long in the bytes, so 16 bytes hold two states where a long has 8. The
    // names come from Xlib's allocation and are freed once the array has its copy.
    for (size_t i = 0; i + sizeof (long) <= bytes.size(); i += sizeof (long))
    {
        long atom = 0;
        std::memcpy (&atom, bytes.data() + i, sizeof (long));

        if (auto* name = XGetAtomName (display.get(), (Atom) atom))
        {
            names.add (name);
            XFree (name);
        }
    }

    return names;
}

juce::Point<long> iconSize (juce::Component& component)
{
    Connection display { XOpenDisplay (nullptr) };

    if (display == nullptr)
        return {};

    // The first image's width and height lead the property.
    const auto bytes = readProperty (display.get(),
                                     windowOf (component),
                                     XInternAtom (display.get(), "_NET_WM_ICON", False),
                                     XA_CARDINAL,
                                     32);

    // Both numbers must be there. The read limit may cut off the image's pixels but not these two
    // leading items.
    if (bytes.size() < 2 * sizeof (long))
        return {};

    long size[2] {};
    std::memcpy (size, bytes.data(), sizeof (size));
    return { size[0], size[1] };
}

juce::Colour pixel (juce::Component& component, juce::Point<int> local)
{
    auto* peer = component.getPeer();
    Connection display { XOpenDisplay (nullptr) };

    if (peer == nullptr || display == nullptr)
        return {};

    // XGetImage reads from the window, so the point has to be relative to the window and lie
    // inside it.
    const auto at = peer->globalToLocal (component.localPointToGlobal (local.toFloat())).roundToInt();
    auto* image = XGetImage (display.get(), windowOf (component), at.x, at.y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    // Takes the value as red, green and blue bytes from the top down, the usual 24-bit layout:
    // 0x336699 gives 0x33, 0x66 and 0x99. The colour is opaque, unlike the transparent default
    // returned when nothing could be read.
    const auto value = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                         (juce::uint8) ((value >> 8) & 0xff),
                         (juce::uint8) (value & 0xff));
}
} // namespace XWindows
