#pragma once

#include "engine/GainTolerance.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
    #include <emmintrin.h>
    #define HALVANE_CHANNEL_LANES 1
#else
    #define HALVANE_CHANNEL_LANES 0
#endif

#if defined(__clang__)
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY _Pragma ("clang loop vectorize(assume_safety)")
#elif defined(__GNUC__)
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY _Pragma ("GCC ivdep")
#elif defined(_MSC_VER)
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY __pragma (loop (ivdep))
#else
    #define HALVANE_NO_LOOP_CARRIED_DEPENDENCY
#endif

template <typename SampleType>
using SampleBits = std::conditional_t<sizeof (SampleType) == 4, uint32_t, uint64_t>;

// One source's gains for a block as the encoder gave them: where each channel starts and,
// for a ramp, where it ends after rampLength samples. Plain copies of the encoder's values,
// so that handing them over costs no more than copying two vectors; the kernels work out in
// the block's sample type what each channel plays.
template <typename SampleType>
struct SourceGains
{
    std::array<float, 4> from {};
    std::array<float, 4> to {};
    int rampLength = 0;
};

template <typename SampleType>
SourceGains<SampleType> constantGains (const std::vector<float>& gains) noexcept
{
    SourceGains<SampleType> result;
    std::copy_n (gains.begin(), 4, result.from.begin());
    result.to = result.from;
    return result;
}

template <typename SampleType>
SourceGains<SampleType>
    rampedGains (const std::vector<float>& from, const std::vector<float>& to, int numSamples) noexcept
{
    SourceGains<SampleType> result;
    std::copy_n (from.begin(), 4, result.from.begin());
    std::copy_n (to.begin(), 4, result.to.begin());
    result.rampLength = numSamples;
    return result;
}

// What a source plays in each channel during a block. The rules reproduce the panner's
// reference signal chain (clear, add each source with its gain or ramp, halve): a gain within
// tolerance of 0 adds nothing, one within tolerance of 1 adds the source unscaled, and a ramp
// whose ends are within tolerance of each other plays its start gain. Channel 0 is left out:
// W's gain is always 1, and the kernels write W as the plain sum.
template <typename SampleType>
struct ChannelPlans
{
    std::array<SampleType, 4> start {};
    std::array<SampleType, 4> increment {};

    // All bits set where the source feeds the channel, none where it adds nothing.
    std::array<SampleBits<SampleType>, 4> feeds {};

    static ChannelPlans constant (const SourceGains<SampleType>& gains) noexcept
    {
        ChannelPlans plans;

        for (size_t j = 1; j < 4; ++j)
            plans.setConstant (j, gains.from[j]);

        return plans;
    }

    static ChannelPlans ramped (const SourceGains<SampleType>& gains) noexcept
    {
        ChannelPlans plans;

        for (size_t j = 1; j < 4; ++j)
        {
            const auto first = (SampleType) gains.from[j];
            const auto last = (SampleType) gains.to[j];

            if (gainsApproximatelyEqual (first, last))
            {
                plans.setConstant (j, gains.from[j]);
                continue;
            }

            plans.start[j] = first;
            plans.increment[j] = (last - first) / (SampleType) gains.rampLength;
            plans.feeds[j] = ~SampleBits<SampleType> (0);
        }

        return plans;
    }

private:
    void setConstant (size_t channel, float gain) noexcept
    {
        const auto g = (SampleType) gain;
        const bool silent = gainsApproximatelyEqual (g, SampleType (0));
        const bool unity = gainsApproximatelyEqual (g, SampleType (1));
        start[channel] = silent ? SampleType (0) : (unity ? SampleType (1) : g);
        feeds[channel] = silent ? SampleBits<SampleType> (0) : ~SampleBits<SampleType> (0);
    }
};

// gain * sample where the source feeds the channel, +0 where it does not: +0 leaves the sum
// exactly as a skipped addition would, and masking the bits keeps the loops free of branches.
template <typename SampleType>
inline SampleType contribution (SampleType gain, SampleType sample, SampleBits<SampleType> feeds) noexcept
{
    SampleType product = gain * sample;
    SampleBits<SampleType> bits;
    std::memcpy (&bits, &product, sizeof (bits));
    bits &= feeds;
    std::memcpy (&product, &bits, sizeof (bits));
    return product;
}

// One output sample of Y, Z or X from both sources. The sum starts from +0, as the cleared
// channel does, which keeps the sign of zero exactly as the reference chain produces it.
template <typename SampleType>
inline SampleType encodeSample (SampleType fromLeft, SampleType fromRight) noexcept
{
    return ((SampleType (0) + fromLeft) + fromRight) * SampleType (0.5);
}

// W always has unity gains, so it is the plain sum of the inputs.
template <typename SampleType>
inline SampleType encodeW (SampleType left, SampleType right) noexcept
{
    return (left + right) * SampleType (0.5);
}

