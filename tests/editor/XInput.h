#pragma once

#include <initializer_list>

// Input as a user gives it: the X server's test extension sends real key and button events to
// whatever window has the focus or lies under the pointer, exactly as a keyboard and a mouse do.
// Coordinates are screen pixels; keys are X key symbol names ("s", "Alt_L", "Control_L").
namespace XInput
{
// A JUCE application survives X errors about windows that the window manager has already
// destroyed (JUCE installs a handler that ignores them); a test program is no JUCE application,
// so without this Xlib's default handler would end it. Call once.
void surviveXErrors();

// Presses the modifiers in order, taps the key, releases the modifiers in reverse order.
bool pressKey (std::initializer_list<const char*> modifiers, const char* key);

// The native window is mapped and every ancestor of it too, so it can take input.
bool isViewable (unsigned long window);

// Moves the pointer to the point of the native window (in its own pixels, wherever the window
// manager has put it) and clicks the button there (1 left, 3 right).
bool clickInWindow (unsigned long window, int x, int y, int button);
} // namespace XInput
