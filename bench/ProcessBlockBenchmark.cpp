// The processor's block cost, stereo in and four channels out, next to a loop that does only the
// arithmetic the output needs: two reads, four writes and eight multiply-adds a sample. Each
// block size runs with the parameters standing still, with only the azimuth moving (what most
// automation does) and with all three moving. The summary at the end gives each case per block,
// per sample and as a ratio to that loop.

#include "engine/SorvelAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{
const char* const perSample = "time/sample";

// Which parameters host automation moves between two blocks.
enum class Movement
{
    none,
    azimuth,
    all
};

const char* nameOf (Movement movement)
{
    switch (movement)
    {
        case Movement::none:
            return "unchanged";
        case Movement::azimuth:
            return "azimuthChanging";
        case Movement::all:
            return "allChanging";
    }

    return "";
}

void countSamples (benchmark::State& state, int blockSize)
{
    state.counters[perSample] =
        benchmark::Counter ((double) blockSize,
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <typename T>
void fillStereo (juce::AudioBuffer<T>& buffer)
{
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            buffer.setSample (c, k, T (0.25 * std::sin (0.01 * (k + 1) * (c + 1))));
}

template <typename T>
void processBlockCost (benchmark::State& state, int blockSize, Movement movement)
{
    // The block is processed in place again and again, as a host's buffer is; flushing denormals
    // keeps the decaying feedback from timing the processor's denormal path instead of the code.
    const juce::ScopedNoDenormals noDenormals;
    SorvelAudioProcessor processor;
    processor.prepareToPlay (48000.0, blockSize);

    auto* azimuth = processor.parameters.getRawParameterValue ("azimuth");
    auto* elevation = processor.parameters.getRawParameterValue ("elevation");
    auto* width = processor.parameters.getRawParameterValue ("width");
    azimuth->store (30.0f);
    elevation->store (10.0f);
    width->store (60.0f);

    juce::AudioBuffer<T> buffer (4, blockSize);
    buffer.clear();
    fillStereo (buffer);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    bool flip = false;

    for (auto _ : state)
    {
        // What host automation leaves in the parameters between two blocks.
        if (movement != Movement::none)
        {
            flip = ! flip;
            azimuth->store (flip ? -45.5f : 30.0f);
        }

        if (movement == Movement::all)
        {
            elevation->store (flip ? 20.0f : 10.0f);
            width->store (flip ? 90.0f : 60.0f);
        }

        processor.processBlock (buffer, midi);
        benchmark::ClobberMemory();
    }

    countSamples (state, blockSize);
}

// Each output sample is one weighted sum of the two inputs: all the arithmetic the result needs.
template <typename T>
void encodeReference (const T* __restrict left,
                      const T* __restrict right,
                      T* __restrict w,
                      T* __restrict y,
                      T* __restrict z,
                      T* __restrict x,
                      int numSamples,
                      const std::array<T, 4>& leftGains,
                      const std::array<T, 4>& rightGains)
{
    for (int k = 0; k < numSamples; ++k)
    {
        const T l = left[k], r = right[k];
        w[k] = leftGains[0] * l + rightGains[0] * r;
        y[k] = leftGains[1] * l + rightGains[1] * r;
        z[k] = leftGains[2] * l + rightGains[2] * r;
        x[k] = leftGains[3] * l + rightGains[3] * r;
    }
}

template <typename T>
void referenceCost (benchmark::State& state, int blockSize)
{
    const juce::ScopedNoDenormals noDenormals;
    juce::AudioBuffer<T> input (2, blockSize), output (4, blockSize);
    input.clear();
    output.clear();
    fillStereo (input);

    // Two sources 30 degrees either side of the front, 10 degrees up, the halving folded in.
    const std::array<T, 4> left { T (0.5), T (0.2462), T (0.0868), T (0.4265) };
    const std::array<T, 4> right { T (0.5), T (-0.2462), T (0.0868), T (0.4265) };

    for (auto _ : state)
    {
        encodeReference (input.getReadPointer (0),
                         input.getReadPointer (1),
                         output.getWritePointer (0),
                         output.getWritePointer (1),
                         output.getWritePointer (2),
                         output.getWritePointer (3),
                         blockSize,
                         left,
                         right);
        benchmark::ClobberMemory();
    }

    countSamples (state, blockSize);
}

// Prints the figures and, after the last case, every processor case as a ratio to the
// reference loop of the same sample type and block size. With repetitions the medians count.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            const auto counter = run.counters.find (perSample);
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";

            if (counter != run.counters.end() && (median || run.run_type == Run::RT_Iteration))
                nanoseconds[run.run_name.str()] = { run.GetAdjustedCPUTime() * toNanoseconds (run.time_unit),
                                                    1.0e9 * counter->second.value };
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf ("\n%-40s %12s %12s %12s\n", "processBlock", "ns/block", "ns/sample", "x reference");

        for (const auto& [name, cost] : nanoseconds)
        {
            if (name.rfind ("processBlock/", 0) != 0)
                continue;

            // "processBlock/<type>/<size>/<parameters>" against "reference/<type>/<size>".
            const auto prefixEnd = name.find ('/');
            const auto lastSlash = name.rfind ('/');
            const auto reference = "reference" + name.substr (prefixEnd, lastSlash - prefixEnd);
            const auto found = nanoseconds.find (reference);

            if (found == nanoseconds.end())
                std::printf ("%-40s %12.1f %12.3f\n", name.c_str(), cost.perBlock, cost.perSample);
            else
                std::printf ("%-40s %12.1f %12.3f %12.2f\n",
                             name.c_str(),
                             cost.perBlock,
                             cost.perSample,
                             cost.perSample / found->second.perSample);
        }

        for (const auto& [name, cost] : nanoseconds)
            if (name.rfind ("reference/", 0) == 0)
                std::printf ("%-40s %12.1f %12.3f\n", name.c_str(), cost.perBlock, cost.perSample);
    }

private:
    struct Cost
    {
        double perBlock;
        double perSample;
    };

    static double toNanoseconds (benchmark::TimeUnit unit) { return 1.0e9 / benchmark::GetTimeUnitMultiplier (unit); }

    std::map<std::string, Cost> nanoseconds;
};

template <typename T>
void registerCases (const char* typeName)
{
    for (const int blockSize : { 64, 256, 512, 4096 })
    {
        const auto suffix = std::string (typeName) + "/" + std::to_string (blockSize);

        for (const auto movement : { Movement::none, Movement::azimuth, Movement::all })
            benchmark::RegisterBenchmark (("processBlock/" + suffix + "/" + nameOf (movement)).c_str(),
                                          [blockSize, movement] (benchmark::State& state)
                                          { processBlockCost<T> (state, blockSize, movement); });

        benchmark::RegisterBenchmark (("reference/" + suffix).c_str(),
                                      [blockSize] (benchmark::State& state) { referenceCost<T> (state, blockSize); });
    }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juceRuntime;
    registerCases<float> ("float");
    registerCases<double> ("double");

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
