// The built Halvane.vst3, loaded by halvane_test_host through JUCE's own VST3 hosting in
// another process: what a host sees of it, and what it renders.

#include "FirstOrderReference.h"
#include "HostProcess.h"

#include "engine/SorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <utility>

namespace
{
const std::string hostPath = HALVANE_TEST_HOST_PATH;
const std::string bundlePath = HALVANE_VST3_BUNDLE_PATH;

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int outputChannels = 4;

// A direction and width in degrees, with the normalised values a host sends for them.
struct Direction
{
    double azimuth, elevation, width;

    float normalisedAzimuth() const { return (float) ((azimuth + 180.0) / 360.0); }
    float normalisedElevation() const { return (float) ((elevation + 90.0) / 180.0); }
    float normalisedWidth() const { return (float) (width / 180.0); }
};

struct StereoBlock
{
    std::vector<float> left, right;
};

// Two unrelated waveforms that reach full scale, so the left and right gains can be told apart.
StereoBlock testSignal (int frames, int offset)
{
    StereoBlock block { std::vector<float> ((size_t) frames), std::vector<float> ((size_t) frames) };

    for (int k = 0; k < frames; ++k)
    {
        const double t = (double) (k + offset);
        block.left[(size_t) k] = (float) std::sin (0.05 * t);
        block.right[(size_t) k] = (float) (std::fmod (t * 0.013, 2.0) - 1.0);
    }

    return block;
}

std::string number (float value)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.9g", (double) value);
    return text;
}

// A host's saved state from JUCE's VST3 hosting: XML of the host's own in JUCE's binary wrapper,
// holding the plug-in's component state in base64, which is the plug-in's own blob followed by
// data of JUCE's plug-in client.
struct HostedState
{
    std::unique_ptr<juce::XmlElement> host;
    juce::MemoryBlock component;

    static HostedState read (const juce::File& file)
    {
        HostedState state;
        juce::MemoryBlock saved;

        if (file.loadFileAsData (saved))
            state.host = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());

        if (auto* component = state.host != nullptr ? state.host->getChildByName ("IComponent") : nullptr)
            state.component.fromBase64Encoding (component->getAllSubText());

        return state;
    }

    std::unique_ptr<juce::XmlElement> plugin() const
    {
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    }

    // Puts the plug-in's blob of the given XML in place of its own, keeping the client's data behind it.
    bool writeWithPlugin (const juce::XmlElement& pluginXml, const juce::File& file) const
    {
        const auto* bytes = static_cast<const char*> (component.getData());
        const auto pluginBlobSize = 9 + (size_t) juce::ByteOrder::littleEndianInt (bytes + 4);
        juce::MemoryBlock replaced;
        juce::AudioProcessor::copyXmlToBinary (pluginXml, replaced);
        replaced.append (bytes + pluginBlobSize, component.getSize() - pluginBlobSize);

        juce::XmlElement edited (*host);
        edited.getChildByName ("IComponent")->deleteAllTextElements();
        edited.getChildByName ("IComponent")->addTextElement (replaced.toBase64Encoding());
        juce::MemoryBlock saved;
        juce::AudioProcessor::copyXmlToBinary (edited, saved);
        return file.replaceWithData (saved.getData(), saved.getSize());
    }
};

class HostedHalvane : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (host.startError(), "");
        ASSERT_TRUE (folder.createDirectory());
    }

    void TearDown() override { folder.deleteRecursively(); }

    void expectOk (const HostProcess::Reply& reply) { EXPECT_TRUE (reply.ok) << reply.error; }

    void setDirection (HostProcess& target, const Direction& direction)
    {
        expectOk (target.send ("set Azimuth " + number (direction.normalisedAzimuth())));
        expectOk (target.send ("set Elevation " + number (direction.normalisedElevation())));
        expectOk (target.send ("set Width " + number (direction.normalisedWidth())));
    }

    // The four output channels, one after the other.
    std::vector<float> render (HostProcess& target, const StereoBlock& input)
    {
        const auto inputFile = folder.getChildFile ("input.raw");
        const auto outputFile = folder.getChildFile ("output.raw");
        inputFile.deleteFile();
        outputFile.deleteFile();
        {
            juce::FileOutputStream samples (inputFile);
            samples.write (input.left.data(), input.left.size() * sizeof (float));
            samples.write (input.right.data(), input.right.size() * sizeof (float));
        }

        const auto reply = target.send ("render " + inputFile.getFullPathName().toStdString() + " "
                                        + outputFile.getFullPathName().toStdString());
        expectOk (reply);

        juce::MemoryBlock output;
        outputFile.loadFileAsData (output);
        const auto* first = static_cast<const float*> (output.getData());
        return { first, first + output.getSize() / sizeof (float) };
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    HostProcess host { hostPath, bundlePath };
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halvane-hosts-" + juce::Uuid().toString());
};

