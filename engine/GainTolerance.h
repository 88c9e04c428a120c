#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// The tolerance the audio path uses to decide whether a gain is zero, unity, or unchanged.
// It must match the panner's published output exactly, so it is written out here rather than
// taken from juce::approximatelyEqual, which in this JUCE version uses a different test.
template <typename T>
bool gainsApproximatelyEqual (T a, T b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const T difference = std::abs (a - b);
    return difference <= std::numeric_limits<T>::min()
           || difference <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}
