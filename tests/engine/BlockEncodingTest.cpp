/*
 * Plays scripted sessions through the audio processor and through a reference model and demands
 * the same output bits from both, then pins selected cases to values that can be worked out by
 * hand. A session is a list of steps: preparing goes to both sides, a new direction is set on the
 * processor and remembered for the model, and each processed block starts with identical samples
 * on both. Gains carry over from one block to the next, so the order of the steps decides whether
 * a block ramps or holds. The tests run for float and for double samples.
 */
#include "engine/SorvelAudioProcessor.h"
#include "tests/engine/ProcessorHarness.h"
#include "tests/engine/ReferencePanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

using harness::Direction;
using harness::FencedBlock;

namespace
{
// What one step of a session does: announce a block size, move the parameters (through the
// parameter objects or straight into the raw values), or process a block of n samples.
struct Step
{
    enum class Kind
    {
        prepare,
        set,
        setRaw,
        process
    };

    Kind kind;
    Direction direction;
    // The announced maximum for a prepare step, the block's length for a process step, and 0 for
    // the steps that only move parameters.
    int numSamples;
};

Step prepare (int maximumBlockSize) { return { Step::Kind::prepare, {}, maximumBlockSize }; }
Step set (float azimuth, float elevation, float width) { return { Step::Kind::set, { azimuth, elevation, width }, 0 }; }
Step setRaw (float azimuth, float elevation, float width)
{
    return { Step::Kind::setRaw, { azimuth, elevation, width }, 0 };
}
Step process (int numSamples) { return { Step::Kind::process, {}, numSamples }; }

enum class Signal
{
    noise,     // uniform in [-1, 1)
    nonFinite, // signed zeros, infinities, NaNs, subnormals and the extremes of the range
    cleared    // a block the host has cleared, so it carries JUCE's "clear" flag
};

// The buffer may have more channels than the processor has inputs; those beyond the inputs are
// filled with leftovers instead of signal.
struct Session
{
    const char* name;
    int inputs;
    int channels;
    Signal signal;
    std::vector<Step> steps;
};

template <typename T>
T bitsToValue (uint64_t bits)
{
    T value;

    // A float takes the low 32 bits, so its pattern is written as a plain 32-bit number. Copying
    // bytes keeps a NaN's payload as given.
    if constexpr (sizeof (T) == 4)
    {
        const auto narrow = (uint32_t) bits;
        std::memcpy (&value, &narrow, sizeof (T));
    }
    else
    {
        std::memcpy (&value, &bits, sizeof (T));
    }

    return value;
}

// x86's own NaN, the one that 0 * inf or inf - inf makes. Inputs use it wherever two NaNs can
// meet in one sum, since which operand's payload survives an addition is the compiler's choice.
template <typename T>
T machineNaN()
{
    return sizeof (T) == 4 ? bitsToValue<T> (0xffc00000u) : bitsToValue<T> (0xfff8000000000000ull);
}

// Left and right values that meet in a sum. The positive NaN is paired with finite numbers only,
// while infinities of opposite sign make a new NaN and two maxima overflow when added, so the
// order of the arithmetic shows in the result.
template <typename T>
std::vector<std::pair<T, T>> nonFinitePairs()
{
    const T inf = std::numeric_limits<T>::infinity();
    const T nan = machineNaN<T>();
    const T positiveNaN = std::numeric_limits<T>::quiet_NaN();
    const T tiny = std::numeric_limits<T>::denorm_min();
    const T big = std::numeric_limits<T>::max();

    return { { T (-0.0), T (-0.0) },
             { T (0.0), T (-0.0) },
             { T (-0.0), T (0.0) },
             { inf, T (1) },
             { -inf, T (0.5) },
             { T (1), inf },
             { T (-0.25), -inf },
             { inf, -inf },
             { -inf, -inf },
             { inf, inf },
             { nan, T (0.3) },
             { T (0.7), nan },
             { nan, nan },
             { nan, inf },
             { positiveNaN, T (0.2) },
             { T (-0.6), positiveNaN },
             { tiny, -tiny },
             { std::numeric_limits<T>::min(), big },
             { big, big },
             { std::numeric_limits<T>::lowest(), T (1) },
             { T (0.125), T (-0.375) } };
}

template <typename T>
T inputSample (Signal signal, int block, int channel, int k)
{
    if (signal == Signal::nonFinite)
    {
        // There are 21 pairs, and each block starts three further on: sample 16 of block 2 takes
        // index 22 % 21 = 1. Channel 0 gets the pair's first value and channel 1 its second.
        static const auto pairs = nonFinitePairs<T>();
        const auto& pair = pairs[(size_t) (k + 3 * block) % pairs.size()];
        return channel == 0 ? pair.first : pair.second;
    }

    // A fresh generator for each sample makes the value depend on block, channel and index alone,
    // not on the order of calls. Block 1, channel 1, sample 5 uses the seed 1000003 + 7919 + 5 =
    // 1007927.
    std::mt19937 random ((unsigned) (block * 1000003 + channel * 7919 + k));
    return (T) std::uniform_real_distribution<double> (-1.0, 1.0) (random);
}

// Channels without input may hold anything when the host calls; JUCE says nothing of them.
template <typename T>
T leftover (int channel, int k)
{
    // Every third sample is a NaN and the rest are large, so a leftover that leaks into the output
    // is hard to miss. Channel 2, sample 8 gives 1000 + 20 + 1 = 1021.
    return (k % 3 == 0) ? std::numeric_limits<T>::quiet_NaN() : T (1000 + channel * 10 + k % 7);
}

// Comparing bits tells -0 from +0 and lets equal NaNs match, neither of which == does. The result
// starts at 0 because a float fills only four of its eight bytes.
template <typename T>
uint64_t bitsOf (T value)
{
    uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof (T));
    return bits;
}

