#pragma once

#include "engine/GainTolerance.h"

#include <array>
#include <vector>

#if defined(__clang__)
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY _Pragma ("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY _Pragma ("GCC ivdep")
#elif defined(_MSC_VER)
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY __pragma (loop (ivdep))
#else
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY
#endif

// How one source's gain enters one output channel during a block. The rules reproduce the
// panner's reference signal chain (clear, add each source with its gain or ramp, halve):
// a gain within tolerance of 0 adds nothing, one within tolerance of 1 adds the source
// unscaled, and a ramp whose ends are within tolerance of each other plays its start gain.
template <typename SampleType>
struct ChannelGain
{
    SampleType start = 0;
    SampleType increment = 0;
    bool silent = true;

    static ChannelGain constant (float gain) noexcept
    {
        const auto g = (SampleType) gain;

        if (gainsApproximatelyEqual (g, SampleType (0)))
            return {};

        return { gainsApproximatelyEqual (g, SampleType (1)) ? SampleType (1) : g, SampleType (0), false };
    }

    static ChannelGain ramp (float from, float to, int numSamples) noexcept
    {
        const auto start = (SampleType) from;
        const auto end = (SampleType) to;

        if (gainsApproximatelyEqual (start, end))
            return constant (from);

        return { start, (end - start) / (SampleType) numSamples, false };
    }
};

template <typename SampleType>
using SourceGains = std::array<ChannelGain<SampleType>, 4>;

template <typename SampleType>
SourceGains<SampleType> constantGains (const std::vector<float>& gains) noexcept
{
    SourceGains<SampleType> result;

    for (size_t j = 0; j < result.size(); ++j)
        result[j] = ChannelGain<SampleType>::constant (gains[j]);

    return result;
}

template <typename SampleType>
SourceGains<SampleType>
    rampedGains (const std::vector<float>& from, const std::vector<float>& to, int numSamples) noexcept
{
    SourceGains<SampleType> result;

    for (size_t j = 0; j < result.size(); ++j)
        result[j] = ChannelGain<SampleType>::ramp (from[j], to[j], numSamples);

    return result;
}

// Writes out_j[k] = 0.5 * (gL_j[k] * left[k] + gR_j[k] * right[k]) for j < numOutputs in one pass,
// in place over the input channels. Channel 0 (W) always has unity gains, so it is the sum of
// the two inputs; the other channels start from +0 and add each contributing source, which keeps
// the sign of zero and every NaN exactly as the reference chain produces them.
template <typename SampleType>
void encodeSourcesConstant (const SampleType* left,
                            const SampleType* right,
                            SampleType* const* outputs,
                            int numOutputs,
                            int numSamples,
                            const SourceGains<SampleType>& leftGains,
                            const SourceGains<SampleType>& rightGains) noexcept
{
    constexpr SampleType half = SampleType (0.5);
    SampleType* const w = outputs[0];

    // Every output is read before any is written within one sample, so no loop-carried
    // dependency exists even though W (and Y for stereo) share memory with the inputs.
    if (numOutputs == 4)
    {
        SampleType* const y = outputs[1];
        SampleType* const z = outputs[2];
        SampleType* const x = outputs[3];
        const SampleType ly = leftGains[1].start, ry = rightGains[1].start;
        const SampleType lz = leftGains[2].start, rz = rightGains[2].start;
        const SampleType lx = leftGains[3].start, rx = rightGains[3].start;
        const bool ly0 = leftGains[1].silent, ry0 = rightGains[1].silent;
        const bool lz0 = leftGains[2].silent, rz0 = rightGains[2].silent;
        const bool lx0 = leftGains[3].silent, rx0 = rightGains[3].silent;

        HALVANE_NO_LOOP_CARRIED_DEPENDENCY
        for (int k = 0; k < numSamples; ++k)
        {
            const SampleType l = left[k];
            const SampleType r = right[k];
            w[k] = (l + r) * half;
            y[k] = ((SampleType (0) + (ly0 ? SampleType (0) : ly * l)) + (ry0 ? SampleType (0) : ry * r)) * half;
            z[k] = ((SampleType (0) + (lz0 ? SampleType (0) : lz * l)) + (rz0 ? SampleType (0) : rz * r)) * half;
            x[k] = ((SampleType (0) + (lx0 ? SampleType (0) : lx * l)) + (rx0 ? SampleType (0) : rx * r)) * half;
        }
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleType l = left[k];
        const SampleType r = right[k];
        w[k] = (l + r) * half;

        for (int j = 1; j < numOutputs; ++j)
        {
            const auto& lg = leftGains[(size_t) j];
            const auto& rg = rightGains[(size_t) j];
            outputs[j][k] = ((SampleType (0) + (lg.silent ? SampleType (0) : lg.start * l))
                             + (rg.silent ? SampleType (0) : rg.start * r))
                            * half;
        }
    }
}

// As encodeSourcesConstant, with each gain starting at `start` and growing by `increment`
// after every sample, accumulated in the sample type.
template <typename SampleType>
void encodeSourcesRamped (const SampleType* left,
                          const SampleType* right,
                          SampleType* const* outputs,
                          int numOutputs,
                          int numSamples,
                          const SourceGains<SampleType>& leftGains,
                          const SourceGains<SampleType>& rightGains) noexcept
{
    constexpr SampleType half = SampleType (0.5);
    std::array<SampleType, 4> gl {}, gr {};

    for (size_t j = 0; j < 4; ++j)
    {
        gl[j] = leftGains[j].start;
        gr[j] = rightGains[j].start;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleType l = left[k];
        const SampleType r = right[k];
        outputs[0][k] = (l + r) * half;

        for (int j = 1; j < numOutputs; ++j)
        {
            const auto& lg = leftGains[(size_t) j];
            const auto& rg = rightGains[(size_t) j];
            const SampleType fromLeft = lg.silent ? SampleType (0) : gl[(size_t) j] * l;
            const SampleType fromRight = rg.silent ? SampleType (0) : gr[(size_t) j] * r;
            outputs[j][k] = ((SampleType (0) + fromLeft) + fromRight) * half;
            gl[(size_t) j] += lg.increment;
            gr[(size_t) j] += rg.increment;
        }
    }
}
