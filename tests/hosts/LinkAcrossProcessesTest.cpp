// Three halvane_test_host processes A, B and C, each hosting the built Halvane.vst3, on one link
// with a peer in this process that speaks the frame protocol by hand (LinkAcrossProcesses.h).

#include "LinkAcrossProcesses.h"

#include <chrono>

using namespace LinkAcrossProcessesTesting;

namespace
{
// How long the survivors of a dead hub may take to link up again under a new one.
constexpr int relinkBudgetMilliseconds = 1000;

TEST_F (LinkAcrossProcesses, ParameterChangesCrossBetweenProcesses)
{
    startThreeHosts();
    ASSERT_FALSE (HasFailure());
    expectParameterChangesCross();
}

TEST_F (LinkAcrossProcesses, APeerStoppedInsideAFrameHoldsUpNoOtherConnectionOfTheHub)
{
    startThreeHosts();
    ASSERT_FALSE (HasFailure());
    expectRelayingBesideAPeerStoppedInsideAFrame();
}

TEST_F (LinkAcrossProcesses, KilledHubLeavesTheOthersLinkedUnderOneNewHub)
{
    startThreeHosts();
    ASSERT_FALSE (HasFailure());

    // Changes of the two members, relayed between them by hub A.
    const Direction fromB { 30.0f, 15.0f, 45.0f }, fromC { -60.0f, -30.0f, 120.0f };
    setMemberDirection (*b, idB, fromB);
    setMemberDirection (*c, idC, fromC);
    EXPECT_TRUE (
        waitFor ([&] { return peerHasSeen (ownRecord (idB, fromB)) && peerHasSeen (ownRecord (idC, fromC)); }));

    // Hub A's list has them, so the relays have gone out to every connection before A dies.
    const auto beforeKill = readHubList();
    ASSERT_TRUE (beforeKill.has_value());
    EXPECT_EQ (listedDirection (*beforeKill, idB), fromB.fields());
    EXPECT_EQ (listedDirection (*beforeKill, idC), fromC.fields());

    const auto killed = std::chrono::steady_clock::now();
    a->crash();
    ASSERT_TRUE (rejoinPeer()) << "no new hub took the port";

    const auto afterKill = readHubList();
    ASSERT_TRUE (afterKill.has_value());
    const auto newHub = afterKill->hubId;
    ASSERT_TRUE (newHub == idB || newHub == idC) << "new hub " << newHub;
    const auto member = newHub == idB ? idC : idB;
    auto& memberHost = newHub == idB ? *c : *b;
    auto& hubHost = newHub == idB ? *b : *c;

    EXPECT_EQ (afterKill->ids, (std::set<juce::String> { idB, idC, peerId })) << "the new hub still lists A";
    // The member's change reached the new hub through A, and outlived A.
    EXPECT_EQ (listedDirection (*afterKill, member), member == idB ? fromB.fields() : fromC.fields());

    // Both survivors are linked to the new hub: each takes a record naming it, relayed by the
    // new hub, and announces the move back through it. A survivor that joins after the peer's
    // record went out misses it, so the records go out again until both have answered.
    const Direction toB { 90.0f, 45.0f, 10.0f }, toC { -150.0f, -45.0f, 170.0f };
    const auto inject = [&]
    {
        peer.send ("SourceProperties " + peerId + " " + idB + " " + toB.fields() + " TrackName x TrackColour ff000000");
        peer.send ("SourceProperties " + peerId + " " + idC + " " + toC.fields() + " TrackName x TrackColour ff000000");
    };
    const auto bothAnswered = [&] { return peerHasSeen (ownRecord (idB, toB)) && peerHasSeen (ownRecord (idC, toC)); };

    for (int attempt = 0; attempt < 20 && ! bothAnswered(); ++attempt)
    {
        inject();
        waitFor (bothAnswered, 100);
    }

    const auto relinked =
        std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - killed).count();
    RecordProperty ("relinkMilliseconds", (int) relinked);
    ASSERT_TRUE (bothAnswered()) << "the survivors are not both linked to the new hub";
    EXPECT_LT (relinked, relinkBudgetMilliseconds);
    EXPECT_TRUE (showsDirection (*b, toB));
    EXPECT_TRUE (showsDirection (*c, toC));