// Stops at the first difference and prints values along with bits, since two zeros or two NaNs may
// look alike as text.
template <typename T>
testing::AssertionResult sameSamples (const FencedBlock<T>& actual, const reference::Buffer<T>& expected)
{
    for (int c = 0; c < expected.numChannels(); ++c)
    {
        const T* a = actual.channel (c);
        const auto& e = expected.channels[(size_t) c];

        for (int k = 0; k < expected.numSamples(); ++k)
            if (bitsOf (a[k]) != bitsOf (e[(size_t) k]))
                return testing::AssertionFailure()
                       << "channel " << c << ", sample " << k << ": " << a[k] << " (0x" << std::hex << bitsOf (a[k])
                       << ") instead of " << std::dec << e[(size_t) k] << " (0x" << std::hex << bitsOf (e[(size_t) k])
                       << ")";
    }

    return testing::AssertionSuccess();
}

// Runs one session on a processor and on the reference model side by side; every block must
// come out bit for bit the same, and nothing outside the block may be written.
template <typename T>
void play (const Session& session)
{
    SCOPED_TRACE (session.name);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    SorvelAudioProcessor processor;
    // A failed ASSERT returns from this function only, so the sessions after this one still run.
    ASSERT_TRUE (harness::useInputChannels (processor, session.inputs));
    ASSERT_EQ (processor.getTotalNumInputChannels(), session.inputs);

    reference::Panner model;
    // The direction set last. The model keeps no parameters of its own here, so it is handed this
    // one with each prepare and each block.
    Direction current;
    int blockIndex = 0;

    for (const auto& step : session.steps)
    {
        switch (step.kind)
        {
            case Step::Kind::prepare:
                processor.prepareToPlay (48000.0, step.numSamples);
                model.prepareToPlay (current.azimuth, current.elevation, current.width);
                break;

            case Step::Kind::set:
            case Step::Kind::setRaw:
            {
                if (step.kind == Step::Kind::set)
                    harness::setParameters (processor, step.direction);
                else
                    harness::storeRawParameters (processor, step.direction);

                current = step.direction;
                // Reads the values back because a parameter object may not hold exactly what it
                // was given. If it stored another direction, the model would be compared under
                // different conditions, so the session stops here.
                const auto raw = harness::rawParameters (processor);
                ASSERT_EQ (raw.azimuth, current.azimuth);
                ASSERT_EQ (raw.elevation, current.elevation);
                ASSERT_EQ (raw.width, current.width);
                break;
            }

            case Step::Kind::process:
            {
                SCOPED_TRACE (testing::Message() << "block " << blockIndex << " of " << step.numSamples << " samples");
                const int n = step.numSamples;
                FencedBlock<T> block (session.channels, n);
                reference::Buffer<T> expected (session.channels, n);

                // Writes each sample to both buffers in one assignment, so the two sides cannot
                // start out different. With n = 0 nothing is written, yet the block is still
                // processed.
                for (int c = 0; c < session.channels; ++c)
                    for (int k = 0; k < n; ++k)
                        block.channel (c)[k] = expected.channels[(size_t) c][(size_t) k] =
                            c < session.inputs ? inputSample<T> (session.signal, blockIndex, c, k) : leftover<T> (c, k);

                // Clearing comes after the fill, so the samples just written are gone from both
                // sides when the processing starts.
                if (session.signal == Signal::cleared)
                {
                    block.buffer().clear();
                    expected.clear();
                }

                juce::MidiBuffer midi;
                processor.processBlock (block.buffer(), midi);
                // The model is told of at most four output channels: a six-channel session passes
                // 4, a two-channel one passes 2.
                model.processBlock (expected,
                                    session.inputs,
                                    std::min (session.channels, 4),
                                    current.azimuth,
                                    current.elevation,
                                    current.width);

                // Ends the session at the first wrong block, since later blocks build on the gains
                // this one leaves behind.
                ASSERT_TRUE (sameSamples (block, expected));
                ASSERT_TRUE (block.fencesIntact());
                ++blockIndex;
                break;
            }
        }
    }
}