TEST_F (HostedHalvane, ShowsItsIdentityAsTheBuildDeclaresIt)
{
    const auto info = host.send ("info");
    ASSERT_TRUE (info.ok) << info.error;

    EXPECT_EQ (info.find ("name"), std::vector<std::string> { "Halvane" });
    EXPECT_EQ (info.find ("vendor"), std::vector<std::string> { "Brevik Plugins" });
    EXPECT_EQ (info.find ("version"), std::vector<std::string> { "1.3.0" });
    EXPECT_EQ (info.find ("category"), std::vector<std::string> { "Spatial|Fx|Ambisonics" });
}

TEST_F (HostedHalvane, ShowsAStereoInputAndAFirstOrderAmbisonicOutput)
{
    const auto info = host.send ("info");
    ASSERT_TRUE (info.ok) << info.error;

    // direction, index, name, channels, layout
    const std::vector<std::vector<std::string>> expected {
        { "input", "0", "Stereo Input", "2", juce::AudioChannelSet::stereo().getDescription().toStdString() },
        { "output", "0", "1st Order Output", "4", juce::AudioChannelSet::ambisonic (1).getDescription().toStdString() },
    };
    EXPECT_EQ (info.every ("bus"), expected);
}

TEST_F (HostedHalvane, ShowsTheThreeDirectionParameters)
{
    const auto info = host.send ("info");
    ASSERT_TRUE (info.ok) << info.error;

    // index, name, label, normalised default, text at 0 and at 1. JUCE's VST3 client adds the
    // bypass switch that VST3 hosts expect of an effect.
    const std::vector<std::vector<std::string>> expected {
        { "0", "Azimuth", "deg", "0.5", "-180.0", "180.0" },
        { "1", "Elevation", "deg", "0.5", "-90.0", "90.0" },
        { "2", "Width", "deg", "0", "0.0", "180.0" },
        { "3", "Bypass", "", "0", "Off", "On" },
    };
    EXPECT_EQ (info.every ("parameter"), expected);
}

TEST_F (HostedHalvane, ParametersAreSetAndReadByIndexOrName)
{
    expectOk (host.send ("set 0 0.75"));
    expectOk (host.send ("set Width 0.25"));

    EXPECT_EQ (host.send ("get Azimuth").find ("value"), (std::vector<std::string> { "0.75", "90.0" }));
    EXPECT_EQ (host.send ("get 2").find ("value"), (std::vector<std::string> { "0.25", "45.0" }));
    EXPECT_EQ (host.send ("get 1").find ("value"), (std::vector<std::string> { "0.5", "0.0" }));
}

TEST_F (HostedHalvane, HeldBlocksCarryTheEncodedSourcesOfEveryDirection)
{
    const Direction directions[] = {
        { 0.0, 0.0, 0.0 },   { 90.0, 0.0, 0.0 },      { -45.0, 30.0, 60.0 },  { 135.0, -30.0, 90.0 },
        { 0.0, 0.0, 180.0 }, { 180.0, -90.0, 180.0 }, { -180.0, 90.0, 10.0 }, { 17.5, 62.5, 33.5 },
    };

    expectOk (host.send ("prepare 48000 " + std::to_string (blockSize)));

    for (const auto& direction : directions)
    {
        SCOPED_TRACE (testing::Message() << "azimuth " << direction.azimuth << ", elevation " << direction.elevation
                                         << ", width " << direction.width);
        setDirection (host, direction);
        render (host, testSignal (blockSize, 0)); // ramps to the new direction

        const auto input = testSignal (blockSize, blockSize);
        const auto output = render (host, input);
        ASSERT_EQ (output.size(), (size_t) (outputChannels * blockSize));

        const auto left = firstOrderGains (direction.azimuth + direction.width / 2, direction.elevation);
        const auto right = firstOrderGains (direction.azimuth - direction.width / 2, direction.elevation);

        for (int channel = 0; channel < outputChannels; ++channel)
        {
            for (int k = 0; k < blockSize; ++k)
            {
                const double expected = 0.5
                                        * (left[(size_t) channel] * input.left[(size_t) k]
                                           + right[(size_t) channel] * input.right[(size_t) k]);
                ASSERT_NEAR (output[(size_t) (channel * blockSize + k)], expected, 1e-6)
                    << "channel " << channel << ", sample " << k;
            }
        }
    }
}

