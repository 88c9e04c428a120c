#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <initializer_list>

// Input as a user gives it: the X server's own pointer and keyboard, driven through its XTEST
// extension, so that events reach JUCE's windows exactly as a user's do: through the X server,
// the window manager and JUCE's X event handling, to whatever window has the focus or lies under
// the pointer.
class XInput
{
public:
    XInput();
    ~XInput();

    // False when there is no display or it lacks the XTEST extension.
    bool isAvailable() const;

    // True once the X server shows the component's window; runs the message loop meanwhile.
    bool waitUntilViewable (juce::Component& component);

    // Moves the pointer onto a point of the component, wherever the X server shows its window.
    void moveTo (juce::Component& component, juce::Point<int> local);
    // X button numbers: 1 left, 3 right.
    void press (unsigned int button);
    void release (unsigned int button);
    void holdControl (bool down);
    void holdShift (bool down);

    // Moves the pointer to the point of the native window (in its own pixels, wherever the window
    // manager has put it) and clicks the button there; false without a display or such a window.
    bool clickInWindow (unsigned long window, int x, int y, unsigned int button);

    // Presses the modifiers in order, taps the key, releases the modifiers in reverse order. Keys
    // are X key symbol names ("s", "Alt_L", "Control_L"); false for a name the keyboard lacks.
    bool pressKey (std::initializer_list<const char*> modifiers, const char* key);

    // Runs the message loop until JUCE has handled every pointer event sent so far: it has seen
    // each press, holds the buttons still held and has its pointer where the last move put it
    // (false after ten seconds). The window manager holds the pointer's events back while it gives
    // the focus to a window pressed on, and a second press sent meanwhile has been seen to get
    // lost: a second click waits until the first has arrived.
    bool waitUntilHeard (juce::Component& component);

    // Runs the message loop until the window manager has answered a request that leaves the
    // component's window as it is (false after ten seconds). It handles what reaches it in order,
    // so whatever it did about the events sent before has by then been sent to JUCE ahead of any
    // event sent after. A press on a window is one: the window manager raises and focuses the
    // window and tells it where it is, and a move that JUCE makes meanwhile would be undone by
    // that stale news and then made again.
    bool waitForWindowManager (juce::Component& component);

    // Runs the message loop until the condition holds (false after ten seconds). JUCE reads
    // X events when its connection's socket has news, so an event that one of its own Xlib
    // calls has already taken off the socket waits for the next one; a user's input always
    // brings more, and this changes a property of the component's window now and then instead.
    bool waitFor (juce::Component& component, const std::function<bool()>& condition);

    XInput (const XInput&) = delete;
    XInput& operator= (const XInput&) = delete;

private:
    void moveToScreen (int x, int y);
    void holdKey (unsigned long keyCode, bool down);
    unsigned long keyCodeOf (const char* keyName) const;
    void nudge (juce::Component& component);
    void flush();

    void* display = nullptr;
    bool hasXTest = false;
    // What the events sent so far leave JUCE with.
    const int pressesBefore = juce::Desktop::getInstance().getMouseButtonClickCounter();
    int pressesSent = 0;
    juce::ModifierKeys buttonsHeld;
    juce::Point<float> lastPosition;
};