// Host automation: a new direction (on the 0.5 degree grid) before most blocks, blocks of
// awkward sizes, now and then an unchanged block.
std::vector<Step> automation (unsigned seed)
{
    std::mt19937 random (seed);
    // Draws a whole number of half degrees and halves it, which a float holds exactly: -93 becomes
    // -46.5. That lets play() find the stored value equal to the one it set.
    const auto onGrid = [&random] (int lowest, int highest)
    { return 0.5f * (float) std::uniform_int_distribution<int> (2 * lowest, 2 * highest) (random); };
    const int sizes[] = { 1, 2, 3, 5, 17, 64, 100, 255, 256 };

    std::vector<Step> steps { prepare (256) };

    for (int i = 0; i < 60; ++i)
    {
        // Leaves out every fifth change, so 48 of the 60 blocks follow a newly drawn direction and
        // 12 repeat the one before.
        if (i % 5 != 4)
        {
            // Azimuth and elevation are drawn in statements of their own because the order in
            // which function arguments are evaluated is unspecified; three draws inside the call
            // could come out differently with another compiler.
            const float azimuth = onGrid (-180, 180);
            const float elevation = onGrid (-90, 90);
            steps.push_back (set (azimuth, elevation, onGrid (0, 180)));
        }

        steps.push_back (process (sizes[std::uniform_int_distribution<size_t> (0, std::size (sizes) - 1) (random)]));
    }

    return steps;
}

