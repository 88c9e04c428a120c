#pragma once

#include "engine/AmbisonicsBase.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The plug-in instance the host creates: buses, the three direction parameters and the
// first-order encoding of the input.
class SorvelAudioProcessor : public juce::AudioProcessor, private AmbisonicsBase
{
public:
    SorvelAudioProcessor();
    ~SorvelAudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static BusesProperties createBusesProperties();
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState parameters;

private:
    template <typename SampleType>
    void encodeBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer& midi);

    bool parametersChanged (float azimuth, float elevation, float width) const noexcept;

    // Owned by the audio path: written only by prepareToPlay and processBlock, which the host
    // never runs at the same time.
    float previousAzimuth = 0.0f;
    float previousElevation = 0.0f;
    float previousWidth = 0.0f;
    float gainsInitialised = 0.0f;
    std::vector<float> leftGains;
    std::vector<float> rightGains;
    std::vector<float> newGains;

    std::atomic<float>* rawAzimuth = nullptr;
    std::atomic<float>* rawElevation = nullptr;
    std::atomic<float>* rawWidth = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelAudioProcessor)
};