// Everything a host adds on the way (bus mapping, parameter queues, the wrapper's conversions)
// must leave the samples exactly as the processor makes them in-process.
TEST_F (HostedHalvane, RendersBitForBitWhatTheProcessorRendersInProcess)
{
    struct Step
    {
        Direction direction;
        int frames;
    };

    // From the first block's ramp away from straight ahead, through held and ramped blocks of
    // several sizes, one of them empty.
    const Step steps[] = {
        { { 90.0, 0.0, 60.0 }, blockSize },    { { 90.0, 0.0, 60.0 }, blockSize }, { { 90.0, 30.0, 60.0 }, 100 },
        { { 90.0, 30.0, 60.0 }, blockSize },   { { -120.5, -45.0, 0.0 }, 1 },      { { -120.5, -45.0, 0.0 }, 37 },
        { { 179.5, 89.5, 180.0 }, blockSize }, { { 0.0, 0.0, 0.0 }, 0 },           { { 0.0, 0.0, 0.0 }, blockSize },
        { { 45.0, 10.0, 20.0 }, blockSize },
    };

    SorvelAudioProcessor processor;
    processor.prepareToPlay (sampleRate, blockSize);
    expectOk (host.send ("prepare 48000 " + std::to_string (blockSize)));

    const auto& parameters = processor.getParameters();
    juce::AudioBuffer<float> buffer (outputChannels, blockSize);
    juce::MidiBuffer midi;
    int offset = 0;

    for (size_t index = 0; index < std::size (steps); ++index)
    {
        SCOPED_TRACE (testing::Message() << "block " << index);
        const auto& step = steps[index];
        setDirection (host, step.direction);
        parameters[0]->setValueNotifyingHost (step.direction.normalisedAzimuth());
        parameters[1]->setValueNotifyingHost (step.direction.normalisedElevation());
        parameters[2]->setValueNotifyingHost (step.direction.normalisedWidth());

        const auto input = testSignal (step.frames, offset);
        offset += step.frames;
        const auto hosted = render (host, input);

        buffer.setSize (outputChannels, step.frames, false, false, true);
        buffer.clear();
        buffer.copyFrom (0, 0, input.left.data(), step.frames);
        buffer.copyFrom (1, 0, input.right.data(), step.frames);
        processor.processBlock (buffer, midi);

        ASSERT_EQ (hosted.size(), (size_t) (outputChannels * step.frames));

        for (int channel = 0; channel < outputChannels; ++channel)
            for (int k = 0; k < step.frames; ++k)
                ASSERT_EQ (hosted[(size_t) (channel * step.frames + k)], buffer.getSample (channel, k))
                    << "channel " << channel << ", sample " << k;
    }
}

TEST_F (HostedHalvane, SavedStateLoadsIntoAnInstanceInAnotherProcess)
{
    const auto stateFile = folder.getChildFile ("state.bin").getFullPathName().toStdString();
    const auto saved = host.send ("savestate " + stateFile);
    ASSERT_TRUE (saved.ok) << saved.error;
    EXPECT_EQ (saved.find ("bytes"), std::vector<std::string> { std::to_string (juce::File (stateFile).getSize()) });

    HostProcess other { hostPath, bundlePath };
    ASSERT_EQ (other.startError(), "");
    expectOk (other.send ("loadstate " + stateFile));
    EXPECT_FALSE (other.send ("loadstate " + stateFile + ".missing").ok);
}

