/*
 * Encodes a mono or stereo input into first-order ambisonics, treating left and right as two
 * sources placed half the width to either side of the azimuth. Parameter values reach the audio
 * path through cached atomics, which encodeBlock loads once a block and compares with the previous
 * block's, either to ramp the gains or to hold them. Both sample types run through that one
 * template. The constructor fills the state tree and sizes the gain sets before it joins the link,
 * and the destructor leaves the link before any member goes.
 */
#include "engine/SorvelAudioProcessor.h"

#include "engine/FirstOrderEncoder.h"
#include "engine/MessageThreadAccess.h"
#include "engine/ParameterIds.h"
#include "engine/SourceGainKernel.h"
#include "engine/StateProperties.h"
#include "link/LinkMessages.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <algorithm>
#include <cstring>
#include <iterator>

SorvelAudioProcessor::BusesProperties SorvelAudioProcessor::createBusesProperties()
{
    return BusesProperties()
        .withInput ("Stereo Input", juce::AudioChannelSet::stereo(), true)
        .withOutput ("1st Order Output", juce::AudioChannelSet::ambisonic (1), true);
}

juce::AudioProcessorValueTreeState::ParameterLayout SorvelAudioProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    const auto addDegrees = [&layout] (const char* id, const char* name, float start, float end)
    {
        // Values snap to half degrees, so 45.3 becomes 45.5; the skew of 1 keeps the range linear,
        // and every parameter starts at 0.
        layout.add (
            std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 0 },
                                                         name,
                                                         juce::NormalisableRange<float> (start, end, 0.5f, 1.0f),
                                                         0.0f,
                                                         juce::AudioParameterFloatAttributes().withLabel ("deg")));
    };

    // The order of these calls gives the places in the parameter list, which must match the
    // indices of ParameterIds::all.
    addDegrees (ParameterIds::azimuth, "Azimuth", -180.0f, 180.0f);
    addDegrees (ParameterIds::elevation, "Elevation", -90.0f, 90.0f);
    addDegrees (ParameterIds::width, "Width", 0.0f, 180.0f);
    return layout;
}

SorvelAudioProcessor::SorvelAudioProcessor() :
    juce::AudioProcessor (createBusesProperties()),
    parameters (*this, nullptr, StateProperties::treeType, createParameterLayout()), connectionManager (*this),
    deferredParameterChanges ([this] (uint32_t changed) { publishDeferredParameterChanges (changed); })
{
    // Held for the whole body: the overlay setters called below assert that the message manager is
    // locked.
    const ScopedMessageThreadAccess messageThreadAccess;

    // The new tree has to be in place before the setters below run, since they write their
    // properties into parameters.state.
    parameters.state = juce::ValueTree (StateProperties::treeType);
    parameters.state.setProperty (StateProperties::topDownView, false, nullptr);
    parameters.state.setProperty (StateProperties::isFirstLoad, true, nullptr);
    parameters.state.setProperty (StateProperties::overlayScreenPosX, 100, nullptr);
    parameters.state.setProperty (StateProperties::overlayScreenPosY, 100, nullptr);
    parameters.state.setProperty (StateProperties::overlayWidth, 500, nullptr);
    parameters.state.setProperty (StateProperties::overlayHeight, 250, nullptr);
    parameters.state.setProperty (StateProperties::overlayOpen, false, nullptr);
    parameters.state.setProperty (StateProperties::hasCustomColour, false, nullptr);
    parameters.state.setProperty (StateProperties::customOverlayColour, false, nullptr);

    // Going through the setters gives overlayState the same defaults as the tree. The owner has no
    // tree property here, so it is set on its own.
    setOverlaySize (500, 250, false);
    setOverlayPosition ({ 100, 100 }, false);
    setOverlayOpen (false, false);
    overlayState.ownerId = LinkMessages::noOwner;

    // These pointers spare the audio thread a lookup by name in every block. The values behind
    // them are in degrees, not normalised to 0..1.
    rawAzimuth = parameters.getRawParameterValue (ParameterIds::azimuth);
    rawElevation = parameters.getRawParameterValue (ParameterIds::elevation);
    rawWidth = parameters.getRawParameterValue (ParameterIds::width);

    // The gain sets get their full size now, so that a host which processes before
    // prepareToPlay never makes the audio thread allocate.
    leftGains.reserve ((size_t) numChannelsPerSource());
    rightGains.reserve ((size_t) numChannelsPerSource());
    // newGains gets its entries here, while the left and right sets only reserve room: encodeBlock
    // fills those two on its first run.
    newGains.resize ((size_t) numChannelsPerSource(), 0.0f);

    // All zero means straight ahead with no width, the position from which the first block starts.
    previousAzimuth = 0.0f;
    previousElevation = 0.0f;
    previousWidth = 0.0f;
    gainsInitialised = 0.0f;

    ownSource.id = connectionManager.getInstanceId();
    sourceCount = 0;

    for (auto* id : ParameterIds::all)
        parameters.addParameterListener (id, this);

    // Joining the link comes last: its callbacks may run on the message thread as soon as this
    // constructor lets go of it, and by then every member they touch exists.
    deferredParameterChanges.start();
    connectionManager.connect();
}