std::vector<Session> sessions()
{
    // Each direction gets two blocks of equal length: the first meets the change, the second runs
    // with settled gains.
    const auto changesAndHolds = std::vector<Step> { prepare (64),        set (-60, 15, 40), process (64), process (64),
                                                     set (120, -30, 100), process (37),      process (37) };

    // Straight ahead Y and Z add nothing; turning keeps Z silent while Y and X ramp.
    const auto silentChannels = std::vector<Step> { prepare (32), process (32), process (32),     set (45, 0, 0),
                                                    process (32), process (32), set (-30, 0, 60), process (32) };

    // X one unit below 1 (unity within float tolerance only), then a subnormal Y (zero within
    // float tolerance only).
    const auto gainsAtTheTolerances = std::vector<Step> {
        prepare (32), setRaw (0.02f, 0, 0),          process (32), process (32), setRaw (1.0e-37f, 0, 0), process (32),
        process (32), setRaw (-0.02f, 0.01f, 0.03f), process (32), process (32),
    };

    // Where a set stands relative to prepare matters. Before it, preparing takes the direction up
    // and the first block starts there; after it, the next block meets the direction as a change.
    // The names appear in the trace of a failure.
    return {
        { "mono, straight ahead", 1, 4, Signal::noise, { prepare (64), process (64), process (64) } },
        { "stereo, straight ahead", 2, 4, Signal::noise, { prepare (64), process (64), process (64) } },
        { "stereo, width 0, steered from the first block on",
          2,
          4,
          Signal::noise,
          { prepare (64), set (45, 20, 0), process (64), process (64), process (64) } },
        { "mono, steered and widened",
          1,
          4,
          Signal::noise,
          { set (-100, 35, 70), prepare (48), process (48), process (48), set (-99.5, 35, 70), process (48) } },
        { "stereo, width 180",
          2,
          4,
          Signal::noise,
          { set (0, 0, 180), prepare (32), process (32), process (32), process (32) } },
        { "only the width changes",
          2,
          4,
          Signal::noise,
          { set (30, 10, 0), prepare (64), process (64), set (30, 10, 90), process (64), process (64) } },
        { "elevation at the poles",
          2,
          4,
          Signal::noise,
          { set (37.5, 90, 60),
            prepare (40),
            process (40),
            process (40),
            set (-120, -90, 10),
            process (40),
            process (40) } },
        { "directions beyond 180 degrees",
          2,
          4,
          Signal::noise,
          { prepare (64), set (180, 0, 180), process (64), set (-180, -45, 180), process (64), process (64) } },
        { "stereo automation", 2, 4, Signal::noise, automation (1) },
        { "mono automation", 1, 4, Signal::noise, automation (2) },
        { "a zero-sample block stores the change",
          2,
          4,
          Signal::noise,
          { prepare (64), process (64), set (60, 0, 20), process (0), process (64), process (64) } },
        { "prepareToPlay again after a change",
          2,
          4,
          Signal::noise,
          { prepare (64), process (64), set (-90, 30, 45), prepare (128), process (128), process (128) } },
        { "blocks longer than prepared",
          2,
          4,
          Signal::noise,
          { prepare (32), set (10, 5, 20), process (100), set (20, 5, 20), process (1000), process (1000) } },
        { "blocks before prepareToPlay",
          2,
          4,
          Signal::noise,
          { set (70, -10, 40), process (48), process (48), set (71, -10, 40), process (480) } },
        { "six channels, stereo", 2, 6, Signal::noise, changesAndHolds },
        { "six channels, mono", 1, 6, Signal::noise, changesAndHolds },
        { "two channels, stereo", 2, 2, Signal::noise, changesAndHolds },
        { "three channels, mono", 1, 3, Signal::noise, changesAndHolds },
        { "one channel, mono", 1, 1, Signal::noise, changesAndHolds },
        { "non-finite stereo input", 2, 4, Signal::nonFinite, changesAndHolds },
        { "non-finite mono input", 1, 4, Signal::nonFinite, changesAndHolds },
        { "non-finite input at the poles",
          2,
          4,
          Signal::nonFinite,
          { set (90, 90, 180), prepare (21), process (21), process (21), set (-90, -90, 0), process (21) } },
        { "a cleared block", 2, 4, Signal::cleared, changesAndHolds },
        { "non-finite input, silent channels", 2, 4, Signal::nonFinite, silentChannels },
        { "non-finite input, silent channels, two channels", 2, 2, Signal::nonFinite, silentChannels },
        { "non-finite input, silent channels, three channels", 1, 3, Signal::nonFinite, silentChannels },
        { "gains at the tolerances", 2, 4, Signal::noise, gainsAtTheTolerances },
        { "non-finite input, gains at the tolerances", 2, 4, Signal::nonFinite, gainsAtTheTolerances },
    };
}

template <typename T>
class BlockEncoding : public testing::Test
{
};

using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE (BlockEncoding, SampleTypes);

TYPED_TEST (BlockEncoding, MatchesTheReferenceChainBitForBit)
{
    // Each session gets a processor and a model of its own, so no gains leak from one to the next.
    for (const auto& session : sessions())
        play<TypeParam> (session);
}