// Writes out_j[k] = 0.5 * (gL_j * left[k] + gR_j * right[k]) for j < numOutputs in one pass,
// in place over the input channels: every output of a sample is written only after both of
// its inputs were read, so W (and Y for stereo) may share memory with the inputs.
template <typename SampleType>
void encodeSourcesConstant (const SampleType* left,
                            const SampleType* right,
                            SampleType* const* outputs,
                            int numOutputs,
                            int numSamples,
                            const SourceGains<SampleType>& leftSource,
                            const SourceGains<SampleType>& rightSource) noexcept
{
    const auto leftGains = ChannelPlans<SampleType>::constant (leftSource);
    const auto rightGains = ChannelPlans<SampleType>::constant (rightSource);
    SampleType* const w = outputs[0];

    if (numOutputs == 4)
    {
        SampleType* const y = outputs[1];
        SampleType* const z = outputs[2];
        SampleType* const x = outputs[3];
        const SampleType ly = leftGains.start[1], ry = rightGains.start[1];
        const SampleType lz = leftGains.start[2], rz = rightGains.start[2];
        const SampleType lx = leftGains.start[3], rx = rightGains.start[3];
        const auto lyFeeds = leftGains.feeds[1], ryFeeds = rightGains.feeds[1];
        const auto lzFeeds = leftGains.feeds[2], rzFeeds = rightGains.feeds[2];
        const auto lxFeeds = leftGains.feeds[3], rxFeeds = rightGains.feeds[3];

        HALVANE_NO_LOOP_CARRIED_DEPENDENCY
        for (int k = 0; k < numSamples; ++k)
        {
            const SampleType l = left[k];
            const SampleType r = right[k];
            w[k] = encodeW (l, r);
            y[k] = encodeSample (contribution (ly, l, lyFeeds), contribution (ry, r, ryFeeds));
            z[k] = encodeSample (contribution (lz, l, lzFeeds), contribution (rz, r, rzFeeds));
            x[k] = encodeSample (contribution (lx, l, lxFeeds), contribution (rx, r, rxFeeds));
        }

        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleType l = left[k];
        const SampleType r = right[k];
        w[k] = encodeW (l, r);

        for (size_t j = 1; j < (size_t) numOutputs; ++j)
            outputs[j][k] = encodeSample (contribution (leftGains.start[j], l, leftGains.feeds[j]),
                                          contribution (rightGains.start[j], r, rightGains.feeds[j]));
    }
}

// Ramped blocks: each gain starts at `start` and grows by `increment` after every sample, in
// the sample type. That accumulation is one chain of roundings through the block, so samples
// are taken one after another; only the channels can run side by side.
template <typename SampleType>
void encodeSourcesRampedByChannel (const SampleType* left,
                                   const SampleType* right,
                                   SampleType* const* outputs,
                                   int numOutputs,
                                   int numSamples,
                                   const ChannelPlans<SampleType>& leftGains,
                                   const ChannelPlans<SampleType>& rightGains) noexcept
{
    std::array<SampleType, 4> gl = leftGains.start, gr = rightGains.start;

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleType l = left[k];
        const SampleType r = right[k];
        outputs[0][k] = encodeW (l, r);

        for (size_t j = 1; j < (size_t) numOutputs; ++j)
        {
            outputs[j][k] = encodeSample (contribution (gl[j], l, leftGains.feeds[j]),
                                          contribution (gr[j], r, rightGains.feeds[j]));
            gl[j] += leftGains.increment[j];
            gr[j] += rightGains.increment[j];
        }
    }
}

#if HALVANE_CHANNEL_LANES
// Y, Z and X of one sample side by side in SSE2 lanes, each lane doing exactly the arithmetic
// of encodeSourcesRampedByChannel for its channel.
template <typename SampleType>
struct ChannelLanes;

template <>
struct ChannelLanes<float>
{
    using Register = __m128;
    static constexpr size_t registers = 1;

    static Register load (const float* lanes) noexcept { return _mm_loadu_ps (lanes); }
    static Register load (const uint32_t* lanes) noexcept
    {
        return _mm_castsi128_ps (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (lanes)));
    }
    static Register splat (float v) noexcept { return _mm_set1_ps (v); }
    static Register zero() noexcept { return _mm_setzero_ps(); }
    static Register add (Register a, Register b) noexcept { return _mm_add_ps (a, b); }
    static Register mul (Register a, Register b) noexcept { return _mm_mul_ps (a, b); }
    static Register keep (Register a, Register mask) noexcept { return _mm_and_ps (a, mask); }

    static void store (const Register* lanes, float* y, float* z, float* x) noexcept
    {
        _mm_store_ss (y, lanes[0]);
        _mm_store_ss (z, _mm_shuffle_ps (lanes[0], lanes[0], _MM_SHUFFLE (1, 1, 1, 1)));
        _mm_store_ss (x, _mm_movehl_ps (lanes[0], lanes[0]));
    }
};

