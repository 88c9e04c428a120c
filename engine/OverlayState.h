#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <limits>

// The one overlay that all linked instances share. Copies share their value sources.
struct OverlayState
{
    juce::Value open;    // bool
    juce::Value screenX; // int, screen pixels
    juce::Value screenY; // int, screen pixels
    juce::Value width;   // int, pixels
    juce::Value height;  // int, pixels
    juce::Value ownerId; // the owning instance's id, or "none"
};

// Window sizes arrive as floating-point text from peers and saved state; they become whole
// pixels by truncation toward zero. Values no int can hold are limited to the int range
// (NaN reads as 0) instead of being converted with undefined results.
inline int truncateToPixels (float size) noexcept
{
    if (std::isnan (size))
        return 0;

    if (size >= 2147483647.0f)
        return std::numeric_limits<int>::max();

    if (size <= -2147483648.0f)
        return std::numeric_limits<int>::min();

    return (int) size;
}
