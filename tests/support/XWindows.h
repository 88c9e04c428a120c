#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// What the X server itself says about windows, whichever process made them, asked over a
// connection of the test's own: what it shows lags behind what JUCE has asked of it until the
// window manager has done it. Window ids are native X ids; coordinates are screen pixels.
namespace XWindows
{
// A JUCE application survives X errors about windows that the window manager has already
// destroyed (JUCE installs a handler that ignores them); a test program is no JUCE application,
// so without this Xlib's default handler would end it. Call once.
void surviveXErrors();

// The X server's id of the window the component is on; 0 while it is on none.
unsigned long windowOf (juce::Component& component);

// The window is mapped and every ancestor of it too, so it shows and can take input.
bool isViewable (unsigned long window);

// The point of the window (in its own pixels) shows a window made by another X connection: a
// plug-in's own window, embedded in its host's window, is on the screen there and takes the
// clicks.
bool showsAnotherClientsWindowAt (unsigned long window, int x, int y);

struct Bounds
{
    int x = 0, y = 0, width = 0, height = 0;
};

// Where the window lies on the screen now, wherever the window manager has put it; false when
// there is no such window.
bool screenBounds (unsigned long window, Bounds& bounds);
// The same for the component's window; empty when there is none.
juce::Rectangle<int> screenBounds (juce::Component& component);

struct Mapped
{
    unsigned long window;
    int processId; // the window's _NET_WM_PID, or -1
};

// Every viewable window with the title, at any depth below the root window (a window manager
// puts application windows into frames of its own).
std::vector<Mapped> viewableWindowsTitled (const std::string& title);

// The title of the component's window, which the window manager shows.
juce::String title (juce::Component& component);
// The atoms of the window's _NET_WM_STATE, by name.
juce::StringArray states (juce::Component& component);
// Width and height of the first image of the window's _NET_WM_ICON.
juce::Point<long> iconSize (juce::Component& component);
// What the X server shows at a point of the component.
juce::Colour pixel (juce::Component& component, juce::Point<int> local);
} // namespace XWindows