    // The member's list shows once it is the hub in turn: without A, and without the new hub,
    // which it lost as well.
    hubHost.crash();
    ASSERT_TRUE (rejoinPeer()) << "the last member did not take the port";
    const auto last = readHubList();
    ASSERT_TRUE (last.has_value());
    EXPECT_EQ (last->hubId, member);
    EXPECT_EQ (last->ids, (std::set<juce::String> { member, peerId }));
    EXPECT_TRUE (showsDirection (memberHost, member == idB ? toB : toC));
}

TEST_F (LinkAcrossProcesses, KilledMemberLeavesEveryList)
{
    startThreeHosts();
    ASSERT_FALSE (HasFailure());

    // C says nothing as it dies; the hub sees its connection drop and speaks for it.
    c->crash();
    EXPECT_TRUE (waitFor ([&] { return peerHasSeen ("RemoveInstance " + idC); })) << "nobody removed C";

    const auto hubList = readHubList();
    ASSERT_TRUE (hubList.has_value());
    EXPECT_EQ (hubList->ids, (std::set<juce::String> { idA, idB, peerId }));

    // B's list shows once B is the hub: A leaves as a host unloads it, saying so.
    a.reset();
    EXPECT_TRUE (waitFor ([&] { return peerHasSeen ("RemoveInstance " + idA); }));
    ASSERT_TRUE (rejoinPeer()) << "B did not take the port";
    const auto memberList = readHubList();
    ASSERT_TRUE (memberList.has_value());
    EXPECT_EQ (memberList->hubId, idB);
    EXPECT_EQ (memberList->ids, (std::set<juce::String> { idB, peerId }));
}
// A frame header that announces a payload of 2 GB, and a little of it.
std::string twoGigabyteHeader()
{
    const juce::uint32 fields[] = { juce::ByteOrder::swapIfBigEndian (0xf2b49e2cu),
                                    juce::ByteOrder::swapIfBigEndian (0x7fffffffu) };
    return std::string (reinterpret_cast<const char*> (fields), sizeof (fields)) + "SourceProperties x x 1 2 3";
}

TEST_F (LinkAcrossProcesses, TwelveConnectionsAnnouncingTwoGigabytesLeaveTheHubsHostSmallAndRelaying)
{
    startThreeHosts();
    ASSERT_FALSE (HasFailure());
    const auto residentAtStart = a->residentKilobytes();
    ASSERT_GT (residentAtStart, 0);

    // Each announces itself, so that the hub names it when it drops the connection.
    std::vector<std::unique_ptr<FramedSocket>> hostiles;
    Watched watched { { &peer } };

    for (int i = 0; i < 12; ++i)
    {
        hostiles.push_back (std::make_unique<FramedSocket>());
        ASSERT_TRUE (hostiles.back()->connect());
        hostiles.back()->send ("NewConnection hostile" + juce::String (i));
        watched.sockets.push_back (hostiles.back().get());
    }

    const auto allSeen = [&] (const juce::String& keyword)
    {
        for (int i = 0; i < 12; ++i)
            if (! peerHasSeen (keyword + " hostile" + juce::String (i)))
                return false;

        return true;
    };
    ASSERT_TRUE (pumpUntil (watched, [&] { return allSeen ("NewConnection"); }));

    // A header, a few bytes and a close: what once had the hub's host take 2 GB for each.
    const auto header = twoGigabyteHeader();

    for (auto& hostile : hostiles)
    {
        hostile->sendRaw (header.data(), header.size());
        hostile->close();
    }

    EXPECT_TRUE (pumpUntil (watched, [&] { return allSeen ("RemoveInstance"); }))
        << "the hub did not drop every hostile connection";

    const auto residentAfter = a->residentKilobytes();
    RecordProperty ("hubResidentKilobytesAtStart", (int) residentAtStart);
    RecordProperty ("hubResidentKilobytesAfter", (int) residentAfter);
    std::cout << "hub host resident memory: " << residentAtStart << " kB before, " << residentAfter
              << " kB after twelve 2 GB announcements\n";
    EXPECT_LT (residentAfter - residentAtStart, 100 * 1024);

    // The hub lives and relays: the peer's record comes back, and a member's change goes round.
    EXPECT_TRUE (roundTrip());
    const Direction fromB { 12.5f, -7.5f, 33.0f };
    setMemberDirection (*b, idB, fromB);
    EXPECT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idB, fromB)); })) << "B's change did not arrive";
}

