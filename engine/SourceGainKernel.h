#pragma once

#include "engine/AmbisonicsBase.h"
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

// The channels one source feeds. The unrolled loops and the lane kernels below name them W, Y, Z
// and X: they are written for a first-order source.
inline constexpr size_t sourceChannels = (size_t) AmbisonicsBase::numChannelsPerSource();
static_assert (sourceChannels == 4, "the kernels encode a first-order source");

// One source's gains for a block as the encoder gave them: where each channel starts and,
// for a ramp, where it ends after rampLength samples. Plain copies of the encoder's values,
// so that handing them over costs no more than copying two vectors; the kernels work out in
// the block's sample type what each channel plays.
struct SourceGains
{
    std::array<float, sourceChannels> from {};
    std::array<float, sourceChannels> to {};
    int rampLength = 0;
};

inline SourceGains constantGains (const std::vector<float>& gains) noexcept
{
    SourceGains result;
    std::copy_n (gains.begin(), sourceChannels, result.from.begin());
    result.to = result.from;
    return result;
}

inline SourceGains rampedGains (const std::vector<float>& from, const std::vector<float>& to, int numSamples) noexcept
{
    SourceGains result;
    std::copy_n (from.begin(), sourceChannels, result.from.begin());
    std::copy_n (to.begin(), sourceChannels, result.to.begin());
    result.rampLength = numSamples;
    return result;
}

// What a source plays in each channel during a block. The output is defined as that of a plain
// chain of block operations (clear, add each source with its gain or ramp, halve) under these
// rules, and the one-pass kernels give it to the bit: a gain within tolerance of 0 adds nothing,
// one within tolerance of 1 adds the source unscaled, and a ramp whose ends are within tolerance
// of each other plays its start gain. Channel 0 is left out: W's gain is always 1, and the
// kernels write W as the plain sum.
template <typename SampleType>
struct ChannelPlans
{
    std::array<SampleType, sourceChannels> start {};
    std::array<SampleType, sourceChannels> increment {};

    // All bits set where the source feeds the channel, none where it adds nothing.
    std::array<SampleBits<SampleType>, sourceChannels> feeds {};

    static ChannelPlans constant (const SourceGains& gains) noexcept
    {
        ChannelPlans plans;

        for (size_t j = 1; j < sourceChannels; ++j)
            plans.setConstant (j, gains.from[j]);

        return plans;
    }