// Finds a direction next to azimuth 30 whose gains differ from azimuth 30's only within single
// precision's tolerance, but by more than double precision's.
float azimuthWithinFloatToleranceOf30()
{
    // Gains at elevation 0, the values that each candidate is compared with.
    const auto old = reference::encode (30.0f, 0.0f);
    float azimuth = 30.0f;

    for (int i = 0; i < 1000; ++i)
    {
        // Moves on by the smallest step a float allows, about 0.0000019 degrees near 30, so the
        // whole search covers less than 0.002 degrees.
        azimuth = std::nextafter (azimuth, 31.0f);
        const auto next = reference::encode (azimuth, 0.0f);
        bool anyDifferent = false, allWithinFloat = true, anyBeyondDouble = false;

        for (size_t j = 0; j < 4; ++j)
        {
            anyDifferent |= next[j] != old[j];
            allWithinFloat &= reference::approximatelyEqual (next[j], old[j]);
            // The gains are floats in both comparisons; widening them to double only selects the
            // tighter tolerance.
            anyBeyondDouble |= ! reference::approximatelyEqual ((double) next[j], (double) old[j]);
        }

        if (anyDifferent && allWithinFloat && anyBeyondDouble)
            return azimuth;
    }

    // Returning the starting value means that nothing was found, which callers must check for.
    return 30.0f;
}

TYPED_TEST (BlockEncoding, SubToleranceChangeMatchesTheReferenceChain)
{
    const float nearby = azimuthWithinFloatToleranceOf30();
    ASSERT_NE (nearby, 30.0f);
    // The raw values are used because a direction this close to 30 does not lie on the half-degree
    // grid.
    play<TypeParam> (
        { "a change within float tolerance",
          2,
          4,
          Signal::noise,
          { setRaw (30, 0, 0), prepare (50), process (50), setRaw (nearby, 0, 0), process (50), process (50) } });
}

// Hand-checked values, for a feel of what the comparisons above prove.
template <typename T>
struct Rig
{
    // The input layout is chosen before prepareToPlay, and the parameters still have their initial
    // values, so a rig starts from straight ahead.
    explicit Rig (int inputs, int blockSize = 64)
    {
        EXPECT_TRUE (harness::useInputChannels (processor, inputs));
        processor.prepareToPlay (48000.0, blockSize);
    }

    // Runs one block of a constant left and right input and returns the four output channels.
    std::vector<std::vector<T>> play (int n, T left, T right = T (0))
    {
        FencedBlock<T> block (4, n);
        std::fill_n (block.channel (0), n, left);
        // Channel 1 is written for a mono rig too, where it is no input and gets overwritten by
        // the output.
        std::fill_n (block.channel (1), n, right);
        juce::MidiBuffer midi;
        processor.processBlock (block.buffer(), midi);
        EXPECT_TRUE (block.fencesIntact());

        std::vector<std::vector<T>> out;

        // Copies the samples out because the block they live in ends with this call.
        for (int c = 0; c < 4; ++c)
            out.emplace_back (block.channel (c), block.channel (c) + n);

        return out;
    }

    // Declared before the processor so that JUCE is initialised first and shut down last.
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    SorvelAudioProcessor processor;
};

// A comparison with 0 would accept -0 as well; only +0 has no bit set.
template <typename T>
bool isPositiveZero (T value)
{
    return bitsOf (value) == 0;
}

TYPED_TEST (BlockEncoding, MonoStraightAheadPassesTheInputToWAndX)
{
    using T = TypeParam;
    Rig<T> rig (1);
    // 0.8125 is 13/16, which both sample types hold exactly, so the output can be compared without
    // a tolerance.
    const auto out = rig.play (16, T (0.8125));

    for (int k = 0; k < 16; ++k)
    {
        EXPECT_EQ (out[0][(size_t) k], T (0.8125));
        EXPECT_TRUE (isPositiveZero (out[1][(size_t) k])) << "Y at " << k; // channel 1 held no input
        EXPECT_TRUE (isPositiveZero (out[2][(size_t) k])) << "Z at " << k;
        EXPECT_EQ (out[3][(size_t) k], T (0.8125));
    }
}

