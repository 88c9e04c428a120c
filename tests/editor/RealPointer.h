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
};
