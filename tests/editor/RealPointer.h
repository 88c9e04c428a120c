#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

    RealPointer (const RealPointer&) = delete;
    RealPointer& operator= (const RealPointer&) = delete;

private:
    void holdKey (unsigned long keySym, bool down);
    void flush();

    void* display = nullptr;
    bool hasXTest = false;
};
