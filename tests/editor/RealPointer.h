#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The X server's own pointer and keyboard, driven through the XTEST extension, so that events
// reach JUCE's windows exactly as a user's do: through the X server, the window manager and
// JUCE's X event handling.
class RealPointer
{
public:
    RealPointer();
    ~RealPointer();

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

    // Runs the message loop until JUCE has handled every pointer event sent so far: it has seen
    // each press, holds the buttons still held and has its pointer where the last move put it
    // (false after ten seconds). The window manager holds the pointer's events back while it gives
    // the focus to a window pressed on, and a second press sent meanwhile has been seen to get
    // lost: a second click waits until the first has arrived.
    bool waitUntilHeard (juce::Component& component);

    // Runs the message loop until the condition holds (false after ten seconds). JUCE reads
    // X events when its connection's socket has news, so an event that one of its own Xlib
    // calls has already taken off the socket waits for the next one; a user's input always
    // brings more, and this changes a property of the component's window now and then instead.
    bool waitFor (juce::Component& component, const std::function<bool()>& condition);

    RealPointer (const RealPointer&) = delete;
    RealPointer& operator= (const RealPointer&) = delete;

private:
    void holdKey (unsigned long keySym, bool down);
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