TEST_F (LinkAcrossProcesses, AStoppedMemberHoldsUpNobodyAndRejoinsWhenItGoesOn)
{
    startThreeHosts();
    ASSERT_FALSE (HasFailure());
    c->suspend();

    // Some 33 MB of changes through the hub, far beyond what the stopped member's socket buffers
    // hold, in rounds that each end with a change for member B. The peer reads its own records
    // back as they come, as an instance's reader thread does, so that it keeps up itself; and B
    // answers every change made to it.
    const auto longName = juce::String::repeatedString ("n", 4096);
    constexpr int rounds = 80, recordsPerRound = 100;
    long slowestAnswerMilliseconds = 0;

    for (int round = 0; round < rounds; ++round)
    {
        const auto last = "SourceProperties " + peerId + " " + peerId + " 1.0 2.0 3.0 TrackName " + longName + " "
                          + juce::String (round) + " TrackColour 0";

        for (int k = 0; k < recordsPerRound; ++k)
        {
            peer.send (k + 1 < recordsPerRound ? "SourceProperties " + peerId + " " + peerId + " 1.0 2.0 3.0 TrackName "
                                                     + longName + " TrackColour 0"
                                               : last);
            peer.poll();
        }

        ASSERT_TRUE (waitFor (
            [&] { return std::find (peer.received.rbegin(), peer.received.rend(), last) != peer.received.rend(); }))
            << "the peer's records stopped coming back in round " << round
            << (peer.isConnected() ? "" : ": the hub dropped the peer");

        const Direction toB { -170.0f + 0.5f * (float) round, 10.0f, 20.0f };
        peer.send ("SourceProperties " + peerId + " " + idB + " " + toB.fields() + " TrackName x TrackColour 0");
        ASSERT_TRUE (waitFor ([&] { return peerHasSeen (ownRecord (idB, toB)); })) << "B did not take change " << round;

        // The hub's host answers as before: its message thread never waits for the stopped member.
        const auto asked = std::chrono::steady_clock::now();
        const auto answer = a->send ("pump 0");
        ASSERT_TRUE (answer.ok) << "the hub's host did not answer: " << answer.error;
        slowestAnswerMilliseconds = std::max (
            slowestAnswerMilliseconds,
            (long) std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - asked)
                .count());
    }

    RecordProperty ("slowestHubAnswerMilliseconds", (int) slowestAnswerMilliseconds);
    std::cout << "slowest answer of the hub's host while a member was stopped: " << slowestAnswerMilliseconds
              << " ms\n";
    // Generous, for loaded machines; a hub that waits for the stopped member never answers at all.
    EXPECT_LT (slowestAnswerMilliseconds, 2000);

    // The hub dropped the member that could not keep up and said so, as for any lost connection.
    EXPECT_TRUE (waitFor ([&] { return peerHasSeen ("RemoveInstance " + idC); }));

    // A new instance joins meanwhile.
    std::unique_ptr<HostProcess> d;
    const auto idD = startHost (d);
    ASSERT_FALSE (idD.isEmpty());

    // Once it goes on, C finds its connection gone and joins the hub again.
    peer.clearReceived();
    c->resume();
    EXPECT_TRUE (waitFor ([&] { return peerHasSeen ("NewConnection " + idC); }, 10000)) << "C did not join again";

    // C's list shows once C is the hub: with B and D stopped, only C can take the port when A
    // leaves. It lists every instance there is, D included, which joined while C was stopped.
    b->suspend();
    d->suspend();
    a.reset();
    ASSERT_TRUE (rejoinPeer()) << "C did not take the port";
    const auto list = readHubList();
    b->resume();
    d->resume();
    ASSERT_TRUE (list.has_value());
    EXPECT_EQ (list->hubId, idC);
    EXPECT_EQ (list->ids, (std::set<juce::String> { idB, idC, idD, peerId }));
}
} // namespace
