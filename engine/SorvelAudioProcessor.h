#pragma once

#include "engine/AmbisonicsBase.h"
#include "engine/CachedFirstOrderEncoder.h"
#include "engine/DeferredParameterChanges.h"
#include "engine/MessageThreadAccess.h"
#include "engine/SourceIdIndex.h"
#include "link/InterPluginManager.h"
#include "link/LinkedProcessor.h"
#include "link/OverlayState.h"
#include "link/SourceProperties.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// The plug-in instance the host creates: buses, the three direction parameters, the
// first-order encoding of the input, and this instance's place in the link.
//
// Threads: everything but the audio path and parameterChanged runs on the message thread, or on
// a host thread that holds the message manager's lock while it calls in (construction,
// destruction, state and track-property calls take it themselves).
class SorvelAudioProcessor :
    private MessageThreadAccessUntilDestroyed,
    public juce::AudioProcessor,
    private AmbisonicsBase,
    public juce::AudioProcessorValueTreeState::Listener,
    private LinkedProcessor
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

    void updateTrackProperties (const TrackProperties& properties) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // The source list, kept by the link.
    void addSource (const juce::String& id) override;
    void removeSource (const juce::String& id) override;
    void updateSource (const SourceProperties& source) override;

    // Copies a record's values into the first list entry with its id; false when none has it.
    bool updateListEntry (const SourceProperties& source) override;

    void setOverlayOpen (bool open, bool notify) override;
    void setOverlaySize (int width, int height, bool notify) override;
    void setOverlayPosition (juce::Point<int> screenPosition, bool notify) override;
    void requestOverlayIfFree();

    bool hasCustomMarkerColour() const;
    juce::Colour getMarkerColour() const;
    void setMarkerColour (juce::Colour colour);
    void resetMarkerColour();

    juce::String getInstanceId() const { return connectionManager.getInstanceId(); }

    // The parameter's current value in degrees, as the audio path sees it.
    float getParameterValue (const char* parameterId) const;

    static BusesProperties createBusesProperties();
    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    juce::AudioProcessorValueTreeState parameters;

private:
    void publishDeferredParameterChanges (uint32_t changedParameterMask);

    // Brings ownSource's direction and width up to the parameters' current values.
    void catchUpOwnSourceWithParameters();

    // The parameter's current value in degrees, by its place in ParameterIds::all.
    float currentParameterValue (size_t parameterIndex) const noexcept;

    // The field of a source record that each parameter steers, in the order of ParameterIds::all.
    static constexpr juce::Value SourceProperties::*parameterFields[] = { &SourceProperties::azimuth,
                                                                          &SourceProperties::elevation,
                                                                          &SourceProperties::width };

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
    CachedFirstOrderEncoder encoder;

    std::atomic<float>* rawAzimuth = nullptr;
    std::atomic<float>* rawElevation = nullptr;
    std::atomic<float>* rawWidth = nullptr;

public:
    // Shared by the editor, the link and the host's calls. Message thread only, or a thread that
    // holds the message manager's lock, suppressLinkMessages excepted: juce::Value, the list and
    // the link's senders are not safe to use from two threads at once. Debug builds check it in
    // the operations that write them and in the link's accessors.
    InterPluginManager connectionManager;
    OverlayState overlayState;

    // Set by the editor while it builds itself; the senders hold their messages back meanwhile.
    // Read on any thread.
    std::atomic<bool> suppressLinkMessages { false };

    SourceProperties ownSource;
    juce::OwnedArray<SourceProperties> sourceList;
    juce::Value sourceCount;
    juce::uint32 trackColour = 0;

private:
    // Finds sourceList's entries by id; changed together with the list, by addSource and removeSource only.
    SourceIdIndex sourceIndex;

    DeferredParameterChanges deferredParameterChanges;

    // What the link reads of this instance, besides the public source-list and overlay operations.
    const juce::OwnedArray<SourceProperties>& getSourceList() const noexcept override
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
        return sourceList;
    }

    const SourceProperties& getOwnSource() const noexcept override
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
        return ownSource;
    }

    OverlayState& getOverlayState() noexcept override
    {
        JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED
        return overlayState;
    }

    ParameterAngles getParameterAngles() const noexcept override
    {
        return { rawAzimuth->load(), rawElevation->load(), rawWidth->load() };
    }

    bool areLinkMessagesSuppressed() const noexcept override { return suppressLinkMessages.load(); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelAudioProcessor)
};
