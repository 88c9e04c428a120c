#include "XInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <memory>
#include <vector>

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using Connection = std::unique_ptr<Display, DisplayCloser>;

Connection openDisplay()
{
    Connection display { XOpenDisplay (nullptr) };
    int event = 0, error = 0, major = 0, minor = 0;

    if (display != nullptr && ! XTestQueryExtension (display.get(), &event, &error, &major, &minor))
        display.reset();

    return display;
}

KeyCode keyCodeFor (Display* display, const char* name)
{
    const auto symbol = XStringToKeysym (name);
    return symbol == NoSymbol ? 0 : XKeysymToKeycode (display, symbol);
}
} // namespace

namespace XInput
{
bool pressKey (std::initializer_list<const char*> modifiers, const char* key)
{
    auto display = openDisplay();

    if (display == nullptr)
        return false;

    std::vector<KeyCode> held;

    for (const auto* modifier : modifiers)
    {
        const auto code = keyCodeFor (display.get(), modifier);

        if (code == 0)
            return false;

        held.push_back (code);
    }

    const auto keyCode = keyCodeFor (display.get(), key);

    if (keyCode == 0)
        return false;

    for (const auto code : held)
        XTestFakeKeyEvent (display.get(), code, True, CurrentTime);

    XTestFakeKeyEvent (display.get(), keyCode, True, CurrentTime);
    XTestFakeKeyEvent (display.get(), keyCode, False, CurrentTime);

    for (auto code = held.rbegin(); code != held.rend(); ++code)
        XTestFakeKeyEvent (display.get(), *code, False, CurrentTime);

    XSync (display.get(), False);
    return true;
}

bool clickInWindow (unsigned long window, int x, int y, int button)
{
    auto display = openDisplay();

    if (display == nullptr)
        return false;

    int screenX = 0, screenY = 0;
    Window child = 0;

    if (! XTranslateCoordinates (display.get(),
                                 (Window) window,
                                 DefaultRootWindow (display.get()),
                                 x,
                                 y,
                                 &screenX,
                                 &screenY,
                                 &child))
        return false;

    XTestFakeMotionEvent (display.get(), -1, screenX, screenY, CurrentTime);
    XTestFakeButtonEvent (display.get(), (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (display.get(), (unsigned int) button, False, CurrentTime);
    XSync (display.get(), False);
    return true;
}
} // namespace XInput
