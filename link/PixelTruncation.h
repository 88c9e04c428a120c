#pragma once

#include <cmath>
#include <limits>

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
