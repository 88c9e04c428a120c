// The instance's own source as track and colour changes announce it: automation that arrived a
// moment earlier off the message thread is kept, and the marker colour follows its rule.

#include "LinkTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace LinkTesting;

namespace
{
// Every value the host is told of for one parameter, gestures included.
class ParameterValueRecorder : public juce::AudioProcessorListener
{
public:
    explicit ParameterValueRecorder (int parameterIndexToWatch) : parameterIndex (parameterIndexToWatch) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == parameterIndex)
            values.push_back (value);
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    int parameterIndex;
    std::vector<float> values;
};

juce::AudioProcessor::TrackProperties track (const juce::String& name, juce::uint32 argb)
{
    juce::AudioProcessor::TrackProperties properties;
    properties.name = name;
    properties.colour = juce::Colour (argb);
    return properties;
}

struct OwnSourceCaller
{
    const char* name;
    std::function<void (SorvelAudioProcessor&)> call;
};

const OwnSourceCaller ownSourceCallers[] = {
    { "updateTrackProperties",
      [] (SorvelAudioProcessor& p) { p.updateTrackProperties (track ("Strings", 0xff00ff00)); } },
    { "setMarkerColour", [] (SorvelAudioProcessor& p) { p.setMarkerColour (juce::Colour (0xff336699)); } },
    { "resetMarkerColour", [] (SorvelAudioProcessor& p) { p.resetMarkerColour(); } },
};

// A parameter tree tells its listener of the first value each parameter is given, even an unchanged
// one, so the first time anything sets an instance's parameters (its own calls, or the greeting of
// the next instance to join) it announces its source once per parameter. Getting that done before
// a test starts keeps those announcements out of what the test counts.
void announceOwnSourceOnce (SorvelAudioProcessor& instance, SorvelAudioProcessor& hub)
{
    for (const auto* id : ParameterIds::all)
    {
        auto* parameter = instance.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->getValue());
    }

    EXPECT_TRUE (LinkedInstanceTools::pumpUntil (
        [&]
        {
            const auto* entry = LinkedInstanceTools::entryFor (hub, instance.getInstanceId());
            return entry != nullptr && ! entry->azimuth.getValue().isVoid() && ! entry->elevation.getValue().isVoid()
                   && ! entry->width.getValue().isVoid();
        }));
}
} // namespace

TEST_F (LinkTest, TrackAndColourChangesRightAfterAutomationOffTheMessageThreadKeepIt)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    const auto memberId = member->getInstanceId();
    ASSERT_TRUE (everyListIs ({ hub->getInstanceId(), memberId, "peer" }, watched));
    auto* azimuth = member->parameters.getParameter (ParameterIds::azimuth);
    float degrees = 10.0f;

    for (const auto& caller : ownSourceCallers)
    {
        SCOPED_TRACE (caller.name);

        // Settled: the member has published its azimuth, and the hub has passed it on.
        degrees += 5.0f;
        setDegrees (*member, ParameterIds::azimuth, degrees);
        const auto settled = "SourceProperties " + memberId + " " + memberId + " " + juce::String (degrees, 1) + " ";
        ASSERT_TRUE (pumpUntil (watched, [&] { return ! peer->withKeyword (settled.trimEnd()).empty(); }));

        // Automation moves the azimuth off the message thread; the message thread has not yet had
        // a tick to publish it when the track or colour change comes.
        degrees += 40.0f;
        std::thread automation ([&] { setDegrees (*member, ParameterIds::azimuth, degrees); });
        automation.join();

        ParameterValueRecorder told (azimuth->getParameterIndex());
        member->addListener (&told);
        peer->clearReceived();
        caller.call (*member);
        member->removeListener (&told);

        EXPECT_EQ (member->getParameterValue (ParameterIds::azimuth), degrees);
        EXPECT_EQ ((double) entryFor (*member, memberId).azimuth.getValue(), (double) degrees);

        // Neither an older azimuth nor the current one goes to the host: a host may hold a newer
        // value than the processor has, which an edit with the processor's would undo.
        EXPECT_TRUE (told.values.empty()) << "the host was told azimuth " << told.values.front();

        const auto announced = "SourceProperties " + memberId + " " + memberId + " " + juce::String (degrees, 1) + " ";
        ASSERT_TRUE (pumpUntil (watched, [&] { return ! peer->withKeyword ("SourceProperties " + memberId).empty(); }));
        EXPECT_TRUE (peer->withKeyword ("SourceProperties " + memberId).front().startsWith (announced))
            << peer->withKeyword ("SourceProperties " + memberId).front();

        pumpFor (3 * DeferredParameterChanges::tickMilliseconds);
        EXPECT_EQ (member->getParameterValue (ParameterIds::azimuth), degrees);
    }
}

