#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the X server knows of a JUCE window, asked over a connection of the test's own.
class XWindowFacts
{
public:
    XWindowFacts();
    ~XWindowFacts();

    // The window's WM_NAME, which the window manager shows.
    juce::String title (juce::Component& component) const;
    // The atoms of the window's _NET_WM_STATE, by name.
    juce::StringArray states (juce::Component& component) const;
    // Width and height of the first image of the window's _NET_WM_ICON.
    juce::Point<long> iconSize (juce::Component& component) const;
    // Where the X server has the component's window on the screen, which lags behind JUCE's
    // bounds until the window manager has applied them.
    juce::Rectangle<int> screenBounds (juce::Component& component) const;
    // What the X server shows at a point of the component.
    juce::Colour pixel (juce::Component& component, juce::Point<int> local) const;

    XWindowFacts (const XWindowFacts&) = delete;
    XWindowFacts& operator= (const XWindowFacts&) = delete;

private:
    std::vector<unsigned char> property (juce::Component& component, const char* name, unsigned long type) const;

    void* display = nullptr;
};
