/*
 * Sends pointer and key events over an X connection of its own and runs JUCE's message loop until
 * they show up there. Moves, presses and releases also update a record of the state JUCE should
 * reach, which waitUntilHeard compares with JUCE's real state through waitFor. Events need a
 * display with XTEST, so isAvailable has to be checked before the first one.
 */
#include "RealPointer.h"
#include "XWindowHandle.h"

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

RealPointer::RealPointer() : display (XOpenDisplay (nullptr))
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // The null test comes first because the query would dereference a missing display.
    hasXTest = display != nullptr && XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor);
}

RealPointer::~RealPointer()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool RealPointer::isAvailable() const { return hasXTest; }

bool RealPointer::waitUntilViewable (juce::Component& component)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        if (const auto window = windowOf (component))
        {
            // A window is viewable only when its ancestors are mapped too, including any frame the
            // window manager has put around it.
            XWindowAttributes attributes {};

            if (XGetWindowAttributes (asDisplay (display), window, &attributes) && attributes.map_state == IsViewable)
                return true;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return false;
}

void RealPointer::moveTo (juce::Component& component, juce::Point<int> local)
{
    auto* peer = component.getPeer();
    const auto window = windowOf (component);

    if (peer == nullptr || window == 0)
        return;

    // Where the X server has the window, which the window manager may have placed anywhere.
    auto* x = asDisplay (display);
    int windowX = 0, windowY = 0;
    Window child {};
    XTranslateCoordinates (x, window, DefaultRootWindow (x), 0, 0, &windowX, &windowY, &child);

    const auto inWindow = peer->globalToLocal (component.localPointToGlobal (local.toFloat())).roundToInt();
    const auto screen = DefaultScreen (x);
    // With the window at x 1900 and the point 30 into it, rootX is 1930; on a screen 1920 wide,
    // 1919 is recorded below.
    const auto rootX = windowX + inWindow.x, rootY = windowY + inWindow.y;
    XTestFakeMotionEvent (x, screen, rootX, rootY, CurrentTime);
    flush();
    // The server keeps the pointer on the screen.
    lastPosition = { (float) juce::jlimit (0, DisplayWidth (x, screen) - 1, rootX),
                     (float) juce::jlimit (0, DisplayHeight (x, screen) - 1, rootY) };
}

static int modifierFlagOf (unsigned int button)
{
    return button == 1   ? juce::ModifierKeys::leftButtonModifier
           : button == 2 ? juce::ModifierKeys::middleButtonModifier
                         : juce::ModifierKeys::rightButtonModifier;
}

void RealPointer::press (unsigned int button)
{
    XTestFakeButtonEvent (asDisplay (display), button, True, CurrentTime);
    flush();
    // Counts presses only, since JUCE's click counter rises on the press and not on the release.
    ++pressesSent;
    buttonsHeld = buttonsHeld.withFlags (modifierFlagOf (button));
}

void RealPointer::release (unsigned int button)
{
    XTestFakeButtonEvent (asDisplay (display), button, False, CurrentTime);
    flush();
    buttonsHeld = buttonsHeld.withoutFlags (modifierFlagOf (button));
}

void RealPointer::holdControl (bool down) { holdKey (XK_Control_L, down); }

void RealPointer::holdShift (bool down) { holdKey (XK_Shift_L, down); }

void RealPointer::holdKey (unsigned long keySym, bool down)
{
    auto* x = asDisplay (display);
    // XTEST takes key codes, so the symbol is looked up in the current keyboard map. Held keys are
    // not recorded, so waitUntilHeard does not wait for them.
    XTestFakeKeyEvent (x, XKeysymToKeycode (x, (KeySym) keySym), down ? True : False, CurrentTime);
    flush();
}

bool RealPointer::waitUntilHeard (juce::Component& component)
{
    return waitFor (component,
                    [this]
                    {
                        auto& desktop = juce::Desktop::getInstance();
                        // If the counter stood at 7 on construction, two presses are heard once it
                        // reads 9. Until the first moveTo, lastPosition is the origin, so a move
                        // has to come before this wait.
                        return desktop.getMouseButtonClickCounter() - pressesBefore == pressesSent
                               && juce::ModifierKeys::currentModifiers.withOnlyMouseButtons() == buttonsHeld
                               && desktop.getMainMouseSource().getRawScreenPosition() == lastPosition;
                    });
}

bool RealPointer::waitFor (juce::Component& component, const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    // A condition that already holds returns at once, without running the message loop.
    for (int round = 0; ! condition(); ++round)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Rounds 9, 19, 29 and so on.
        if (round % 10 == 9)
            nudge (component);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

void RealPointer::nudge (juce::Component& component)
{
    if (const auto window = windowOf (component))
    {
        auto* x = asDisplay (display);
        // Xlib reads format 32 property data as an array of long, even where long has 64 bits.
        static long count = 0;
        ++count;
        XChangeProperty (x,
                         window,
                         XInternAtom (x, "HALVANE_TEST_NUDGE", False),
                         XA_CARDINAL,
                         32,
                         PropModeReplace,
                         reinterpret_cast<unsigned char*> (&count),
                         1);
        flush();
    }
}

// XSync returns only after the server has processed the requests, where XFlush would merely send
// them; False keeps queued events.
void RealPointer::flush() { XSync (asDisplay (display), False); }
