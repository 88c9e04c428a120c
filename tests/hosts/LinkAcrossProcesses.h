#pragma once

// A fixture for tests of the link between halvane_test_host processes, each hosting a build of
// Halvane.vst3, with a peer in the test's own process that speaks the frame protocol by hand. A
// host process only shows its instance's parameters, so the peer learns who is who from the link
// itself: the id each process announces when it joins, and the hub's whole source list, which the
// hub's greeting spells out to every peer that connects.

#include "HostProcess.h"

#include "link/LinkFrames.h"
#include "tests/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace LinkAcrossProcessesTesting
{
using namespace LinkTesting;

// A build of the test host and of the bundle it hosts; by default the build the test is part of.
struct HostBuild
{
    std::string hostPath = HALVANE_TEST_HOST_PATH;
    std::string bundlePath = HALVANE_VST3_BUNDLE_PATH;
};

// Degrees on the parameters' half-degree grid, so every value travels exactly.
struct Direction
{
    float azimuth, elevation, width;

    // The three numeric fields of a "SourceProperties" that carries this direction.
    juce::String fields() const
    {
        return juce::String (azimuth, 1) + " " + juce::String (elevation, 1) + " " + juce::String (width, 1);
    }
};

struct HostParameter
{
    const char* name;
    float Direction::*degrees;
    float lowest, span;
};

inline const HostParameter hostParameters[] = {
    { "Azimuth", &Direction::azimuth, -180.0f, 360.0f },
    { "Elevation", &Direction::elevation, -90.0f, 180.0f },
    { "Width", &Direction::width, 0.0f, 180.0f },
};

inline juce::StringArray tokensOf (const juce::String& message)
{
    juce::StringArray tokens;
    tokens.addTokens (message, " ", {});
    return tokens;
}

inline juce::String normalisedText (const HostParameter& parameter, const Direction& direction)
{
    char text[32];
    std::snprintf (text,
                   sizeof (text),
                   "%.9g",
                   (double) ((direction.*parameter.degrees - parameter.lowest) / parameter.span));
    return text;
}

// The hub's answer to a peer that connects: its overlay state under its own id, the owner, a
// "NewConnection" for every entry of its source list (twice over), then a "SourceProperties"
// for every entry.
struct Greeting
{
    juce::String hubId;
    std::set<juce::String> ids;
    std::map<juce::String, juce::StringArray> sources; // each entry's "SourceProperties", split
};

// Null until the whole greeting has arrived. The hub writes it in one go, so nothing else can
// come in between.
inline std::optional<Greeting> parseGreeting (const std::vector<juce::String>& messages)
{
    size_t at = 0;

    while (at < messages.size() && tokensOf (messages[at])[0] != "Overlay")
        ++at;

    if (at + 2 >= messages.size() || tokensOf (messages[at + 1])[0] != "OverlayOwner")
        return {};

    Greeting greeting;
    greeting.hubId = tokensOf (messages[at])[1];
    juce::StringArray announced;

    for (at += 2; at < messages.size() && tokensOf (messages[at])[0] == "NewConnection"; ++at)
        announced.add (tokensOf (messages[at])[1]);

    const int entries = announced.size() / 2;

    if (entries == 0 || announced.size() % 2 != 0 || messages.size() < at + (size_t) entries)
        return {};

    for (int k = 0; k < entries; ++k, ++at)
    {
        const auto tokens = tokensOf (messages[at]);

        // Both passes name the same entries in the same order, and then one record each.
        if (announced[k] != announced[k + entries] || tokens[0] != "SourceProperties" || tokens[1] != greeting.hubId
            || tokens[2] != announced[k])
            return {};

        greeting.ids.insert (announced[k]);
        greeting.sources[announced[k]] = tokens;
    }

    return greeting;
}

// The direction the hub's list holds for an instance, as the greeting's fields; empty when the
// list has no such entry.
inline juce::String listedDirection (const Greeting& greeting, const juce::String& id)
{
    const auto entry = greeting.sources.find (id);

    if (entry == greeting.sources.end())
        return {};

    const auto& tokens = entry->second;
    return tokens[3] + " " + tokens[4] + " " + tokens[5];
}

class LinkAcrossProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (isLinkPortFree()) << "Port " << linkPort
                                       << " on 127.0.0.1 is held by another program; these tests need it free.";
    }

    // A failure shows what the peer saw, with the instances named, since it is usually a race.
    void TearDown() override
    {
        if (! HasFailure())
            return;

        const std::pair<juce::String, const char*> names[] = { { idA, "<A>" },
                                                               { idB, "<B>" },
                                                               { idC, "<C>" },
                                                               { peerId, "<peer>" } };

        for (auto message : peer.received)
        {
            for (const auto& [id, name] : names)
                if (id.isNotEmpty())
                    message = message.replace (id, name);

            std::cerr << "  peer received: " << message << "\n";
        }
    }

    bool waitFor (const std::function<bool()>& condition, int timeoutMilliseconds = 3000)
    {
        return pumpUntil (Watched { { &peer } }, condition, timeoutMilliseconds);
    }

    // The peer announces an id of its own, as an instance does, so that the hub relays what it
    // sends. The port may not be open yet, or no more, while a hub is being elected.
    bool joinPeer()
    {
        return waitFor (
            [&]
            {
                if (! peer.connect())
                    return false;

                peer.send ("NewConnection " + peerId);
                return true;
            });
    }

    // Once a hub dies, the peer goes over to the new hub as the members do.
    bool rejoinPeer()
    {
        return waitFor ([&] { return ! peer.isConnected(); }) && joinPeer();
    }

    bool peerHasSeen (const juce::String& start) const
    {
        for (const auto& message : peer.received)
            if (message.startsWith (start))
                return true;

        return false;
    }

    // What an instance announces about its own source when its parameters change.
    static juce::String ownRecord (const juce::String& id, const Direction& direction)
    {
        return "SourceProperties " + id + " " + id + " " + direction.fields() + " TrackName ";
    }

    // The instance ids named by the messages with this keyword that the peer has received.
    std::set<juce::String> idsSeenIn (const juce::String& keyword) const
    {
        std::set<juce::String> ids;

        for (const auto& message : peer.withKeyword (keyword))
            if (const auto id = tokensOf (message)[1]; id != peerId)
                ids.insert (id);

        return ids;
    }

    // A message of the peer's own that the hub relays back: once it is back, the hub has read
    // and relayed whatever reached it before the peer sent it.
    bool roundTrip()
    {
        const auto marker = "SourceProperties " + peerId + " " + peerId + " 0.0 0.0 0.0 TrackName mark"
                            + juce::String (++roundTrips) + " TrackColour ff000000";
        peer.send (marker);
        return waitFor (
            [&] { return std::find (peer.received.begin(), peer.received.end(), marker) != peer.received.end(); });
    }

    // Every instance the peer has heard of: those announced, and the hub, which names itself
    // in every "Overlay" it sends. The peer may join the first hub before the hub has its own
    // entry, and so before the hub relays its own announcement.
    std::set<juce::String> idsHeardOf() const
    {
        auto ids = idsSeenIn ("NewConnection");
        ids.merge (idsSeenIn ("Overlay"));
        return ids;
    }

    // Starts a host and learns its instance's id from the "NewConnection" that the hub relays
    // when the instance joins. The first host becomes the hub, so the peer joins after it.
    juce::String startHost (std::unique_ptr<HostProcess>& host, const HostBuild& build = {})
    {
        const auto before = idsHeardOf();
        host = std::make_unique<HostProcess> (build.hostPath, build.bundlePath);

        if (! host->startError().empty())
        {
            ADD_FAILURE() << "host did not start: " << host->startError();
            return {};
        }

        if (! peer.isConnected() && ! joinPeer())
        {
            ADD_FAILURE() << "the peer found no hub";
            return {};
        }

        // While JUCE's VST3 hosting reads the bundle it makes a passing instance, which joins the
        // link and leaves it again before the host says "ready": its goodbye is relayed by now.
        if (! roundTrip())
        {
            ADD_FAILURE() << "the hub relays nothing";
            return {};
        }

        std::set<juce::String> joined;
        waitFor (
            [&]
            {
                joined.clear();
                const auto left = idsSeenIn ("RemoveInstance");

                for (const auto& id : idsHeardOf())
                    if (before.count (id) == 0 && left.count (id) == 0)
                        joined.insert (id);

                return ! joined.empty();
            });

        EXPECT_EQ (joined.size(), 1u) << "not one instance joined";
        return joined.empty() ? juce::String() : *joined.begin();
    }

    // A, B and C in that order, so A is the hub, and every one of them in A's list.
    void startThreeHosts (const HostBuild& forA = {}, const HostBuild& forB = {}, const HostBuild& forC = {})
    {
        idA = startHost (a, forA);
        idB = startHost (b, forB);
        idC = startHost (c, forC);
        ASSERT_FALSE (HasFailure());

        const auto greeting = readHubList();
        ASSERT_TRUE (greeting.has_value());
        EXPECT_EQ (greeting->hubId, idA);
        EXPECT_EQ (greeting->ids, (std::set<juce::String> { idA, idB, idC, peerId }));
    }

    // A fresh, silent peer reads the hub's greeting, and so the hub's whole source list, then
    // leaves. It announces nothing, so it is in no list and nobody misses it.
    std::optional<Greeting> readGreeting()
    {
        FramedSocket reader;

        if (! reader.connect())
            return {};

        std::optional<Greeting> greeting;
        pumpUntil (
            Watched { { &reader, &peer } },
            [&]
            {
                greeting = parseGreeting (reader.received);
                return greeting.has_value();
            },
            2000);
        return greeting;
    }

    // The hub builds its greeting from the list that its own client keeps, and that client
    // applies what the hub relays a moment after the hub has relayed it. A greeting built in
    // between would send every instance the list as it was, so first the peer waits for a
    // message of its own to come back through the hub.
    std::optional<Greeting> readHubList()
    {
        if (! roundTrip())
            return {};

        return readGreeting();
    }

    // Every greeting carries the hub's copy of each member's direction, and a member applies it
    // as its own on its message thread some time after the hub sent it: a host's change in
    // between would be undone. A record that the peer sends now reaches the member after every
    // greeting so far, so once the member has announced the record's direction as its own, the
    // greetings are applied and a host may change it.
    bool waitForGreetingsApplied (const juce::String& memberId)
    {
        const Direction mark { 100.0f + 0.5f * (float) ++marks, 1.5f, 2.5f };
        peer.send ("SourceProperties " + peerId + " " + memberId + " " + mark.fields() + " TrackName  TrackColour ");
        return waitFor ([&] { return peerHasSeen (ownRecord (memberId, mark)); });
    }

    // A host's change to a member's parameters, once nothing sent before can undo it.
    void setMemberDirection (HostProcess& host, const juce::String& memberId, const Direction& direction)
    {
        EXPECT_TRUE (waitForGreetingsApplied (memberId)) << "the member did not take the peer's record";
        waitForEditsEchoed (host);
        setDirection (host, direction);
    }

    // A change the instance makes itself reaches JUCE's VST3 hosting as an edit from the
    // instance's own message thread, not the host's; the host queues it and sends it back to the
    // instance on its next 60 Hz tick, which would undo a host change made before that tick.
    static void waitForEditsEchoed (HostProcess& host)
    {
        const auto reply = host.send ("pump " + std::to_string (editEchoMilliseconds));
        EXPECT_TRUE (reply.ok) << reply.error;
    }

    static constexpr int editEchoMilliseconds = 200;

    static void setDirection (HostProcess& host, const Direction& direction)
    {
        for (const auto& parameter : hostParameters)
        {
            const auto reply = host.send (std::string ("set ") + parameter.name + " "
                                          + normalisedText (parameter, direction).toStdString());
            EXPECT_TRUE (reply.ok) << reply.error;
        }
    }

    // What the host reads from the instance's parameters, normalised and as text.
    static bool showsDirection (HostProcess& host, const Direction& direction)
    {
        for (const auto& parameter : hostParameters)
        {
            const auto value = host.send (std::string ("get ") + parameter.name).find ("value");
            const auto expected = normalisedText (parameter, direction).getDoubleValue();

            if (value.size() != 2 || std::abs (std::stod (value[0]) - expected) > 1.0e-6
                || value[1] != juce::String (direction.*parameter.degrees, 1).toStdString())
                return false;
        }

        return true;
    }

    bool waitUntilShows (HostProcess& host, const Direction& direction)
    {
        return waitFor ([&] { return showsDirection (host, direction); });
    }

    // Changes of hub A and member B reach the peer, and the peer's records move B and then A.
    void expectParameterChangesCross()
    {
        // The hub's own change goes to every connection; a member's goes to the hub, which relays it
        // to everyone and keeps it in its list.
        const Direction fromA { -135.0f, 60.0f, 90.0f }, fromB { -90.0f, -20.0f, 60.0f };
        setDirection (*a, fromA);
        EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idA, fromA)); })) << "A's change did not arrive";
        setMemberDirection (*b, idB, fromB);
        EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idB, fromB)); })) << "B's change did not arrive";

        const auto greeting = readHubList();
        ASSERT_TRUE (greeting.has_value());
        EXPECT_EQ (listedDirection (*greeting, idB), fromB.fields()) << "hub A's list does not hold B's change";
        EXPECT_EQ (listedDirection (*greeting, idA), fromA.fields());

        // The peer moves B's source, as a drag in another instance's overlay does: only B takes it
        // as its own, sets its parameters and announces them.
        peer.send ("SourceProperties " + peerId + " " + idB + " 45 10 30 TrackName x TrackColour ff000000");
        const Direction dragged { 45.0f, 10.0f, 30.0f };
        EXPECT_TRUE (waitUntilShows (*b, dragged)) << "B's parameters did not follow the peer's record";
        EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idB, dragged)); })) << "B did not announce its move";

        EXPECT_TRUE (showsDirection (*a, fromA)) << "A took a record that names B";

        // The hub takes a record naming it from a connection as a member does from the hub.
        const Direction toA { 120.0f, -45.0f, 15.0f };
        peer.send ("SourceProperties " + peerId + " " + idA + " " + toA.fields() + " TrackName x TrackColour ff000000");
        EXPECT_TRUE (waitUntilShows (*a, toA)) << "A's parameters did not follow the peer's record";
        EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idA, toA)); })) << "A did not announce its move";
    }

    // A second peer of the test's own stops half-way through a record naming hub A and stays
    // connected: meanwhile the hub goes on reading and relaying member B's change and the peer's
    // messages, and once the rest of the record arrives, A takes it whole.
    void expectRelayingBesideAPeerStoppedInsideAFrame()
    {
        FramedSocket held;
        const auto heldId = juce::Uuid().toString();
        ASSERT_TRUE (held.connect());
        held.send ("NewConnection " + heldId);

        const Direction toA { -30.0f, 75.0f, 150.0f };
        const auto record = frame ("SourceProperties " + heldId + " " + idA + " " + toA.fields()
                                   + " TrackName held TrackColour ff000000");
        const auto* bytes = static_cast<const char*> (record.getData());
        const auto half = LinkFrames::headerBytes + (record.getSize() - LinkFrames::headerBytes) / 2;
        held.sendRaw (bytes, half);

        const Direction fromB { 75.0f, -60.0f, 20.0f };
        setMemberDirection (*b, idB, fromB);
        EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idB, fromB)); })) << "B's change did not arrive";
        EXPECT_TRUE (waitUntilShows (*b, fromB));
        EXPECT_TRUE (roundTrip()) << "the hub stopped relaying the peer's messages";
        EXPECT_FALSE (peerHasSeen (ownRecord (idA, toA))) << "A took a record of which half had arrived";

        held.sendRaw (bytes + half, record.getSize() - half);
        EXPECT_TRUE (waitUntilShows (*a, toA)) << "A did not take the record once it was whole";
        EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idA, toA)); })) << "A did not announce its move";
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    FramedSocket peer;
    const juce::String peerId = juce::Uuid().toString();
    std::unique_ptr<HostProcess> a, b, c;
    juce::String idA, idB, idC;
    int roundTrips = 0, marks = 0;
};
} // namespace LinkAcrossProcessesTesting