    static ChannelPlans ramped (const SourceGains& gains) noexcept
    {
        ChannelPlans plans;

        for (size_t j = 1; j < sourceChannels; ++j)
        {
            const auto first = (SampleType) gains.from[j];
            const auto last = (SampleType) gains.to[j];

            // Equal ends (the common case of a channel that does not move) are within tolerance.
            if (first == last || gainsApproximatelyEqual (first, last))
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
// channel does, which keeps the sign of zero exactly as adding into the cleared channel would.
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
                            const SourceGains& leftSource,
                            const SourceGains& rightSource) noexcept
{
    const auto leftGains = ChannelPlans<SampleType>::constant (leftSource);
    const auto rightGains = ChannelPlans<SampleType>::constant (rightSource);
    SampleType* const w = outputs[0];

    if (numOutputs == (int) sourceChannels)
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
    std::array<SampleType, sourceChannels> gl = leftGains.start, gr = rightGains.start;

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
// The ramps in SSE2 registers, several samples side by side. Each channel's running gain is still
// one chain of additions in the sample type, so the chains step sample after sample with Y, Z and
// X in the lanes of one register; those gains are then turned into one register per channel, a
// lane per sample, so that every product, sum and store covers a whole step of samples. Each lane
// does exactly the arithmetic of encodeSourcesRampedByChannel for its channel and sample.
// Whole steps only: returns the number of samples done and leaves the plans' start gains at the
// gains of the next sample, for encodeSourcesRampedByChannel to finish the block.
inline __m128 feedMask (uint32_t feeds) noexcept { return _mm_castsi128_ps (_mm_set1_epi32 ((int) feeds)); }
inline __m128d feedMask (uint64_t feeds) noexcept { return _mm_castsi128_pd (_mm_set1_epi64x ((long long) feeds)); }

inline void storeLanes (float* destination, __m128 lanes) noexcept { _mm_storeu_ps (destination, lanes); }
inline void storeLanes (double* destination, __m128d lanes) noexcept { _mm_storeu_pd (destination, lanes); }

// encodeW, lane by lane.
inline __m128 encodeWLanes (__m128 l, __m128 r) noexcept { return _mm_mul_ps (_mm_add_ps (l, r), _mm_set1_ps (0.5f)); }
inline __m128d encodeWLanes (__m128d l, __m128d r) noexcept
{
    return _mm_mul_pd (_mm_add_pd (l, r), _mm_set1_pd (0.5));
}

// encodeSample of two contributions, lane by lane: 0.5 * ((+0 + (gl * l & leftFeeds)) + (gr * r & rightFeeds)).
inline __m128 encodeLanes (__m128 gl, __m128 l, __m128 leftFeeds, __m128 gr, __m128 r, __m128 rightFeeds) noexcept
{
    const __m128 fromLeft = _mm_and_ps (_mm_mul_ps (gl, l), leftFeeds);
    const __m128 fromRight = _mm_and_ps (_mm_mul_ps (gr, r), rightFeeds);
    return _mm_mul_ps (_mm_add_ps (_mm_add_ps (_mm_setzero_ps(), fromLeft), fromRight), _mm_set1_ps (0.5f));
}

inline __m128d
    encodeLanes (__m128d gl, __m128d l, __m128d leftFeeds, __m128d gr, __m128d r, __m128d rightFeeds) noexcept
{
    const __m128d fromLeft = _mm_and_pd (_mm_mul_pd (gl, l), leftFeeds);
    const __m128d fromRight = _mm_and_pd (_mm_mul_pd (gr, r), rightFeeds);
    return _mm_mul_pd (_mm_add_pd (_mm_add_pd (_mm_setzero_pd(), fromLeft), fromRight), _mm_set1_pd (0.5));
}

// Writes one step of W, Y, Z and X from the step's inputs and each source's gains for Y, Z and X
// (entries 1 to 3), a lane per sample, with the plans' feed masks. The output pointers come by
// value: the unaligned stores may alias anything, and pointers read through memory would be read
// again after every store.
template <typename SampleType>
class LaneStep
{
public:
    using Register = decltype (feedMask (SampleBits<SampleType> {}));

    LaneStep (const ChannelPlans<SampleType>& leftGains, const ChannelPlans<SampleType>& rightGains) noexcept
    {
        for (size_t j = 1; j < sourceChannels; ++j)
        {
            leftFeeds[j] = feedMask (leftGains.feeds[j]);
            rightFeeds[j] = feedMask (rightGains.feeds[j]);
        }
    }

    using Outputs = std::array<SampleType*, sourceChannels>;

    static Outputs outputsOf (SampleType* const* outputs) noexcept
    {
        return { outputs[0], outputs[1], outputs[2], outputs[3] };
    }

    void write (Outputs outputs,
                int k,
                Register l,
                Register r,
                const Register (&leftChannels)[sourceChannels],
                const Register (&rightChannels)[sourceChannels]) const noexcept
    {
        storeLanes (outputs[0] + k, encodeWLanes (l, r));

        for (size_t j = 1; j < sourceChannels; ++j)
            storeLanes (outputs[j] + k,
                        encodeLanes (leftChannels[j], l, leftFeeds[j], rightChannels[j], r, rightFeeds[j]));
    }

private:
    Register leftFeeds[sourceChannels] {};
    Register rightFeeds[sourceChannels] {};
};

// Four samples a step; a source's chain register holds (Y, Z, X, unused).
inline int encodeSourcesRampedInLanes (const float* left,
                                       const float* right,
                                       float* const* outputs,
                                       int numSamples,
                                       ChannelPlans<float>& leftGains,
                                       ChannelPlans<float>& rightGains) noexcept
{
    const auto chain = [] (const std::array<float, sourceChannels>& channels)
    { return _mm_setr_ps (channels[1], channels[2], channels[3], 0.0f); };

    __m128 gl = chain (leftGains.start), gr = chain (rightGains.start);
    const __m128 dl = chain (leftGains.increment), dr = chain (rightGains.increment);
    const LaneStep<float> step (leftGains, rightGains);
    const auto out = LaneStep<float>::outputsOf (outputs);

    // Four samples' chain registers in, one register per channel out (the unused lanes dropped).
    const auto byChannel = [] (__m128 s0, __m128 s1, __m128 s2, __m128 s3, __m128 (&channels)[sourceChannels])
    {
        const __m128 yz01 = _mm_unpacklo_ps (s0, s1), yz23 = _mm_unpacklo_ps (s2, s3);
        const __m128 x01 = _mm_unpackhi_ps (s0, s1), x23 = _mm_unpackhi_ps (s2, s3);
        channels[1] = _mm_movelh_ps (yz01, yz23);
        channels[2] = _mm_movehl_ps (yz23, yz01);
        channels[3] = _mm_movelh_ps (x01, x23);
    };

    int k = 0;

    for (; k + 4 <= numSamples; k += 4)
    {
        const __m128 l0 = gl, l1 = _mm_add_ps (l0, dl), l2 = _mm_add_ps (l1, dl), l3 = _mm_add_ps (l2, dl);
        const __m128 r0 = gr, r1 = _mm_add_ps (r0, dr), r2 = _mm_add_ps (r1, dr), r3 = _mm_add_ps (r2, dr);
        gl = _mm_add_ps (l3, dl);
        gr = _mm_add_ps (r3, dr);

        __m128 leftChannels[sourceChannels], rightChannels[sourceChannels];
        byChannel (l0, l1, l2, l3, leftChannels);
        byChannel (r0, r1, r2, r3, rightChannels);
        step.write (out, k, _mm_loadu_ps (left + k), _mm_loadu_ps (right + k), leftChannels, rightChannels);
    }

    const auto resume = [] (__m128 gains, std::array<float, sourceChannels>& start)
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, gains);
        std::copy_n (lanes, 3, start.begin() + 1);
    };

    resume (gl, leftGains.start);
    resume (gr, rightGains.start);
    return k;
}

// Two samples a step; the chain registers hold (Y, Z) of each source and the two sources' X.
inline int encodeSourcesRampedInLanes (const double* left,
                                       const double* right,
                                       double* const* outputs,
                                       int numSamples,
                                       ChannelPlans<double>& leftGains,
                                       ChannelPlans<double>& rightGains) noexcept
{
    __m128d glYZ = _mm_setr_pd (leftGains.start[1], leftGains.start[2]);
    __m128d grYZ = _mm_setr_pd (rightGains.start[1], rightGains.start[2]);
    __m128d gX = _mm_setr_pd (leftGains.start[3], rightGains.start[3]);
    const __m128d dlYZ = _mm_setr_pd (leftGains.increment[1], leftGains.increment[2]);
    const __m128d drYZ = _mm_setr_pd (rightGains.increment[1], rightGains.increment[2]);
    const __m128d dX = _mm_setr_pd (leftGains.increment[3], rightGains.increment[3]);
    const LaneStep<double> step (leftGains, rightGains);
    const auto out = LaneStep<double>::outputsOf (outputs);

    int k = 0;

    for (; k + 2 <= numSamples; k += 2)
    {
        const __m128d lyz0 = glYZ, lyz1 = _mm_add_pd (lyz0, dlYZ);
        const __m128d ryz0 = grYZ, ryz1 = _mm_add_pd (ryz0, drYZ);
        const __m128d x0 = gX, x1 = _mm_add_pd (x0, dX);
        glYZ = _mm_add_pd (lyz1, dlYZ);
        grYZ = _mm_add_pd (ryz1, drYZ);
        gX = _mm_add_pd (x1, dX);

        const __m128d leftChannels[sourceChannels] = { {},
                                                       _mm_unpacklo_pd (lyz0, lyz1),
                                                       _mm_unpackhi_pd (lyz0, lyz1),
                                                       _mm_unpacklo_pd (x0, x1) };
        const __m128d rightChannels[sourceChannels] = { {},
                                                        _mm_unpacklo_pd (ryz0, ryz1),
                                                        _mm_unpackhi_pd (ryz0, ryz1),
                                                        _mm_unpackhi_pd (x0, x1) };
        step.write (out, k, _mm_loadu_pd (left + k), _mm_loadu_pd (right + k), leftChannels, rightChannels);
    }

    _mm_storel_pd (&leftGains.start[1], glYZ);
    _mm_storeh_pd (&leftGains.start[2], glYZ);
    _mm_storel_pd (&rightGains.start[1], grYZ);
    _mm_storeh_pd (&rightGains.start[2], grYZ);
    _mm_storel_pd (&leftGains.start[3], gX);
    _mm_storeh_pd (&rightGains.start[3], gX);
    return k;
}
#endif

template <typename SampleType>
void encodeSourcesRamped (const SampleType* left,
                          const SampleType* right,
                          SampleType* const* outputs,
                          int numOutputs,
                          int numSamples,
                          const SourceGains& leftSource,
                          const SourceGains& rightSource) noexcept
{
    auto leftGains = ChannelPlans<SampleType>::ramped (leftSource);
    auto rightGains = ChannelPlans<SampleType>::ramped (rightSource);

#if HALVANE_CHANNEL_LANES
    if (numOutputs == (int) sourceChannels)
    {
        const int done = encodeSourcesRampedInLanes (left, right, outputs, numSamples, leftGains, rightGains);

        if (done < numSamples)
        {
            SampleType* const rest[] = { outputs[0] + done, outputs[1] + done, outputs[2] + done, outputs[3] + done };
            encodeSourcesRampedByChannel (left + done,
                                          right + done,
                                          rest,
                                          (int) sourceChannels,
                                          numSamples - done,
                                          leftGains,
                                          rightGains);
        }

        return;
    }
#endif

    encodeSourcesRampedByChannel (left, right, outputs, numOutputs, numSamples, leftGains, rightGains);
}
