/*
 * Sends pointer and key events over an X connection of its own and keeps a tally of what JUCE
 * should end up with: presses counted, buttons held, last pointer position. waitUntilHeard
 * compares that tally with JUCE's desktop state. Window geometry comes from XWindows, and window
 * coordinates become screen coordinates before a move is sent. The waits run the message loop, so
 * they belong on the message thread. moveTo, press, release and the hold calls use the display
 * unchecked, so isAvailable has to be true first; clickInWindow and pressKey check for themselves.
 */
#include "XInput.h"
#include "XWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <vector>

namespace
{
Display* asDisplay (void* display) { return static_cast<Display*> (display); }

// Any button but 1 and 2 is tallied as the right one.
int modifierFlagOf (unsigned int button)
{
    return button == 1   ? juce::ModifierKeys::leftButtonModifier
           : button == 2 ? juce::ModifierKeys::middleButtonModifier
                         : juce::ModifierKeys::rightButtonModifier;
}
} // namespace

XInput::XInput() : display (XOpenDisplay (nullptr))
{
    // The extension query needs somewhere to write these four; only its result is kept.
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    hasXTest = display != nullptr && XTestQueryExtension (asDisplay (display), &eventBase, &errorBase, &major, &minor);
}

XInput::~XInput()
{
    // A connection that lacks XTEST is still open, so the test is on the display and not on
    // hasXTest.
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

bool XInput::isAvailable() const { return hasXTest; }

bool XInput::waitUntilViewable (juce::Component& component)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        // The window is looked up again each round, because the component may not have a peer yet;
        // windowOf gives 0 until then.
        if (const auto window = XWindows::windowOf (component); window != 0 && XWindows::isViewable (window))
            return true;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return false;
}

void XInput::moveTo (juce::Component& component, juce::Point<int> local)
{
    auto* peer = component.getPeer();
    XWindows::Bounds window;

    // Where the X server has the window, which the window manager may have placed anywhere.
    if (peer == nullptr || ! XWindows::screenBounds (XWindows::windowOf (component), window))
        return;

    // Going through global coordinates makes the point relative to the native window, however
    // deeply the component is nested. With the window at (300, 200) and the point at (12, 8)
    // inside it, the pointer goes to (312, 208).
    const auto inWindow = peer->globalToLocal (component.localPointToGlobal (local.toFloat())).roundToInt();
    moveToScreen (window.x + inWindow.x, window.y + inWindow.y);
}

void XInput::moveToScreen (int x, int y)
{
    auto* connection = asDisplay (display);
    const auto screen = DefaultScreen (connection);
    // The position is sent as given but recorded as the server will clamp it: on a screen 1920
    // wide, an x of 2000 is remembered as 1919, which is what JUCE will report.
    XTestFakeMotionEvent (connection, screen, x, y, CurrentTime);
    flush();
    // The server keeps the pointer on the screen.
    lastPosition = { (float) juce::jlimit (0, DisplayWidth (connection, screen) - 1, x),
                     (float) juce::jlimit (0, DisplayHeight (connection, screen) - 1, y) };
}

void XInput::press (unsigned int button)
{
    XTestFakeButtonEvent (asDisplay (display), button, True, CurrentTime);
    flush();
    // waitUntilHeard expects JUCE's click counter to have risen by exactly this number since
    // construction.
    ++pressesSent;
    buttonsHeld = buttonsHeld.withFlags (modifierFlagOf (button));
}

void XInput::release (unsigned int button)
{
    XTestFakeButtonEvent (asDisplay (display), button, False, CurrentTime);
    flush();
    buttonsHeld = buttonsHeld.withoutFlags (modifierFlagOf (button));
}

void XInput::holdControl (bool down) { holdKey (keyCodeOf ("Control_L"), down); }

void XInput::holdShift (bool down) { holdKey (keyCodeOf ("Shift_L"), down); }

bool XInput::clickInWindow (unsigned long window, int x, int y, unsigned int button)
{
    XWindows::Bounds bounds;

    if (! hasXTest || ! XWindows::screenBounds (window, bounds))
        return false;

    moveToScreen (bounds.x + x, bounds.y + y);
    press (button);
    release (button);
    return true;
}