SorvelAudioProcessor::~SorvelAudioProcessor()
{
    // Held until the last member and base are destroyed, not only for this body.
    holdMessageThreadUntilDestroyed();

    // The removal message needs the link still up, so it goes out before shutdown.
    connectionManager.sendRemoveInstance();

    // The link goes down before any member it reaches is destroyed, while the message thread
    // is held off: no link callback or deferred publication can run after this.
    deferredParameterChanges.stop();
    connectionManager.shutdown();
}

const juce::String SorvelAudioProcessor::getName() const { return "Halvane"; }

void SorvelAudioProcessor::prepareToPlay (double, int)
{
    const float a = rawAzimuth->load();
    const float e = rawElevation->load();
    const float w = rawWidth->load();

    const auto size = (size_t) numChannelsPerSource();
    rightGains.resize (size);
    leftGains.resize (size);
    newGains.resize (size);

    // Half the width goes to each side: azimuth 30 and width 60 put the left source at 60 degrees
    // and the right one at 0.
    calculateEncoderGains ((w * 0.5f) + a, e, leftGains);
    calculateEncoderGains (a - (w * 0.5f), e, rightGains);
}

void SorvelAudioProcessor::releaseResources() {}

void SorvelAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    encodeBlock (buffer, midi);
}

void SorvelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    encodeBlock (buffer, midi);
}

// The comparison is exact, so even the smallest change starts a ramp. A NaN equals nothing and
// therefore counts as a change.
bool SorvelAudioProcessor::parametersChanged (float azimuth, float elevation, float width) const noexcept
{
    return ! (azimuth == previousAzimuth && elevation == previousElevation && width == previousWidth);
}

