#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// The tolerance the audio path uses to decide whether a gain is zero, unity, or unchanged: two
// finite gains match when they differ by at most the type's smallest normal value, or by at most
// its machine epsilon times the larger magnitude. These decisions shape the output to the bit,
// so the test is written out here rather than taken from juce::approximatelyEqual, which in
// JUCE 7.0.5 leaves out the absolute values inside the maximum and takes two infinities for
// unequal.
template <typename T>
bool gainsApproximatelyEqual (T a, T b) noexcept
{
    if (! std::isfinite (a) || ! std::isfinite (b))
        return a == b;

    const T difference = std::abs (a - b);
    return difference <= std::numeric_limits<T>::min()
           || difference <= std::numeric_limits<T>::epsilon() * std::max (std::abs (a), std::abs (b));
}
