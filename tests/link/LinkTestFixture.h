#pragma once

#include "LinkTestSupport.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace LinkTesting
{
class GestureCounter : public juce::AudioProcessorListener
{
public:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + juce::String (index));
    }

    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + juce::String (index));
    }

    juce::StringArray events;
};

class LinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (isLinkPortFree()) << "Port " << linkPort
                                       << " on 127.0.0.1 is held by another program; the link tests need it free.";
    }

    void TearDown() override
    {
        instances.clear();
        pumpFor (50);
    }

    SorvelAudioProcessor& addInstance()
    {
        instances.push_back (std::make_unique<SorvelAudioProcessor>());
        return *instances.back();
    }

    // Lists fill in order of arrival, which differs between instances: compare them as sets.
    bool everyListIs (juce::StringArray ids, const Watched& watched = {})
    {
        ids.sort (false);
        return pumpUntil (watched,
                          [&]
                          {
                              for (auto& instance : instances)
                              {
                                  auto listed = sourceIds (*instance);
                                  listed.sort (false);

                                  if (listed != ids || (int) instance->sourceCount.getValue() != ids.size())
                                      return false;
                              }

                              return true;
                          });
    }

    // The list entry with the id, or an empty record while there is none.
    static const SourceProperties& entryFor (const SorvelAudioProcessor& processor, const juce::String& id)
    {
        static const SourceProperties none;
        const auto* entry = LinkedInstanceTools::entryFor (processor, id);
        return entry != nullptr ? *entry : none;
    }

    // A hub and a member, both with each other in their lists.
    void startHubAndMember()
    {
        hub = &addInstance();
        member = &addInstance();
        EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId() }));
    }

    // A test peer on the link that has announced itself with the given id.
    std::unique_ptr<FramedSocket> joinPeer (const juce::String& id)
    {
        auto peer = std::make_unique<FramedSocket>();
        EXPECT_TRUE (peer->connect());
        peer->send ("NewConnection " + id);
        EXPECT_TRUE (pumpUntil (Watched { { peer.get() } },
                                [&] { return ! peer->withKeyword ("NewConnection " + id).empty(); }));
        return peer;
    }

    // Sends a record about a peer through the hub and waits until every instance holds it and
    // the hub's relay has reached every watched socket still connected. The hub passes messages
    // on in the order it handles them, so by then everything it sent before has been handled
    // everywhere: an absence check after it proves something, however fast or slow the machine.
    bool passMarker (FramedSocket& peer, const juce::String& peerId, const Watched& watched)
    {
        const auto name = "marker" + juce::String (++markers);
        const auto record = "SourceProperties " + peerId + " " + peerId + " 0 0 0 TrackName " + name + " TrackColour 0";
        peer.send (record);
        return pumpUntil (watched,
                          [&]
                          {
                              for (auto& instance : instances)
                                  if (entryFor (*instance, peerId).trackName.toString() != name)
                                      return false;

                              for (auto* socket : watched.sockets)
                                  if (socket->isConnected() && socket->withKeyword (record).empty())
                                      return false;

                              return true;
                          });
    }

    // Moves the member's width to a value of its own. Its message follows everything the member
    // sent before on its connection, so once the hub's entry has it, the hub has handled all that.
    bool passMarkerFromMember (const Watched& watched)
    {
        const auto width = 100.0f + 0.5f * (float) ++markers;
        setDegrees (*member, ParameterIds::width, width);
        return pumpUntil (watched,
                          [&] { return (double) entryFor (*hub, member->getInstanceId()).width.getValue() == width; });
    }

    std::vector<std::unique_ptr<SorvelAudioProcessor>> instances;
    int markers = 0;
    SorvelAudioProcessor* hub = nullptr;
    SorvelAudioProcessor* member = nullptr;
};
} // namespace LinkTesting
