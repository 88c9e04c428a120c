#pragma once

// The X server's handle of a JUCE window, for the test tools that talk to the X server
// themselves. Include only where Xlib's macros do no harm.

#include <juce_gui_basics/juce_gui_basics.h>

#include <X11/Xlib.h>

inline Display* asDisplay (void* display) { return static_cast<Display*> (display); }

inline Window windowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
