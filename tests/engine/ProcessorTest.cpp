/*
 * Checks what a host sees of SorvelAudioProcessor apart from the sound: its parameters, bus
 * layouts, programs, identity and treatment of MIDI. Most tests use a fixture that builds a new
 * processor for each of them, so a changed parameter or layout doesn't reach the next test. Tables
 * drive the parameter and layout tests, with one trace message per row to identify a failure. The
 * last test goes through createPluginFilter instead and checks the type and name of what it
 * returns.
 */
#include "engine/SorvelAudioProcessor.h"
#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Member order matters: JUCE is initialised before the processor is built and, since members are
// destroyed in reverse, shut down only after the processor is gone.
class Processor : public testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    SorvelAudioProcessor processor;
};

struct ExpectedParameter
{
    const char* id;
    const char* name;
    float start;
    float end;
    // Zero degrees as a fraction of the range: (0 + 180) / 360 = 0.5 for the azimuth, (0 + 90) /
    // 180 = 0.5 for the elevation and 0 / 180 = 0 for the width.
    float defaultNormalised;
};

const ExpectedParameter expectedParameters[] = {
    { "azimuth", "Azimuth", -180.0f, 180.0f, 0.5f },
    { "elevation", "Elevation", -90.0f, 90.0f, 0.5f },
    { "width", "Width", 0.0f, 180.0f, 0.0f },
};

TEST_F (Processor, HasTheThreeDirectionParametersInOrder)
{
    const auto& parameters = processor.getParameters();
    // The loop indexes three entries, so a different count has to end the test here.
    ASSERT_EQ (parameters.size(), 3);

    for (int i = 0; i < 3; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);
        auto* parameter = dynamic_cast<juce::AudioParameterFloat*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        // Finding the same object by position and by ID ties each ID to its place in the list;
        // reordering the parameters fails here.
        EXPECT_EQ (parameter, processor.parameters.getParameter (expected.id));
        EXPECT_EQ (parameter->getParameterID(), expected.id);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_EQ (parameter->getLabel(), "deg");
        EXPECT_EQ (parameter->range.start, expected.start);
        EXPECT_EQ (parameter->range.end, expected.end);
        EXPECT_EQ (parameter->range.interval, 0.5f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        EXPECT_FALSE (parameter->range.symmetricSkew);
        // AudioParameterFloat overrides these two getters as private, so they are called through
        // the base class, where they are public. They return the 0 to 1 value, while get() below
        // returns degrees.
        const juce::AudioProcessorParameter& normalised = *parameter;
        EXPECT_EQ (normalised.getDefaultValue(), expected.defaultNormalised);
        EXPECT_EQ (normalised.getValue(), expected.defaultNormalised);
        EXPECT_EQ (parameter->get(), 0.0f);
        EXPECT_EQ (processor.parameters.getRawParameterValue (expected.id)->load(), 0.0f);
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        // The parameter reports itself as continuous even though its values snap to steps of 0.5.
        EXPECT_FALSE (parameter->isDiscrete());
    }
}

// A requested value goes to the nearest step counted from the start of the range. For an azimuth
// of -179.74 that is 0.26 / 0.5 = 0.52 steps above -180, which rounds to 1 and gives -179.5; a
// width of 0.24 is 0.48 steps and falls back to 0.
struct StepCase
{
    const char* id;
    float requested;
    float stored;
    const char* text;
};

// Values snap to the 0.5 degree grid and stay inside the range; text shows one decimal place.
const StepCase stepCases[] = {
    { "azimuth", 12.3f, 12.5f, "12.5" },    { "azimuth", -179.74f, -179.5f, "-179.5" },
    { "azimuth", 400.0f, 180.0f, "180.0" }, { "elevation", -0.2f, 0.0f, "0.0" },
    { "elevation", 44.9f, 45.0f, "45.0" },  { "elevation", -91.0f, -90.0f, "-90.0" },
    { "width", 0.24f, 0.0f, "0.0" },        { "width", 179.76f, 180.0f, "180.0" },
    { "width", -5.0f, 0.0f, "0.0" },
};

TEST_F (Processor, ParametersMoveInHalfDegreeSteps)
{
    for (const auto& c : stepCases)
    {
        SCOPED_TRACE (testing::Message() << c.id << " set to " << c.requested);
        auto* parameter = processor.parameters.getParameter (c.id);
        // The setter takes a value from 0 to 1, so degrees are converted first. The conversion
        // also limits them to the range: an azimuth of 400 becomes 180, which is 1.0.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (c.requested));
        EXPECT_EQ (processor.parameters.getRawParameterValue (c.id)->load(), c.stored);
        // The text also checks the sign of zero: -0.2 must show as 0.0 and not -0.0, which the
        // numeric comparison above can't tell apart.
        EXPECT_EQ (parameter->getCurrentValueAsText(), c.text);
        // Closes the loop from text to normalised value to degrees, so typing the displayed text
        // back in gives the stored value again.
        EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValueForText (c.text)), c.stored);
    }
}

// The expected answer for one pair of buses; accepted applies both to asking about the layout and
// to setting it.
struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool accepted;
};

