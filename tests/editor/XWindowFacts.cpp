/*
 * Asks the X server about a component's native window over a connection opened in the constructor
 * and closed in the destructor. Each query turns the component into a window handle through its
 * peer, so the component must be on the desktop for the answer to mean anything. Window states and
 * the icon size are decoded from raw bytes that one shared property reader returns, while title,
 * bounds and pixels come from Xlib calls of their own. Failed lookups come back as empty or
 * default values.
 */
#include "XWindowFacts.h"
#include "XWindowHandle.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <cstring>

XWindowFacts::XWindowFacts() : display (XOpenDisplay (nullptr)) {}

XWindowFacts::~XWindowFacts()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

juce::String XWindowFacts::title (juce::Component& component) const
{
    XTextProperty text {};

    // A zero status means the window has no name; nothing was allocated then, so there is nothing
    // to free.
    if (XGetWMName (asDisplay (display), windowOf (component), &text) == 0 || text.value == nullptr)
        return {};

    char** list = nullptr;
    int count = 0;
    juce::String name;

    // A positive result counts characters that could not be converted, so such a title comes back
    // empty rather than garbled.
    if (Xutf8TextPropertyToTextList (asDisplay (display), &text, &list, &count) == Success && count > 0)
        name = juce::String::fromUTF8 (list[0]);

    if (list != nullptr)
        XFreeStringList (list);

    XFree (text.value);
    return name;
}

juce::StringArray XWindowFacts::states (juce::Component& component) const
{
    const auto data = property (component, "_NET_WM_STATE", XA_ATOM);
    juce::StringArray names;

    // The step is the size of a long because the property reader returns 32-bit items widened: on
    // 64-bit Linux two atoms take 16 bytes. A missing property gives no bytes and so no names.
    for (size_t i = 0; i + sizeof (long) <= data.size(); i += sizeof (long))
    {
        long atom = 0;
        std::memcpy (&atom, data.data() + i, sizeof (long));

        if (auto* name = XGetAtomName (asDisplay (display), (Atom) atom))
        {
            names.add (name);
            XFree (name);
        }
    }

    return names;
}

juce::Point<long> XWindowFacts::iconSize (juce::Component& component) const
{
    const auto data = property (component, "_NET_WM_ICON", XA_CARDINAL);

    // The icon data starts with width and height, so fewer than two items hold no size.
    if (data.size() < 2 * sizeof (long))
        return {};

    long size[2] {};
    std::memcpy (size, data.data(), sizeof (size));
    return { size[0], size[1] };
}

juce::Rectangle<int> XWindowFacts::screenBounds (juce::Component& component) const
{
    auto* x = asDisplay (display);
    const auto window = windowOf (component);
    Window root {}, child {};
    int left = 0, top = 0;
    unsigned int width = 0, height = 0, border = 0, depth = 0;

    if (window == 0 || ! XGetGeometry (x, window, &root, &left, &top, &width, &height, &border, &depth))
        return {};

    // XGetGeometry gives a position relative to the parent, which may be the window manager's
    // frame. Translating the window's own origin to the root replaces it with screen coordinates.
    XTranslateCoordinates (x, window, root, 0, 0, &left, &top, &child);
    return { left, top, (int) width, (int) height };
}

juce::Colour XWindowFacts::pixel (juce::Component& component, juce::Point<int> local) const
{
    auto* peer = component.getPeer();

    // The default colour is transparent, while a pixel that was read is opaque, so the two can be
    // told apart.
    if (peer == nullptr)
        return {};

    const auto at = peer->globalToLocal (component.localPointToGlobal (local.toFloat())).roundToInt();
    auto* image = XGetImage (asDisplay (display), windowOf (component), at.x, at.y, 1, 1, AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    // Takes the channels from a 0xRRGGBB layout: 0x336699 gives red 0x33, green 0x66 and blue
    // 0x99.
    const auto value = XGetPixel (image, 0, 0);
    XDestroyImage (image);
    return juce::Colour ((juce::uint8) ((value >> 16) & 0xff),
                         (juce::uint8) ((value >> 8) & 0xff),
                         (juce::uint8) (value & 0xff));
}

std::vector<unsigned char>
    XWindowFacts::property (juce::Component& component, const char* name, unsigned long type) const
{
    Atom actualType {};
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned char> bytes;
    auto* x = asDisplay (display);

    // The length counts 32-bit units, so 1 << 20 asks for up to 4 MiB. A property of another type
    // yields no items.
    if (XGetWindowProperty (x,
                            windowOf (component),
                            XInternAtom (x, name, False),
                            0,
                            1 << 20,
                            False,
                            (Atom) type,
                            &actualType,
                            &format,
                            &items,
                            &remaining,
                            &data)
            == Success
        && data != nullptr)
    {
        // Xlib hands 32-bit items over as longs.
        const auto itemSize = format == 32 ? sizeof (long) : (size_t) format / 8;
        bytes.assign (data, data + items * itemSize);
        XFree (data);
    }

    return bytes;
}