template <>
struct ChannelLanes<double>
{
    using Register = __m128d;
    static constexpr size_t registers = 2;

    static Register load (const double* lanes) noexcept { return _mm_loadu_pd (lanes); }
    static Register load (const uint64_t* lanes) noexcept
    {
        return _mm_castsi128_pd (_mm_loadu_si128 (reinterpret_cast<const __m128i*> (lanes)));
    }
    static Register splat (double v) noexcept { return _mm_set1_pd (v); }
    static Register zero() noexcept { return _mm_setzero_pd(); }
    static Register add (Register a, Register b) noexcept { return _mm_add_pd (a, b); }
    static Register mul (Register a, Register b) noexcept { return _mm_mul_pd (a, b); }
    static Register keep (Register a, Register mask) noexcept { return _mm_and_pd (a, mask); }

    static void store (const Register* lanes, double* y, double* z, double* x) noexcept
    {
        _mm_storel_pd (y, lanes[0]);
        _mm_storeh_pd (z, lanes[0]);
        _mm_storel_pd (x, lanes[1]);
    }
};

// Y, Z, X and an unused fourth lane, in the order the registers take them.
template <typename T>
std::array<T, 4> yzxLanes (const std::array<T, 4>& channels) noexcept
{
    return { channels[1], channels[2], channels[3], T (0) };
}

template <typename SampleType>
void encodeSourcesRampedInLanes (const SampleType* left,
                                 const SampleType* right,
                                 SampleType* const* outputs,
                                 int numSamples,
                                 const ChannelPlans<SampleType>& leftGains,
                                 const ChannelPlans<SampleType>& rightGains) noexcept
{
    using Lanes = ChannelLanes<SampleType>;
    using Register = typename Lanes::Register;
    constexpr size_t registers = Lanes::registers;
    constexpr size_t perRegister = 4 / registers;

    const auto leftStart = yzxLanes (leftGains.start), rightStart = yzxLanes (rightGains.start);
    const auto leftStep = yzxLanes (leftGains.increment), rightStep = yzxLanes (rightGains.increment);
    const auto leftFeeds = yzxLanes (leftGains.feeds), rightFeeds = yzxLanes (rightGains.feeds);
    Register gl[registers], gr[registers], dl[registers], dr[registers], ml[registers], mr[registers];

    for (size_t i = 0; i < registers; ++i)
    {
        const size_t lane = i * perRegister;
        gl[i] = Lanes::load (leftStart.data() + lane);
        gr[i] = Lanes::load (rightStart.data() + lane);
        dl[i] = Lanes::load (leftStep.data() + lane);
        dr[i] = Lanes::load (rightStep.data() + lane);
        ml[i] = Lanes::load (leftFeeds.data() + lane);
        mr[i] = Lanes::load (rightFeeds.data() + lane);
    }

    const Register half = Lanes::splat (SampleType (0.5)), zero = Lanes::zero();
    SampleType* const w = outputs[0];
    SampleType* const y = outputs[1];
    SampleType* const z = outputs[2];
    SampleType* const x = outputs[3];

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleType l = left[k];
        const SampleType r = right[k];
        w[k] = encodeW (l, r);

        const Register ls = Lanes::splat (l), rs = Lanes::splat (r);
        Register out[registers];

        for (size_t i = 0; i < registers; ++i)
        {
            const Register fromLeft = Lanes::keep (Lanes::mul (gl[i], ls), ml[i]);
            const Register fromRight = Lanes::keep (Lanes::mul (gr[i], rs), mr[i]);
            out[i] = Lanes::mul (Lanes::add (Lanes::add (zero, fromLeft), fromRight), half);
            gl[i] = Lanes::add (gl[i], dl[i]);
            gr[i] = Lanes::add (gr[i], dr[i]);
        }

        Lanes::store (out, y + k, z + k, x + k);
    }
}
#endif

template <typename SampleType>
void encodeSourcesRamped (const SampleType* left,
                          const SampleType* right,
                          SampleType* const* outputs,
                          int numOutputs,
                          int numSamples,
                          const SourceGains<SampleType>& leftSource,
                          const SourceGains<SampleType>& rightSource) noexcept
{
    const auto leftGains = ChannelPlans<SampleType>::ramped (leftSource);
    const auto rightGains = ChannelPlans<SampleType>::ramped (rightSource);

#if HALVANE_CHANNEL_LANES
    if (numOutputs == 4)
    {
        encodeSourcesRampedInLanes (left, right, outputs, numSamples, leftGains, rightGains);
        return;
    }
#endif

    encodeSourcesRampedByChannel (left, right, outputs, numOutputs, numSamples, leftGains, rightGains);
}
