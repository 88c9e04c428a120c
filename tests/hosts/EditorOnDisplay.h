#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <juce_core/juce_core.h>

// The plug-in's window as the X server shows it, for the tests that open it in a
// halvane_test_host process: whether the window has taken its size and painted.
namespace EditorOnDisplay
{
constexpr int width = 490, height = 375;

// Polls until the condition holds; the deadline only ends a test that would otherwise wait for ever.
bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = 20000);

// Waits until the X window is viewable at the editor's size: the window manager may show the
// window before it has taken its size.
::testing::AssertionResult showsAtItsSize (unsigned long window);

// Takes pictures of the whole display from the X server into the file (Debian's imagemagick,
// import -window root) until one shows the editor in the X window painted, as a slow display may
// still be drawing; then every landmark of the editor must show its colour in that picture.
::testing::AssertionResult picturedPainted (unsigned long window, const juce::File& picture);
} // namespace EditorOnDisplay