template <typename SampleType>
void SorvelAudioProcessor::encodeBlock (juce::AudioBuffer<SampleType>& buffer, juce::MidiBuffer&)
{
    const float a = rawAzimuth->load();
    const float e = rawElevation->load();
    const float w = rawWidth->load();

    // The first block takes its starting gains from the previous angles, not the current ones: an
    // instance whose azimuth is already 90 ramps there from the front during that block.
    if (gainsInitialised != 1.0f)
    {
        encoder.calculateGains ((previousWidth * 0.5f) + previousAzimuth, previousElevation, leftGains);
        encoder.calculateGains (previousAzimuth - (previousWidth * 0.5f), previousElevation, rightGains);
        newGains.resize (leftGains.size());
    }

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int ins = std::min (getTotalNumInputChannels(), numChannels);
    // Bounded by the buffer as well as by the bus, so a host that passes fewer channels than the
    // layout has is not written past its last one: a two-channel buffer gives a count of 2 at
    // most.
    const int count = std::min ({ getTotalNumOutputChannels(), numChannelsPerSource(), numChannels });
    const bool changed = parametersChanged (a, e, w);

    SourceGains left, right;

    // For each source the ramp must be formed before the copy, which overwrites the old gains it
    // starts from. newGains is scratch space shared by both sources, so the left one has to be
    // finished before the right one is calculated.
    if (changed)
    {
        // Every gain set holds numChannelsPerSource() entries by now: the copies allocate nothing.
        encoder.calculateGains ((w * 0.5f) + a, e, newGains);
        left = rampedGains (leftGains, newGains, numSamples);
        std::copy (newGains.begin(), newGains.end(), leftGains.begin());

        encoder.calculateGains (a - (w * 0.5f), e, newGains);
        right = rampedGains (rightGains, newGains, numSamples);
        std::copy (newGains.begin(), newGains.end(), rightGains.begin());
    }
    else
    {
        left = constantGains (leftGains);
        right = constantGains (rightGains);
    }

    // Without an input there is nothing to encode, but the gain sets above have still moved on to
    // the new parameters.
    if (ins == 0)
    {
        buffer.clear();
    }
    else if (count > 0)
    {
        const SampleType* leftInput = buffer.getReadPointer (0);
        // A mono input feeds both sources from channel 0. Inputs and outputs share the buffer's
        // memory, so the kernel must read both input samples of a frame before it writes that
        // frame's outputs.
        const SampleType* rightInput = buffer.getReadPointer (ins > 1 ? 1 : 0);
        SampleType* const* outputs = buffer.getArrayOfWritePointers();

        if (changed)
            encodeSourcesRamped (leftInput, rightInput, outputs, count, numSamples, left, right);
        else
            encodeSourcesConstant (leftInput, rightInput, outputs, count, numSamples, left, right);
    }

    // Channels that received no encoded signal would otherwise pass on whatever the host left in
    // them.
    for (int channel = count; channel < numChannels; ++channel)
        buffer.clear (channel, 0, numSamples);

    // These must advance together with leftGains and rightGains, which hold the gains for exactly
    // these angles. A change is therefore ramped over one block, and the next block runs with
    // constant gains if nothing moves again.
    previousAzimuth = a;
    previousElevation = e;
    previousWidth = w;
    gainsInitialised = 1.0f;
}

double SorvelAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool SorvelAudioProcessor::acceptsMidi() const { return false; }
bool SorvelAudioProcessor::producesMidi() const { return false; }

// The host owns the window it asks for and deletes it when it closes.
juce::AudioProcessorEditor* SorvelAudioProcessor::createEditor()
{
    return new SorvelAudioProcessorEditor (*this, parameters);
}

bool SorvelAudioProcessor::hasEditor() const { return true; }

// JUCE expects at least one program even from a processor without presets, as some hosts cope
// badly with 0.
int SorvelAudioProcessor::getNumPrograms() { return 1; }
int SorvelAudioProcessor::getCurrentProgram() { return 0; }
void SorvelAudioProcessor::setCurrentProgram (int) {}
const juce::String SorvelAudioProcessor::getProgramName (int) { return {}; }
void SorvelAudioProcessor::changeProgramName (int, const juce::String&) {}

bool SorvelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto input = layouts.getMainInputChannelSet();
    // Mono can be accepted because encodeBlock then reads channel 0 for both sources.
    const bool inputSupported = input == juce::AudioChannelSet::mono() || input == juce::AudioChannelSet::stereo();
    return inputSupported && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::ambisonic (1);
}

float SorvelAudioProcessor::currentParameterValue (size_t parameterIndex) const noexcept
{
    // The entries must stand in the order of ParameterIds::all. The assertions below compare only
    // the lengths, so two swapped entries would still compile.
    static constexpr std::atomic<float>* SorvelAudioProcessor::*rawValues[] = { &SorvelAudioProcessor::rawAzimuth,
                                                                                &SorvelAudioProcessor::rawElevation,
                                                                                &SorvelAudioProcessor::rawWidth };
    static_assert (std::size (rawValues) == std::size (ParameterIds::all));
    static_assert (std::size (parameterFields) == std::size (ParameterIds::all));
    return (this->*rawValues[parameterIndex])->load();
}

// Compares the text, not the pointer, so an id need not be one of the ParameterIds constants
// themselves. An unknown id asserts in debug builds and reads as 0 otherwise.
float SorvelAudioProcessor::getParameterValue (const char* parameterId) const
{
    for (size_t i = 0; i < std::size (ParameterIds::all); ++i)
        if (std::strcmp (parameterId, ParameterIds::all[i]) == 0)
            return currentParameterValue (i);

    jassertfalse; // not one of the processor's parameters
    return 0.0f;
}

// JUCE's plug-in wrapper calls this for each new instance and takes ownership of the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new SorvelAudioProcessor(); }