TYPED_TEST (BlockEncoding, StereoWidth180PutsTheDifferenceOnY)
{
    using T = TypeParam;
    Rig<T> rig (2);
    harness::setParameters (rig.processor, { 0, 0, 180 });
    rig.play (32, T (0.75), T (-0.25)); // ramps out from straight ahead
    const auto out = rig.play (32, T (0.75), T (-0.25));

    for (size_t k = 0; k < 32; ++k)
    {
        // Half the sum of the inputs, (0.75 - 0.25) / 2 = 0.25, while Y gets half their
        // difference, (0.75 + 0.25) / 2 = 0.5.
        EXPECT_EQ (out[0][k], T (0.25));
        EXPECT_EQ (out[1][k], T (0.5));
        EXPECT_TRUE (isPositiveZero (out[2][k]));
        // The cosine of 90 degrees is about -4.37e-8 in single precision, not 0. Half of that
        // times the sum of the inputs, 0.5, leaves about -1.1e-8 on X.
        EXPECT_NEAR ((double) out[3][k], -2.1855695e-8 * (0.75 - 0.25), 1.0e-14);
    }
}

TYPED_TEST (BlockEncoding, FirstBlockRampsFromStraightAheadSampleBySample)
{
    using T = TypeParam;
    Rig<T> rig (1);
    harness::setParameters (rig.processor, { 90, 0, 0 });
    // Sample k has gone k/4 of the way from the old gain to the new one, so the block starts
    // exactly on the old gain and the target is first heard in the next block.
    const auto first = rig.play (4, T (1));

    // Y rises from 0 towards 1 by a quarter per sample, X falls from 1 towards about 0.
    const T y[] = { 0, 0.25, 0.5, 0.75 };
    const double x[] = { 1, 0.75, 0.5, 0.25 };

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (first[0][k], T (1));
        EXPECT_EQ (first[1][k], y[k]);
        EXPECT_TRUE (isPositiveZero (first[2][k]));
        // X heads for about -4.4e-8 rather than 0, so the last sample is some 3.3e-8 off 0.25,
        // within the tolerance.
        EXPECT_NEAR ((double) first[3][k], x[k], 1.0e-7);
    }

    const auto second = rig.play (4, T (1));

    for (size_t k = 0; k < 4; ++k)
    {
        EXPECT_EQ (second[1][k], T (1));
        EXPECT_NEAR ((double) second[3][k], -4.371139e-8, 1.0e-14);
    }
}

TYPED_TEST (BlockEncoding, OnlyAWidthChangeRampsYAndXAlone)
{
    using T = TypeParam;
    Rig<T> rig (1);
    harness::setParameters (rig.processor, { 20, 30, 0 });
    // Lets the turn to the new direction finish, so that the width is the only thing still to
    // change.
    rig.play (8, T (1));
    rig.play (8, T (1));
    harness::setParameters (rig.processor, { 20, 30, 120 });
    const auto out = rig.play (8, T (1));

    // Starts at 1 because each sample is compared with the one before. W and Z must stay at their
    // first value while Y and X move at every step.
    for (size_t k = 1; k < 8; ++k)
    {
        EXPECT_EQ (out[0][k], out[0][0]);
        EXPECT_EQ (out[2][k], out[2][0]);
        EXPECT_NE (out[1][k], out[1][k - 1]);
        EXPECT_NE (out[3][k], out[3][k - 1]);
    }
}

