#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

// An independent model of the processor's audio path, written the plain way: copy the input aside,
// clear the block, add each source with its gain or ramp, halve the sum. juce::AudioBuffer's
// behaviour as JUCE 8 has it (the "clear" flag, the approximately-equal shortcuts) is modelled on
// plain arrays, so the processor's one-pass kernel can be checked against it bit for bit.
namespace reference
{
// JUCE 8's approximatelyEqual with its default tolerances.
template <typename T>
bool approximatelyEqual (T a, T b)
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const T difference = std::abs (a - b);
    const T largest = std::max (std::abs (a), std::abs (b));
    return difference <= std::numeric_limits<T>::min() || difference <= std::numeric_limits<T>::epsilon() * largest;
}

using Gains = std::array<float, 4>;

// The encoder's net result: W = 1, Y = c sin(az), Z = sin(el), X = c cos(az), with the radians
// formed in single precision from pi = 3.1415927 and c = sqrt(1 - sin^2(el)) taken in double
// from the single-precision sine. Z carries the factor cos(0 az), which is 1 for any finite
// azimuth and NaN otherwise.
inline float toRadians (float degrees)
{
    const float scaled = degrees * 3.1415927f;
    return scaled / 180.0f;
}

inline Gains encode (float azimuthDegrees, float elevationDegrees)
{
    const float azimuth = toRadians (azimuthDegrees);
    const float sine = std::sin (toRadians (elevationDegrees));
    const double sineSquared = (double) sine * (double) sine;
    const auto c = (float) std::sqrt (1.0 - sineSquared);
    return { 1.0f, c * std::sin (azimuth), sine * std::cos (0.0f * azimuth), c * std::cos (azimuth) };
}

template <typename T>
struct Buffer
{
    Buffer (int numChannels, int numSamples) : channels ((size_t) numChannels, std::vector<T> ((size_t) numSamples)) {}

    int numSamples() const { return channels.empty() ? 0 : (int) channels[0].size(); }
    int numChannels() const { return (int) channels.size(); }

    T* getWritePointer (int channel)
    {
        isClear = false;
        return channels[(size_t) channel].data();
    }

    void clear()
    {
        if (isClear)
            return;

        for (auto& channel : channels)
            std::fill (channel.begin(), channel.end(), T (0));

        isClear = true;
    }

    void copyFrom (int destChannel, const Buffer& source, int sourceChannel, int n)
    {
        if (n <= 0)
            return;

        auto& dest = channels[(size_t) destChannel];

        if (source.isClear)
        {
            if (! isClear)
                std::fill_n (dest.begin(), n, T (0));

            return;
        }

        isClear = false;
        std::copy_n (source.channels[(size_t) sourceChannel].begin(), n, dest.begin());
    }

    void addFrom (int destChannel, const T* source, int n, T gain)
    {
        if (approximatelyEqual (gain, T (0)) || n <= 0)
            return;

        T* dest = channels[(size_t) destChannel].data();
        const bool unity = approximatelyEqual (gain, T (1));

        if (isClear)
        {
            isClear = false;

            for (int k = 0; k < n; ++k)
                dest[k] = unity ? source[k] : source[k] * gain;
        }
        else
        {
            for (int k = 0; k < n; ++k)
                dest[k] = unity ? dest[k] + source[k] : dest[k] + source[k] * gain;
        }
    }

    void addFromWithRamp (int destChannel, const T* source, int n, T startGain, T endGain)
    {
        if (approximatelyEqual (startGain, endGain))
        {
            addFrom (destChannel, source, n, startGain);
            return;
        }

        if (n <= 0)
            return;

        isClear = false;
        const T increment = (endGain - startGain) / (T) n;
        T* dest = channels[(size_t) destChannel].data();

        for (int k = 0; k < n; ++k)
        {
            dest[k] += startGain * source[k];
            startGain += increment;
        }
    }

    void applyGain (T gain)
    {
        if (approximatelyEqual (gain, T (1)) || isClear)
            return;

        for (auto& channel : channels)
            for (auto& sample : channel)
                sample = approximatelyEqual (gain, T (0)) ? T (0) : sample * gain;
    }

    std::vector<std::vector<T>> channels;
    bool isClear = false;
};

class Panner
{
public:
    void prepareToPlay (float azimuth, float elevation, float width)
    {
        leftGains = encode ((width * 0.5f) + azimuth, elevation);
        rightGains = encode (azimuth - (width * 0.5f), elevation);
    }

    // ins and outs are the processor's channel counts; the block holds at least max(ins, outs)
    // channels, except where a test models a host that passes fewer.
    template <typename T>
    void processBlock (Buffer<T>& buffer, int ins, int outs, float azimuth, float elevation, float width)
    {
        const int n = buffer.numSamples();

        if (gainsInitialised != 1.0f)
        {
            leftGains = encode ((previousWidth * 0.5f) + previousAzimuth, previousElevation);
            rightGains = encode (previousAzimuth - (previousWidth * 0.5f), previousElevation);
        }

        const int count = std::min (outs, 4);
        const bool changed = ! (azimuth == previousAzimuth && elevation == previousElevation && width == previousWidth);

        Buffer<T> scratch (2, n);
        scratch.clear();

        for (int c = 0; c < ins; ++c)
            scratch.copyFrom (c, buffer, c, n);

        if (ins == 1)
            scratch.copyFrom (1, buffer, 0, n);

        buffer.clear();

        addSource (buffer, scratch.getWritePointer (0), leftGains, (width * 0.5f) + azimuth, elevation, changed, count);
        addSource (buffer,
                   scratch.getWritePointer (1),
                   rightGains,
                   azimuth - (width * 0.5f),
                   elevation,
                   changed,
                   count);
        buffer.applyGain (T (0.5));

        previousAzimuth = azimuth;
        previousElevation = elevation;
        previousWidth = width;
        gainsInitialised = 1.0f;
    }

    Gains leftGains {};
    Gains rightGains {};

private:
    template <typename T>
    static void addSource (Buffer<T>& buffer,
                           const T* source,
                           Gains& gains,
                           float azimuth,
                           float elevation,
                           bool changed,
                           int count)
    {
        const int n = buffer.numSamples();

        if (! changed)
        {
            for (int j = 0; j < count; ++j)
                buffer.addFrom (j, source, n, (T) gains[(size_t) j]);

            return;
        }

        const Gains newGains = encode (azimuth, elevation);

        for (int j = 0; j < count; ++j)
            buffer.addFromWithRamp (j, source, n, (T) gains[(size_t) j], (T) newGains[(size_t) j]);

        gains = newGains;
    }

    float previousAzimuth = 0.0f;
    float previousElevation = 0.0f;
    float previousWidth = 0.0f;
    float gainsInitialised = 0.0f;
};
} // namespace reference
