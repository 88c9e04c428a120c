#pragma once

// JUCE only looks the window-manager atoms up and never creates them; on an X server without
// a window manager nobody else has either, and the first window would then fail with BadAtom.
// This interns them and holds its connection open for its lifetime, since an X server without
// clients resets and forgets its atoms.
class WindowManagerAtoms
{
public:
    WindowManagerAtoms();
    ~WindowManagerAtoms();

    WindowManagerAtoms (const WindowManagerAtoms&) = delete;
    WindowManagerAtoms& operator= (const WindowManagerAtoms&) = delete;

private:
    void* display = nullptr;
};