bool XInput::pressKey (std::initializer_list<const char*> modifiers, const char* key)
{
    if (! hasXTest)
        return false;

    // All key codes are looked up before any key goes down, so that an unknown name returns false
    // without leaving a modifier held.
    std::vector<unsigned long> held;

    for (const auto* modifier : modifiers)
        held.push_back (keyCodeOf (modifier));

    const auto keyCode = keyCodeOf (key);

    for (const auto code : held)
        if (code == 0)
            return false;

    if (keyCode == 0)
        return false;

    for (const auto code : held)
        holdKey (code, true);

    holdKey (keyCode, true);
    holdKey (keyCode, false);

    for (auto code = held.rbegin(); code != held.rend(); ++code)
        holdKey (*code, false);

    return true;
}

// Keys are not tallied as buttons are, so waitUntilHeard tells nothing about whether JUCE has seen
// them.
void XInput::holdKey (unsigned long keyCode, bool down)
{
    XTestFakeKeyEvent (asDisplay (display), (unsigned int) keyCode, down ? True : False, CurrentTime);
    flush();
}

unsigned long XInput::keyCodeOf (const char* keyName) const
{
    // Zero stands both for a name X does not know and for a symbol that no key carries. A code
    // names a key and not a character, so a capital letter needs Shift among the modifiers.
    const auto symbol = XStringToKeysym (keyName);
    return symbol == NoSymbol ? 0 : XKeysymToKeycode (asDisplay (display), symbol);
}

bool XInput::waitUntilHeard (juce::Component& component)
{
    // Until the first move lastPosition is the origin, so a wait before any move succeeds only if
    // JUCE has the pointer there.
    return waitFor (component,
                    [this]
                    {
                        auto& desktop = juce::Desktop::getInstance();
                        return desktop.getMouseButtonClickCounter() - pressesBefore == pressesSent
                               && juce::ModifierKeys::currentModifiers.withOnlyMouseButtons() == buttonsHeld
                               && desktop.getMainMouseSource().getRawScreenPosition() == lastPosition;
                    });
}

bool XInput::waitForWindowManager (juce::Component& component)
{
    auto* connection = asDisplay (display);
    const auto window = (Window) XWindows::windowOf (component);
    XWindowAttributes attributes {};

    if (window == 0 || XGetWindowAttributes (connection, window, &attributes) == 0)
        return false;

    // A window manager answers a request for the size a window has with a ConfigureNotify event
    // of its own making; any that the events before caused carry earlier request numbers.
    XSelectInput (connection, window, StructureNotifyMask);
    // This is the number XConfigureWindow is about to get. If it is 42, an event with serial 41
    // was caused by something earlier, and one with 42 or more can be the answer.
    const auto request = NextRequest (connection);
    XWindowChanges sameSize {};
    sameSize.width = attributes.width;
    sameSize.height = attributes.height;
    XConfigureWindow (connection, window, CWWidth | CWHeight, &sameSize);
    flush();

    bool answered = false;
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    while (! answered && juce::Time::getMillisecondCounter() < deadline)
    {
        XEvent event {};

        // send_event marks events that a client sent, as a window manager does; the server's own
        // notices of a change do not count. The check never blocks, so the message loop and the
        // deadline keep running.
        while (! answered && XCheckTypedWindowEvent (connection, window, ConfigureNotify, &event))
            answered = event.xconfigure.send_event && event.xconfigure.serial >= request;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    // Stops further events from piling up on this connection. Those already queued stay there, and
    // the serial check of a later call passes over them.
    XSelectInput (connection, window, NoEventMask);
    flush();
    return answered;
}

bool XInput::waitFor (juce::Component& component, const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;

    for (int round = 0; ! condition(); ++round)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        // Rounds 9, 19, 29 and so on nudge, which is about every 20 ms when each round runs the
        // loop for 2 ms.
        if (round % 10 == 9)
            nudge (component);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

void XInput::nudge (juce::Component& component)
{
    if (const auto window = XWindows::windowOf (component))
    {
        auto* connection = asDisplay (display);
        // Xlib takes 32-bit property items as longs, hence the type.
        static long count = 0;
        ++count;
        XChangeProperty (connection,
                         (Window) window,
                         XInternAtom (connection, "HALVANE_TEST_NUDGE", False),
                         XA_CARDINAL,
                         32,
                         PropModeReplace,
                         reinterpret_cast<unsigned char*> (&count),
                         1);
        flush();
    }
}

// Waits until the server has processed everything sent. False keeps the events already received;
// True would discard the ConfigureNotify that waitForWindowManager looks for after its flush.
void XInput::flush() { XSync (asDisplay (display), False); }