TEST_F (LinkTest, TrackColourIsShownOnlyWithoutACustomColourAndEveryChangeIsAnnounced)
{
    startHubAndMember();
    announceOwnSourceOnce (*member, *hub);
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    const auto memberId = member->getInstanceId();
    ASSERT_TRUE (everyListIs ({ hub->getInstanceId(), memberId, "peer" }, watched));
    const auto own = [&] { return entryFor (*member, memberId).colour.toString(); };

    // Each call announces the member's own source once, with the name and colour it now has.
    const auto announces = [&] (const juce::String& name, const juce::String& colour)
    {
        const auto expected = " TrackName " + name + " TrackColour " + colour;
        const auto ok = pumpUntil (watched,
                                   [&]
                                   {
                                       const auto sent = peer->withKeyword ("SourceProperties " + memberId);
                                       return ! sent.empty() && sent.back().endsWith (expected);
                                   });
        EXPECT_EQ (peer->withKeyword ("SourceProperties " + memberId).size(), 1u);
        peer->clearReceived();
        return ok;
    };

    // Before the host has reported a track colour, resetting shows the colour 0.
    peer->clearReceived();
    member->resetMarkerColour();
    EXPECT_EQ (member->ownSource.colour.toString(), "0");
    EXPECT_TRUE (announces ("", "0"));

    member->updateTrackProperties (track ("Strings", 0xff00ff00));
    EXPECT_EQ (member->ownSource.colour.toString(), "ff00ff00");
    EXPECT_EQ (own(), "ff00ff00");
    EXPECT_EQ (member->getMarkerColour().getARGB(), 0xff00ff00u);
    EXPECT_TRUE (announces ("Strings", "ff00ff00"));

    member->setMarkerColour (juce::Colour (0x80336699));
    EXPECT_EQ (member->ownSource.colour.toString(), "80336699");
    EXPECT_TRUE (announces ("Strings", "80336699"));

    // With a custom colour the track's new colour is recorded, not shown.
    member->updateTrackProperties (track ("Brass", 0xff0000ff));
    EXPECT_EQ (member->ownSource.colour.toString(), "80336699");
    EXPECT_EQ (own(), "80336699");
    EXPECT_EQ (member->trackColour, 0xff0000ffu);
    EXPECT_EQ (member->getMarkerColour().getARGB(), 0x80336699u);
    EXPECT_TRUE (announces ("Brass", "80336699"));

    // Resetting shows the latest track colour and keeps the custom text stored.
    member->resetMarkerColour();
    EXPECT_EQ (member->ownSource.colour.toString(), "ff0000ff");
    EXPECT_EQ (own(), "ff0000ff");
    EXPECT_FALSE (member->hasCustomMarkerColour());
    EXPECT_EQ (member->parameters.state.getProperty ("customOverlayColour").toString(), "80336699");
    EXPECT_EQ (member->getMarkerColour().getARGB(), 0xff0000ffu);
    EXPECT_TRUE (announces ("Brass", "ff0000ff"));

    // Without a custom colour every track colour is shown.
    member->updateTrackProperties (track ("Brass", 0xffff8800));
    EXPECT_EQ (own(), "ffff8800");
    EXPECT_TRUE (announces ("Brass", "ffff8800"));

    // The other instances hold what was announced.
    EXPECT_TRUE (pumpUntil (watched, [&] { return entryFor (*hub, memberId).colour.toString() == "ffff8800"; }));
    EXPECT_EQ (entryFor (*hub, memberId).trackName.toString(), "Brass");
}