TEST_F (HostedHalvane, AFreshInstanceInAnotherProcessRestoresParametersOverlayAndColour)
{
    const Direction direction { -45.0, 30.0, 60.0 };
    setDirection (host, direction);
    const auto savedFile = folder.getChildFile ("saved.bin");
    expectOk (host.send ("savestate " + savedFile.getFullPathName().toStdString()));

    // No host command reaches the overlay or the marker colour, so they go into the saved blob as
    // an editor would leave them there, the colour typed in upper case and the width unrounded.
    const auto saved = HostedState::read (savedFile);
    auto plugin = saved.plugin();
    ASSERT_NE (plugin, nullptr);
    plugin->setAttribute ("overlayScreenPosX", 300);
    plugin->setAttribute ("overlayScreenPosY", 200);
    plugin->setAttribute ("overlayWidth", "640.9");
    plugin->setAttribute ("overlayHeight", 480);
    plugin->setAttribute ("overlayOpen", 1);
    plugin->setAttribute ("hasCustomColour", 1);
    plugin->setAttribute ("customOverlayColour", "FF8800FF");
    const auto editedFile = folder.getChildFile ("edited.bin");
    ASSERT_TRUE (saved.writeWithPlugin (*plugin, editedFile));

    // The fresh instance joins this host's link, whose greeting hands it the shared overlay. Restored
    // before that greeting arrives, its overlay would be overwritten by it, as the link intends: so
    // the hub's overlay is made to differ from a fresh instance's, and the restore waits until the
    // fresh instance shows it.
    plugin->setAttribute ("overlayScreenPosX", 11);
    const auto hubFile = folder.getChildFile ("hub.bin");
    ASSERT_TRUE (saved.writeWithPlugin (*plugin, hubFile));
    expectOk (host.send ("loadstate " + hubFile.getFullPathName().toStdString()));

    HostProcess fresh { hostPath, bundlePath };
    ASSERT_EQ (fresh.startError(), "");
    const auto probeFile = folder.getChildFile ("probe.bin");
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    auto greeted = false;

    while (! greeted && juce::Time::getMillisecondCounter() < deadline)
    {
        expectOk (fresh.send ("savestate " + probeFile.getFullPathName().toStdString()));
        const auto probed = HostedState::read (probeFile).plugin();
        greeted = probed != nullptr && probed->getStringAttribute ("overlayScreenPosX") == "11";
    }

    ASSERT_TRUE (greeted) << "the fresh instance never had the hub's greeting";
    expectOk (fresh.send ("loadstate " + editedFile.getFullPathName().toStdString()));

    EXPECT_EQ (fresh.send ("get Azimuth").find ("value"),
               (std::vector<std::string> { number (direction.normalisedAzimuth()), "-45.0" }));
    EXPECT_EQ (fresh.send ("get Elevation").find ("value"),
               (std::vector<std::string> { number (direction.normalisedElevation()), "30.0" }));
    EXPECT_EQ (fresh.send ("get Width").find ("value"),
               (std::vector<std::string> { number (direction.normalisedWidth()), "60.0" }));

    // What the restored instance saves shows what its restore made of the overlay and the colour.
    const auto resavedFile = folder.getChildFile ("resaved.bin");
    expectOk (fresh.send ("savestate " + resavedFile.getFullPathName().toStdString()));
    const auto restored = HostedState::read (resavedFile).plugin();
    ASSERT_NE (restored, nullptr);

    const std::pair<const char*, const char*> expected[] = {
        { "overlayScreenPosX", "300" },
        { "overlayScreenPosY", "200" },
        { "overlayWidth", "640" },
        { "overlayHeight", "480" },
        { "overlayOpen", "1" },
        { "hasCustomColour", "1" },
        { "customOverlayColour", "ff8800ff" },
        { "isFirstLoad", "0" },
    };

    for (const auto& [name, value] : expected)
        EXPECT_EQ (restored->getStringAttribute (name), juce::String (value)) << name;
}

TEST_F (HostedHalvane, RefusesBadCommandsAndKeepsRunning)
{
    const char* badCommands[] = {
        "bogus",           "set Nothing 0.5",    "set 7 0.5",
        "set Azimuth 1.5", "set Azimuth half",   "get",
        "prepare 0 256",   "prepare 48000 12.5", "render /nonexistent/in.raw /nonexistent/out.raw",
        "pump soon",
    };

    for (const auto* command : badCommands)
        EXPECT_FALSE (host.send (command).ok) << command;

    const auto before = std::chrono::steady_clock::now();
    expectOk (host.send ("pump 50"));
    EXPECT_GE (std::chrono::steady_clock::now() - before, std::chrono::milliseconds (50));
    EXPECT_EQ (host.send ("get 0").find ("value"), (std::vector<std::string> { "0.5", "0.0" }));
}
} // namespace
