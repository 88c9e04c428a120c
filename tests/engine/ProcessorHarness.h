#pragma once

#include "engine/SorvelAudioProcessor.h"
#include "tests/support/ParameterTools.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <vector>

// What a host does to a processor in these tests: pick the input layout, move the parameters,
// hand it blocks whose every channel is fenced so that a write outside the block shows.
namespace harness
{
struct Direction
{
    float azimuth = 0.0f;
    float elevation = 0.0f;
    float width = 0.0f;
};

inline const char* const parameterIds[] = { "azimuth", "elevation", "width" };

inline float directionValue (const Direction& d, int index)
{
    return index == 0 ? d.azimuth : (index == 1 ? d.elevation : d.width);
}

inline void setParameters (SorvelAudioProcessor& processor, const Direction& d)
{
    for (int i = 0; i < 3; ++i)
        ParameterTools::setDegrees (processor, parameterIds[i], directionValue (d, i));
}

// Straight into the values the audio thread reads, for directions off the parameters' grid.
inline void storeRawParameters (SorvelAudioProcessor& processor, const Direction& d)
{
    for (int i = 0; i < 3; ++i)
        processor.parameters.getRawParameterValue (parameterIds[i])->store (directionValue (d, i));
}

inline Direction rawParameters (SorvelAudioProcessor& processor)
{
    return { processor.parameters.getRawParameterValue (parameterIds[0])->load(),
             processor.parameters.getRawParameterValue (parameterIds[1])->load(),
             processor.parameters.getRawParameterValue (parameterIds[2])->load() };
}

inline bool useInputChannels (SorvelAudioProcessor& processor, int numInputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (numInputs == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::ambisonic (1));
    return processor.setBusesLayout (layout);
}

// A host's block whose channels lie inside larger arrays; the margins keep a fixed pattern.
template <typename T>
class FencedBlock
{
public:
    static constexpr int margin = 32;

    FencedBlock (int numChannels, int numSamples) :
        storage ((size_t) numChannels, std::vector<T> ((size_t) (numSamples + 2 * margin), fence())),
        channelPointers (makePointers (storage)), audio (channelPointers.data(), numChannels, numSamples)
    {
    }

    juce::AudioBuffer<T>& buffer() { return audio; }
    T* channel (int index) { return channelPointers[(size_t) index]; }
    const T* channel (int index) const { return channelPointers[(size_t) index]; }

    bool fencesIntact() const
    {
        const T expected = fence();

        for (const auto& s : storage)
        {
            const auto size = s.size();

            for (size_t k = 0; k < (size_t) margin; ++k)
                if (std::memcmp (&s[k], &expected, sizeof (T)) != 0
                    || std::memcmp (&s[size - 1 - k], &expected, sizeof (T)) != 0)
                    return false;
        }

        return true;
    }

private:
    static T fence() { return T (-12345.0625); }

    static std::vector<T*> makePointers (std::vector<std::vector<T>>& channels)
    {
        std::vector<T*> pointers;

        for (auto& c : channels)
            pointers.push_back (c.data() + margin);

        return pointers;
    }

    std::vector<std::vector<T>> storage;
    std::vector<T*> channelPointers;
    juce::AudioBuffer<T> audio;
};
} // namespace harness