TYPED_TEST (BlockEncoding, ChangesThatDoNotRamp)
{
    using T = TypeParam;
    // Compares each channel with its own first sample, bit for bit; a ramp would show up as a
    // difference. An empty channel passes, as its loop never runs.
    const auto constantAcross = [] (const std::vector<std::vector<T>>& out)
    {
        for (const auto& channel : out)
            for (const auto sample : channel)
                if (bitsOf (sample) != bitsOf (channel.front()))
                    return false;

        return true;
    };

    {
        SCOPED_TRACE ("a zero-sample block");
        Rig<T> rig (1);
        rig.play (16, T (1));
        harness::setParameters (rig.processor, { -45, 10, 30 });
        // The empty block takes up the new direction without sounding, so the next block starts on
        // the new gains and has nothing to ramp from.
        rig.play (0, T (1));
        EXPECT_TRUE (constantAcross (rig.play (16, T (1))));
    }
    {
        SCOPED_TRACE ("prepareToPlay after the change");
        Rig<T> rig (1);
        rig.play (16, T (1));
        harness::setParameters (rig.processor, { -45, 10, 30 });
        // Preparing again adopts the current direction as the starting point, so the change made
        // before it is not ramped.
        rig.processor.prepareToPlay (48000.0, 16);
        EXPECT_TRUE (constantAcross (rig.play (16, T (1))));
    }
    {
        SCOPED_TRACE ("all parameters 0 in the first block");
        Rig<T> rig (2);
        const auto out = rig.play (16, T (0.5), T (0.25));
        EXPECT_TRUE (constantAcross (out));
        // Nothing has changed since preparing, so W and X hold half the sum from the first sample
        // on: (0.5 + 0.25) / 2 = 0.375.
        EXPECT_EQ (out[0][0], T (0.375));
        EXPECT_EQ (out[3][0], T (0.375));
    }
}

TYPED_TEST (BlockEncoding, PolesLeaveYAndXExactlyZero)
{
    using T = TypeParam;

    for (const float elevation : { 90.0f, -90.0f })
    {
        SCOPED_TRACE (testing::Message() << "elevation " << elevation);
        Rig<T> rig (2);
        harness::setParameters (rig.processor, { -150, elevation, 75 });
        // This block ramps towards the pole, so its output is left unchecked.
        rig.play (8, T (0.5), T (-0.75));
        const auto out = rig.play (8, T (0.5), T (-0.75));

        for (size_t k = 0; k < 8; ++k)
        {
            // Exactly zero is more than a single-precision cosine of 90 degrees would give, as the
            // small rest on X in the tests above shows. Azimuth and width must not show at a pole
            // either.
            EXPECT_TRUE (isPositiveZero (out[1][k]));
            EXPECT_TRUE (isPositiveZero (out[3][k]));
            // Half the sum of the inputs is (0.5 - 0.75) / 2 = -0.125; straight up keeps its sign
            // and straight down flips it.
            EXPECT_EQ (out[2][k], T (elevation > 0 ? -0.125 : 0.125));
        }
    }
}

// Float gains one unit in the last place apart count as unchanged in a float block and as a
// change in a double block.
TYPED_TEST (BlockEncoding, SubToleranceChangePlaysTheOldGainInFloatOnly)
{
    using T = TypeParam;
    const float nearby = azimuthWithinFloatToleranceOf30();
    const auto oldGains = reference::encode (30.0f, 0.0f);
    const auto newGains = reference::encode (nearby, 0.0f);
    size_t changed = 0;

    // Finds the first channel whose gain differs at all; the check after the loop keeps the index
    // within the four channels.
    while (changed < 4 && oldGains[changed] == newGains[changed])
        ++changed;

    ASSERT_LT (changed, 4u);

    Rig<T> rig (1);
    harness::storeRawParameters (rig.processor, { 30, 0, 0 });
    // Prepares after storing the direction, so the rig already stands at 30 degrees and the blocks
    // before the change do not ramp.
    rig.processor.prepareToPlay (48000.0, 32);
    rig.play (32, T (1));
    rig.play (32, T (1));
    harness::storeRawParameters (rig.processor, { nearby, 0, 0 });
    const auto during = rig.play (32, T (1));
    const auto after = rig.play (32, T (1));

    // With an input of 1 the output is the gain itself. In float the difference counts as none, so
    // the whole block stays on the old gain.
    if constexpr (sizeof (T) == 4)
    {
        for (size_t k = 0; k < 32; ++k)
            EXPECT_EQ (during[changed][k], oldGains[changed]);
    }
    else
    {
        // In double the block ramps: it starts on the old gain and has gone 31/32 of the way at
        // its last sample.
        EXPECT_EQ (during[changed][0], (double) oldGains[changed]);
        EXPECT_NE (during[changed][31], (double) oldGains[changed]);
    }

    // The new gain is taken over in both cases, so the float output steps to it at the start of
    // this block.
    for (size_t k = 0; k < 32; ++k)
        EXPECT_EQ (after[changed][k], (T) newGains[changed]);
}
} // namespace
