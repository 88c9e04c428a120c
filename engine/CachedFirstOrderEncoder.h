#pragma once

#include <cstdint>
#include <vector>

// The first-order encoder as the audio path runs it. Its gains are those of
// calculateEncoderGains to the bit: the same steps in the same precision, only run less often.
// What depends on the degree and order alone (the SN3D factors, the (-1)^m factors and the
// double factorial that starts Boost's Legendre recurrence) is worked out once, when the
// encoder is built. What depends on the elevation is worked out again only when the elevation
// changes: never for automation that moves the azimuth or the width alone, and never for the
// second source of a block, which shares the first one's elevation. Per call that leaves the
// azimuth's sine and cosine.
//
// No heap work once the vector holds four entries, and no long double arithmetic: safe for the
// audio thread. Not thread-safe: it belongs to the audio path.
class CachedFirstOrderEncoder
{
public:
    CachedFirstOrderEncoder();

    // Same contract as calculateEncoderGains.
    void calculateGains (float azimuthDegrees, float elevationDegrees, std::vector<float>& gains) noexcept;

private:
    void useElevation (float elevationDegrees) noexcept;

    // Degree 1, order 0 and 1: the SN3D factors, the factors that cancel the Condon-Shortley
    // phase, and the start (2m - 1)!! of Boost's recurrence for order 1.
    float normalisation[2] {};
    float phaseCancellation[2] {};
    double orderOneStart = 0.0;

    // For the elevation last used, by its bits (so -0 and +0 are told apart): the Legendre value
    // times the SN3D factor, the elevation part of each gain, for order 0 (Z) and 1 (Y and X).
    uint32_t elevationBits = 0;
    float elevationPart[2] {};
};
