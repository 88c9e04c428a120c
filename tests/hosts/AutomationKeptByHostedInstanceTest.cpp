// The built bundle in halvane_test_host: automation reaches the instance on the audio thread, and
// the host reports the track's properties right after it. The instance must keep the automated
// azimuth, announce it with the new track name, and never hand an older azimuth back to the host.
// A peer of the test's own on the link reads what the instance announces.

#include "HostProcess.h"

#include "tests/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace LinkTesting;

namespace
{
const std::string hostPath = HALVANE_TEST_HOST_PATH;
const std::string bundlePath = HALVANE_VST3_BUNDLE_PATH;

constexpr int blockSize = 64;

std::string normalisedAzimuth (float degrees) { return std::to_string ((degrees + 180.0f) / 360.0f); }

class AutomationKeptByHostedInstance : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ (host.startError(), "");
        ASSERT_TRUE (folder.createDirectory());

        // One silent stereo block to render.
        juce::FileOutputStream samples (input);
        const std::vector<float> silence (2 * blockSize, 0.0f);
        samples.write (silence.data(), silence.size() * sizeof (float));
    }

    void TearDown() override { folder.deleteRecursively(); }

    bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = 10000)
    {
        return pumpUntil (Watched { { &peer } }, condition, timeoutMilliseconds);
    }

    // The hosted instance is the hub: it names itself in the first message of its greeting, and
    // its own list entry exists once its own announcement has come round.
    juce::String joinAsPeer()
    {
        if (! waitFor ([&] { return peer.connect(); }))
            return {};

        peer.send ("NewConnection peer");

        if (! waitFor ([&] { return ! peer.withKeyword ("Overlay").empty(); }))
            return {};

        const auto hubId = juce::StringArray::fromTokens (peer.withKeyword ("Overlay").front(), " ", {})[1];
        return waitFor ([&] { return ! peer.withKeyword ("NewConnection " + hubId).empty(); }) ? hubId : juce::String();
    }

    void expectOk (const HostProcess::Reply& reply) { EXPECT_TRUE (reply.ok) << reply.error; }

    std::string azimuthText()
    {
        const auto value = host.send ("get Azimuth").find ("value");
        return value.size() == 2 ? value[1] : std::string();
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    HostProcess host { hostPath, bundlePath };
    FramedSocket peer;
    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halvane-automation-" + juce::Uuid().toString());
    juce::File input = folder.getChildFile ("input.raw"), output = folder.getChildFile ("output.raw");
};

TEST_F (AutomationKeptByHostedInstance, TrackPropertiesRightAfterAutomationKeepTheAutomatedAzimuth)
{
    const auto id = joinAsPeer();
    ASSERT_TRUE (id.isNotEmpty()) << "the hosted instance did not greet the peer";
    expectOk (host.send ("prepare 48000 " + std::to_string (blockSize)));

    // Each round is one chance for the report to come before the instance's message thread has
    // caught up with the automation.
    for (int round = 1; round <= 5; ++round)
    {
        const float degrees = 20.0f * (float) round;
        const auto name = "Track" + juce::String (round);
        SCOPED_TRACE (name);

        // The automated value reaches the instance with the next block, on the audio thread.
        expectOk (host.send ("set Azimuth " + normalisedAzimuth (degrees)));
        expectOk (host.send ("render " + input.getFullPathName().toStdString() + " "
                             + output.getFullPathName().toStdString()));
        expectOk (host.send ("track " + name.toStdString() + " ff00ff00"));

        const auto withName = [&]
        {
            std::vector<juce::String> found;

            for (const auto& message : peer.withKeyword ("SourceProperties " + id + " " + id))
                if (message.contains (" TrackName " + name + " TrackColour "))
                    found.push_back (message);

            return found;
        };
        ASSERT_TRUE (waitFor ([&] { return ! withName().empty(); })) << "the track's report was not announced";

        for (const auto& message : withName())
            EXPECT_TRUE (
                message.startsWith ("SourceProperties " + id + " " + id + " " + juce::String (degrees, 1) + " "))
                << message.toStdString();

        // Long enough for any edit of the instance's own to have come back through the host.
        expectOk (host.send ("pump 200"));
        EXPECT_EQ (azimuthText(), juce::String (degrees, 1).toStdString());
    }
}
} // namespace