TEST_F (Processor, AcceptsMonoOrStereoInAndFirstOrderOutOnly)
{
    using Set = juce::AudioChannelSet;
    // The channel type decides, not just the count. One discrete channel is refused where mono is
    // accepted, and four discrete or quadraphonic outputs are refused although they have as many
    // channels as first-order ambisonics.
    const LayoutCase cases[] = {
        { "mono in", Set::mono(), Set::ambisonic (1), true },
        { "stereo in", Set::stereo(), Set::ambisonic (1), true },
        { "disabled input", Set::disabled(), Set::ambisonic (1), false },
        { "one discrete input", Set::discreteChannels (1), Set::ambisonic (1), false },
        { "two discrete inputs", Set::discreteChannels (2), Set::ambisonic (1), false },
        { "LCR input", Set::createLCR(), Set::ambisonic (1), false },
        { "5.1 input", Set::create5point1(), Set::ambisonic (1), false },
        { "first-order input", Set::ambisonic (1), Set::ambisonic (1), false },
        { "stereo output", Set::stereo(), Set::stereo(), false },
        { "four discrete outputs", Set::stereo(), Set::discreteChannels (4), false },
        { "quadraphonic output", Set::stereo(), Set::quadraphonic(), false },
        { "zeroth-order output", Set::stereo(), Set::ambisonic (0), false },
        { "second-order output", Set::stereo(), Set::ambisonic (2), false },
        { "disabled output", Set::stereo(), Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted);
        // The check above only asks, while this call applies the layout if it is accepted.
        EXPECT_EQ (processor.setBusesLayout (layout), c.accepted);
        // A refused layout must leave the current one in place, which is stereo in and four
        // channels out at the start of each pass.
        EXPECT_EQ (processor.getTotalNumInputChannels(), c.accepted ? c.input.size() : 2);
        EXPECT_EQ (processor.getTotalNumOutputChannels(), 4);
        // Goes back to stereo for the next row. Without this, a refused row placed after the mono
        // one would find 1 input channel instead of the 2 expected above.
        EXPECT_TRUE (harness::useInputChannels (processor, 2));
    }
}

TEST_F (Processor, DeclaresAStereoInputAndAFirstOrderOutput)
{
    // The bus pointers are dereferenced below, so both counts must be right before going on.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    const auto* input = processor.getBus (true, 0);
    const auto* output = processor.getBus (false, 0);
    EXPECT_EQ (input->getName(), "Stereo Input");
    EXPECT_EQ (input->getDefaultLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (input->isEnabledByDefault());
    EXPECT_EQ (output->getName(), "1st Order Output");
    EXPECT_EQ (output->getDefaultLayout(), juce::AudioChannelSet::ambisonic (1));
    EXPECT_TRUE (output->isEnabledByDefault());
    EXPECT_EQ (processor.getTotalNumInputChannels(), 2);
    EXPECT_EQ (processor.getTotalNumOutputChannels(), 4);
    EXPECT_FALSE (processor.canAddBus (true));
    EXPECT_FALSE (processor.canAddBus (false));
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
}

TEST_F (Processor, OffersOneUnnamedProgram)
{
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    // An index beyond the single program must be tolerated and answered like index 0.
    EXPECT_EQ (processor.getProgramName (7), "");

    // Renaming the program and selecting index 3 must both be ignored: the index, name and count
    // read the same afterwards.
    processor.changeProgramName (0, "Front");
    processor.setCurrentProgram (0);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "");
    EXPECT_EQ (processor.getNumPrograms(), 1);
}

TEST_F (Processor, IdentityTailAndMidi)
{
    EXPECT_EQ (processor.getName(), "Halvane");
    // A tail of zero tells the host that no sound follows once the input ends.
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
}

TEST_F (Processor, LeavesTheMidiBufferAlone)
{
    juce::MidiBuffer midi;
    // Both events lie inside the 16-sample block, at samples 3 and 10, and differ in type and
    // channel.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 3);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 7, 64), 10);
    // A copy taken before processing, since processBlock receives the buffer by reference and
    // could change it.
    const juce::MidiBuffer before (midi);

    processor.prepareToPlay (48000.0, 16);
    harness::setParameters (processor, { 45, 0, 0 });
    // The block is processed in place, so it needs the four output channels and not just the two
    // input ones.
    juce::AudioBuffer<float> block (4, 16);
    block.clear();
    processor.processBlock (block, midi);

    // The iterator below advances in step with the loop and would run past its end if events had
    // been added.
    ASSERT_EQ (midi.getNumEvents(), before.getNumEvents());
    auto expected = before.begin();

    for (const auto event : midi)
    {
        const auto original = *expected++;
        EXPECT_EQ (event.samplePosition, original.samplePosition);
        EXPECT_EQ (event.getMessage().getDescription(), original.getMessage().getDescription());
    }
}

// Doesn't use the fixture, so it initialises JUCE itself, declared first so that it outlives the
// created processor.
TEST (PluginEntryPoint, CreatesAHalvaneProcessor)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    // The factory hands over a raw pointer that the caller must delete; the unique_ptr takes care
    // of that even when an assertion returns early.
    const std::unique_ptr<juce::AudioProcessor> created (createPluginFilter());
    // The cast gives null both for a null result and for another processor type, so either one
    // stops the test before created is dereferenced.
    ASSERT_NE (dynamic_cast<SorvelAudioProcessor*> (created.get()), nullptr);
    EXPECT_EQ (created->getName(), "Halvane");
}
} // namespace
