#pragma once

#include <initializer_list>

// Input as a user gives it: the X server's test extension sends real key and button events to
// whatever window has the focus or lies under the pointer, exactly as a keyboard and a mouse do.
// Keys are X key symbol names ("s", "Alt_L", "Control_L").
namespace XInput
{
// Presses the modifiers in order, taps the key, releases the modifiers in reverse order.
bool pressKey (std::initializer_list<const char*> modifiers, const char* key);

// Moves the pointer to the point of the native window (in its own pixels, wherever the window
// manager has put it) and clicks the button there (1 left, 3 right).
bool clickInWindow (unsigned long window, int x, int y, int button);
} // namespace XInput
