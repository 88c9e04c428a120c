/*
 * Runs real instances in one process, next to bare sockets that speak the text protocol by hand,
 * and checks what hub and members make of the messages. The first instance up becomes the hub;
 * members and peers send to it, and it decides what to apply, drop or pass on to the others. Tests
 * therefore look in two places: the state held by the instances and the text the peers received.
 * Nothing moves on the message thread unless a test pumps, with pumpUntil for a change that must
 * come and pumpFor before checking that something did not happen. Since the hub passes messages on
 * in order of arrival, a recognisable last message often serves to show that the earlier ones have
 * been dealt with.
 */
#include "LinkTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

using namespace LinkTesting;

TEST_F (LinkTest, FirstInstanceBecomesHubAndOthersJoinIt)
{
    auto& first = addInstance();
    // The role is settled by the time addInstance returns, so it can be asserted without pumping.
    EXPECT_TRUE (first.connectionManager.isHub());

    // The hub's own entry arrives only through the relay of its own announcement.
    EXPECT_EQ (first.sourceList.size(), 0);
    EXPECT_TRUE (everyListIs ({ first.getInstanceId() }));

    auto& second = addInstance();
    auto& third = addInstance();
    // The first instance still holds the role, so later ones join as members, and all three must
    // end up with the same list.
    EXPECT_FALSE (second.connectionManager.isHub());
    EXPECT_FALSE (third.connectionManager.isHub());
    EXPECT_TRUE (everyListIs ({ first.getInstanceId(), second.getInstanceId(), third.getInstanceId() }));
}

TEST_F (LinkTest, HubGreetsEveryNewClientInOrder)
{
    auto& first = addInstance();
    ASSERT_TRUE (everyListIs ({ first.getInstanceId() }));
    // Only the azimuth is set, so the hub's record in the greeting has one number and two empty
    // ones.
    setDegrees (first, ParameterIds::azimuth, 30.0f);

    FramedSocket peer;
    ASSERT_TRUE (peer.connect());
    peer.send ("NewConnection peer");
    ASSERT_TRUE (pumpUntil (Watched { { &peer } }, [&] { return peer.received.size() >= 6; }));

    const auto id = first.getInstanceId();
    // The overlay's state comes first, then its owner, the hub's announcement, its record and last
    // the newcomer's own announcement, sent back to it. In the record 30.0 is followed by three
    // spaces: elevation and width were never set and are written as nothing between their
    // separators. Name and colour are empty in the same way.
    const std::vector<juce::String> expected {
        "Overlay " + id + " 0 100 100 500 250",
        "OverlayOwner none",
        "NewConnection " + id,
        "NewConnection " + id,
        "SourceProperties " + id + " " + id + " 30.0   TrackName  TrackColour ",
        "NewConnection peer",
    };
    EXPECT_EQ (peer.received, expected);
    EXPECT_TRUE (everyListIs ({ id, "peer" }));
}

TEST_F (LinkTest, SourceListsFollowAnnouncementsUpdatesAndRemovals)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    ASSERT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "peer" }, watched));

    // The first id names the sender and the second the instance described, here the same one. The
    // two spaces inside the name must survive the trip through the hub.
    peer->send ("SourceProperties peer peer 12.5 -30.0 90.0 TrackName My  Track TrackColour ff00ff00");
    ASSERT_TRUE (pumpUntil (watched, [&] { return entryFor (*member, "peer").trackName.toString() == "My  Track"; }));

    for (auto* instance : { hub, member })
    {
        const auto& entry = entryFor (*instance, "peer");
        EXPECT_EQ ((double) entry.azimuth.getValue(), 12.5);
        EXPECT_EQ ((double) entry.elevation.getValue(), -30.0);
        EXPECT_EQ ((double) entry.width.getValue(), 90.0);
        EXPECT_EQ (entry.colour.toString(), "ff00ff00");
    }

    // A parameter change travels to every other instance's entry, never into the changer's own.
    setDegrees (*member, ParameterIds::width, 45.0f);
    ASSERT_TRUE (pumpUntil (watched,
                            [&]
                            { return (double) entryFor (*hub, member->getInstanceId()).width.getValue() == 45.0; }));
    // There is no event to wait for when something must not happen, so a wrong echo gets 100 ms to
    // show up.
    pumpFor (100);
    EXPECT_NE ((double) entryFor (*member, member->getInstanceId()).width.getValue(), 45.0);

    peer->send ("RemoveInstance peer");
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId() }, watched));
}

TEST_F (LinkTest, HubArbitratesOverlayOwnership)
{
    startHubAndMember();
    auto owner = joinPeer ("owner");
    auto other = joinPeer ("other");
    const Watched watched { { owner.get(), other.get() } };
    const auto everyOwnerIs = [&] (const juce::String& expected)
    {
        return pumpUntil (watched,
                          [&] {
                              return hub->overlayState.ownerId.toString() == expected
                                     && member->overlayState.ownerId.toString() == expected;
                          });
    };

    owner->send ("OverlayOwner owner");
    ASSERT_TRUE (everyOwnerIs ("owner"));

    // Claims while owned are ignored, whoever makes them; so is a release from a non-owner.
    member->connectionManager.requestOverlayOwnership();
    other->send ("OverlayOwner other");
    other->send ("OverlayOwner none");
    // The owner is already the expected one, so the check below would pass at once; the fixed wait
    // gives the three messages time to have an effect.
    pumpFor (200);
    EXPECT_TRUE (everyOwnerIs ("owner"));

    owner->send ("OverlayOwner none");
    ASSERT_TRUE (everyOwnerIs ("none"));

    member->requestOverlayIfFree();
    EXPECT_TRUE (everyOwnerIs (member->getInstanceId()));

    // Not free any more: nothing is asked.
    other->clearReceived();
    hub->requestOverlayIfFree();
    pumpFor (200);
    EXPECT_TRUE (other->withKeyword ("OverlayOwner").empty());
}

TEST_F (LinkTest, OverlayIsAppliedFromTheOwnerOnTheHubAndFromAnyoneElseOnMembers)
{
    startHubAndMember();
    auto owner = joinPeer ("owner");
    auto other = joinPeer ("other");
    const Watched watched { { owner.get(), other.get() } };
    owner->send ("OverlayOwner owner");
    ASSERT_TRUE (pumpUntil (watched, [&] { return member->overlayState.ownerId.toString() == "owner"; }));

    // Comes first, from a peer that does not own the overlay: the hub must neither apply it nor
    // pass it on.
    other->send ("Overlay other 1 1 2 3 4");
    // Numbers are read leniently: 2 counts as open and 640.9 is cut to 640. The hub sends on the
    // values as it read them, under its own id, which is why the text expected below says 1 and
    // 640.
    owner->send ("Overlay owner 2 300 200 640.9 480");
    ASSERT_TRUE (pumpUntil (watched, [&] { return (int) member->overlayState.width.getValue() == 640; }));

    for (auto* instance : { hub, member })
    {
        EXPECT_TRUE ((bool) instance->overlayState.open.getValue());
        EXPECT_EQ ((int) instance->overlayState.screenX.getValue(), 300);
        EXPECT_EQ ((int) instance->overlayState.screenY.getValue(), 200);
        EXPECT_EQ ((int) instance->overlayState.height.getValue(), 480);
        // The width must also end up as a property of the processor's parameter state, not just in
        // the shared overlay values.
        EXPECT_EQ ((int) instance->parameters.state.getProperty ("overlayWidth"), 640);
    }

    EXPECT_FALSE (other->withKeyword ("Overlay " + hub->getInstanceId() + " 1 300 200 640 480").empty());
    // Open flag, x and y of the dropped message were 1, 1 and 2; this is how it would begin had
    // the hub passed it on.
    EXPECT_TRUE (other->withKeyword ("Overlay " + hub->getInstanceId() + " 1 1 2").empty());

    // The hub, though not the owner, announces its own change; members apply it.
    hub->setOverlayOpen (false, true);
    EXPECT_TRUE (pumpUntil (watched, [&] { return ! (bool) member->overlayState.open.getValue(); }));

    // A member's own "Overlay" is not applied by the hub, which only listens to the owner.
    member->setOverlayPosition ({ -50, 20 }, true);
    pumpFor (200);
    // 300 is the owner's position; -50 would mean that the hub had listened to the member.
    EXPECT_EQ ((int) hub->overlayState.screenX.getValue(), 300);
}

TEST_F (LinkTest, DraggingAnotherInstancesSourceMovesItsParametersAsGestures)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };

    // The peer's arrival greets every instance, which sets the member's parameters once more.
    pumpFor (200);
    GestureCounter gestures;
    member->addListener (&gestures);

    const auto memberId = member->getInstanceId();
    peer->clearReceived();
    // The sender is the peer but the record describes the member, which applies it to its own
    // parameters. 190 is out of range and stops at 180, 10.3 lands on the nearest half degree,
    // 10.5, and 30 is kept.
    peer->send ("SourceProperties peer " + memberId + " 190 10.3 30 TrackName dragged TrackColour ff112233");
    // Width is the last of the three to be set, so the other two are done once it reads 30.
    ASSERT_TRUE (pumpUntil (watched, [&] { return member->getParameterValue (ParameterIds::width) == 30.0f; }));

    EXPECT_EQ (member->getParameterValue (ParameterIds::azimuth), 180.0f);
    EXPECT_EQ (member->getParameterValue (ParameterIds::elevation), 10.5f);
    // Each parameter gets a begin and an end of its own, in index order, and no gesture overlaps
    // the next.
    EXPECT_EQ (gestures.events, juce::StringArray ({ "begin 0", "end 0", "begin 1", "end 1", "begin 2", "end 2" }));
    EXPECT_EQ (entryFor (*member, member->getInstanceId()).trackName.toString(), "dragged");

    // The moved instance announces its new direction itself.
    EXPECT_TRUE (pumpUntil (
        watched,
        [&] {
            // The member is both sender and subject here, and the numbers are those it holds after
            // limiting and rounding, not those it was sent.
            return ! peer->withKeyword ("SourceProperties " + memberId + " " + memberId + " 180.0 10.5 30.0").empty();
        }));

    // A record about a third instance moves no parameter here.
    gestures.events.clear();
    peer->send ("SourceProperties peer peer 5 5 5 TrackName p TrackColour 0");
    ASSERT_TRUE (pumpUntil (watched, [&] { return entryFor (*hub, "peer").trackName.toString() == "p"; }));
    pumpFor (100);
    EXPECT_TRUE (gestures.events.isEmpty());
    // The counter is a local of this test and the member outlives it, so it has to leave the
    // listener list before it is destroyed.
    member->removeListener (&gestures);
}

TEST_F (LinkTest, EmptyAnglesAboutThisInstanceLeaveItsParametersAlone)
{
    startHubAndMember();
    setDegrees (*member, ParameterIds::azimuth, 20.0f);
    setDegrees (*member, ParameterIds::width, 60.0f);
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };

    const auto memberId = member->getInstanceId();
    // Put together, the id is followed by two spaces, -45 and two more spaces. Split at each
    // single space, that is an empty azimuth, an elevation of -45 and an empty width.
    peer->send ("SourceProperties peer " + memberId + " " + " -45  TrackName named TrackColour ff000000");
    ASSERT_TRUE (pumpUntil (watched,
                            [&]
                            { return entryFor (*member, member->getInstanceId()).trackName.toString() == "named"; }));

    // For the instance described, an empty field means no change: 20 and 60 stay, where an empty
    // number taken as a value would have given 0.
    EXPECT_EQ (member->getParameterValue (ParameterIds::azimuth), 20.0f);
    EXPECT_EQ (member->getParameterValue (ParameterIds::elevation), -45.0f);
    EXPECT_EQ (member->getParameterValue (ParameterIds::width), 60.0f);

    // About another instance an empty number still reads as 0, and is passed on as empty.
    peer->send ("SourceProperties peer peer    TrackName x TrackColour 0");
    ASSERT_TRUE (pumpUntil (watched, [&] { return entryFor (*hub, "peer").trackName.toString() == "x"; }));
    // The four spaces after the second id enclose three empty angles. The entry keeps the empty
    // text, and only its conversion to a number yields 0.
    EXPECT_EQ ((double) entryFor (*hub, "peer").azimuth.getValue(), 0.0);
    EXPECT_EQ (entryFor (*hub, "peer").azimuth.toString(), "");
}

TEST_F (LinkTest, AnInstanceThatVanishesWithoutGoodbyeIsRemovedEverywhere)
{
    startHubAndMember();
    auto crashed = joinPeer ("crashed");
    auto twice = joinPeer ("twice");
    auto twiceAgain = joinPeer ("twice");
    const Watched watched { { crashed.get(), twice.get(), twiceAgain.get() } };
    // Two connections have announced the id "twice", yet the lists hold it once.
    ASSERT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "crashed", "twice" }, watched));

    // Closing without a "RemoveInstance" is what a crash looks like to the hub, which then has to
    // remove the entry on the peer's behalf.
    crashed->close();
    // An id still announced on another live connection stays listed.
    twice->close();
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "twice" }, watched));
    // The first check passes as soon as the lists are right. The second, 200 ms later, catches a
    // late removal of the id that is still in use.
    pumpFor (200);
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "twice" }, watched));
}

TEST_F (LinkTest, MembersDropALostHubsEntryAndElectANewHub)
{
    FakeHub fakeHub;
    // The port has to be taken before the first instance is added, or that instance would become
    // hub itself.
    ASSERT_TRUE (fakeHub.listen());
    auto& first = addInstance();
    auto& second = addInstance();
    EXPECT_FALSE (first.connectionManager.isHub());
    EXPECT_FALSE (second.connectionManager.isHub());

    const Watched watched { {}, &fakeHub };
    ASSERT_TRUE (pumpUntil (watched, [&] { return fakeHub.clients.size() == 2; }));
    // The test plays the hub's greeting by hand and announces all three ids, the members' own
    // included; the lists checked below are built from these.
    fakeHub.broadcast ("Overlay fakehub 0 100 100 500 250");
    fakeHub.broadcast ("NewConnection fakehub");
    fakeHub.broadcast ("NewConnection " + first.getInstanceId());
    fakeHub.broadcast ("NewConnection " + second.getInstanceId());
    ASSERT_TRUE (everyListIs ({ "fakehub", first.getInstanceId(), second.getInstanceId() }, watched));

    // The hub dies without a word.
    fakeHub.closeAll();
    EXPECT_TRUE (everyListIs ({ first.getInstanceId(), second.getInstanceId() }));
    // Exactly one of the two may take the role; equal answers would mean two hubs or none.
    EXPECT_NE (first.connectionManager.isHub(), second.connectionManager.isHub());
}

TEST_F (LinkTest, HubDropsMessagesThatSpeakForAnotherInstance)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    auto watcher = joinPeer ("watcher");
    const Watched watched { { peer.get(), watcher.get() } };
    const auto memberId = member->getInstanceId();

    // The member answers the watcher's greeting with its own record, which may still be on its
    // way: once a record that the member sends now is back at the watcher, every answer is in.
    ASSERT_TRUE (pumpUntil (watched, [&] { return sourceIds (*member).contains ("watcher"); }));
    SourceProperties marker;
    marker.id = memberId;
    marker.trackName = "marker";
    member->connectionManager.sendSourceProperties (marker);
    // The marker has to be the last message received, so that clearing afterwards leaves no
    // earlier traffic to arrive late.
    ASSERT_TRUE (pumpUntil (watched,
                            [&]
                            { return ! watcher->received.empty() && watcher->received.back().contains ("marker"); }));
    watcher->clearReceived();

    // This and the next four messages put an id other than "peer" in the sender's place, on a
    // connection that announced itself as "peer", and the hub must drop them all. The second id of
    // a record is not bound in this way, which is what lets one instance drag another's source.
    peer->send ("SourceProperties " + memberId + " " + memberId + " 90 0 0 TrackName forged TrackColour 0");
    peer->send ("RemoveInstance " + memberId);
    peer->send ("NewConnection impostor");
    peer->send ("OverlayOwner " + memberId);
    peer->send ("Overlay " + memberId + " 1 5 5 5 5");
    peer->send ("SourceProperties peer peer 1 2 3 TrackName honest TrackColour 0");

    ASSERT_TRUE (pumpUntil (watched, [&] { return entryFor (*hub, "peer").trackName.toString() == "honest"; }));

    // Relays keep the order of arrival: whatever the hub passed on of the forgeries is in by now.
    ASSERT_TRUE (pumpUntil (watched,
                            [&]
                            { return ! watcher->received.empty() && watcher->received.back().contains ("honest"); }));
    // An exact match, so a single forgery passed on ahead of the honest record would break it.
    EXPECT_EQ (watcher->received,
               std::vector<juce::String> { "SourceProperties peer peer 1 2 3 TrackName honest TrackColour 0" });
    // The forged record asked for 90, and the member must not have moved from 0.
    EXPECT_EQ (member->getParameterValue (ParameterIds::azimuth), 0.0f);
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), memberId, "peer", "watcher" }, watched));
    EXPECT_EQ (hub->overlayState.ownerId.toString(), "none");
}

TEST_F (LinkTest, MalformedMessagesAreAbsorbedAndTheConnectionStays)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };

    const juce::String longToken = juce::String::repeatedString ("x", 20000);
    // Bare keywords, missing fields, values that are not finite, swapped keywords, a wrong letter
    // case, a leading space, unknown words, very long text and numbers too large for an int. None
    // of them may close the connection or add an entry to a list.
    const juce::StringArray garbage { " ",
                                      "Overlay",
                                      "OverlayOwner",
                                      "SourceProperties",
                                      "SourceProperties peer",
                                      "SourceProperties peer peer nan inf -inf TrackColour TrackName",
                                      "NewConnection",
                                      "RemoveInstance",
                                      "overlay peer 1 2 3 4 5",
                                      " NewConnection peer",
                                      "Unknown words here",
                                      "SourceProperties peer peer " + longToken + " 1 2 TrackName " + longToken,
                                      "Overlay peer 1 99999999999999999999 -99999999999 1e300 -1e300" };

    for (const auto& message : garbage)
        peer->send (message);

    const unsigned char invalidUtf8[] = { 0xff, 0xfe, 0xc3, 0x28, 0xe2, 0x82, 0x20, 0xf0, 0x90 };
    juce::MemoryOutputStream rawFrame;
    // The frame is built by hand from a leading word, the payload's length and the payload, since
    // the bytes are not valid text. writeInt stores both words with the low byte first. The length
    // is 9, the size of the array, which has no terminating zero.
    rawFrame.writeInt ((int) 0xf2b49e2cu);
    rawFrame.writeInt ((int) sizeof (invalidUtf8));
    rawFrame.write (invalidUtf8, sizeof (invalidUtf8));
    peer->sendRaw (rawFrame.getData(), rawFrame.getDataSize());

    // Sent last on the same connection, so it can only be read if everything before it was
    // consumed without losing the frame boundaries.
    peer->send ("SourceProperties peer peer 7 8 9 TrackName still here TrackColour 0");
    ASSERT_TRUE (pumpUntil (watched, [&] { return entryFor (*member, "peer").trackName.toString() == "still here"; }));
    EXPECT_TRUE (peer->isConnected());
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "peer" }, watched));
}

TEST_F (LinkTest, AutomationOffTheMessageThreadIsCoalescedAndEndsOnTheLatestValue)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    const auto memberId = member->getInstanceId();
    peer->clearReceived();

    std::atomic<bool> finished { false };
    constexpr int blocks = 1000;
    const auto started = juce::Time::getMillisecondCounter();

    // Changes the parameter away from the message thread, as a host's automation may, while the
    // test itself goes on pumping.
    std::thread audioThread (
        [&]
        {
            auto* azimuth = member->parameters.getParameter (ParameterIds::azimuth);

            for (int block = 1; block <= blocks; ++block)
            {
                // The values climb in steps of 0.5 from 0 to 149.5 and start again at every 300th
                // block, so each call differs from the one before.
                azimuth->setValueNotifyingHost (azimuth->convertTo0to1 ((float) (block % 300) * 0.5f));
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }

            // The loop ends on 50 (1000 % 300 is 100, times 0.5), so 77.5 is a change of its own
            // and the one that has to win.
            azimuth->setValueNotifyingHost (azimuth->convertTo0to1 (77.5f));
            finished = true;
        });

    // The result is not asserted, because leaving the test with the thread unjoined would end the
    // program in the thread's destructor. The join follows in either case.
    pumpUntil (
        watched,
        [&] { return finished.load(); },
        30000);
    audioThread.join();
    // The counter is an unsigned 32-bit number, so the difference holds even if it wraps during
    // the run.
    const auto elapsed = juce::Time::getMillisecondCounter() - started;

    ASSERT_TRUE (pumpUntil (watched,
                            [&]
                            { return (double) entryFor (*hub, member->getInstanceId()).azimuth.getValue() == 77.5; }));
    // Leaves time for messages that follow the final value, so that the count below includes them.
    pumpFor (100);

    const auto fromMember = peer->withKeyword ("SourceProperties " + memberId);
    ASSERT_FALSE (fromMember.empty());
    EXPECT_TRUE (fromMember.back().startsWith ("SourceProperties " + memberId + " " + memberId + " 77.5"));
    // One message for each tick that fitted into the run, plus 10 for those sent after the clock
    // was read.
    const auto ticks = (size_t) (elapsed / DeferredParameterChanges::tickMilliseconds) + 10;
    EXPECT_LE (fromMember.size(), ticks) << "one message per tick at most, not one per block";
    // Holds whatever the clock says: on a slow machine the bound above grows with the elapsed
    // time, yet 1000 blocks must still give fewer than 500 messages.
    EXPECT_LT (fromMember.size(), (size_t) blocks / 2);
}

TEST_F (LinkTest, SendingToAPeerThatHasGoneDoesNotKillTheHost)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");

    struct sigaction disposition
    {
    };
    // With a null second argument sigaction only reports the current setting and changes nothing.
    // The default action of SIGPIPE would end the process.
    ASSERT_EQ (sigaction (SIGPIPE, nullptr, &disposition), 0);
    EXPECT_EQ (disposition.sa_handler, SIG_IGN);

    // Writes to a socket whose peer has closed raise SIGPIPE; the host must survive them.
    peer->close();

    // Nothing is pumped inside the loop, so the message thread cannot act on the loss between two
    // sends. Each call notifies, with widths from 400 to 2399.
    for (int i = 0; i < 2000; ++i)
        hub->setOverlaySize (400 + i, 300, true);

    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId() }));
}

TEST_F (LinkTest, AGreetingNeverRevivesAnInstanceThatHasLeft)
{
    startHubAndMember();
    auto leaving = joinPeer ("leaving");
    ASSERT_TRUE (
        everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "leaving" }, Watched { { leaving.get() } }));

    // The newcomer connects while the removal is still on its way round: its greeting must
    // already be without the instance that left.
    leaving->send ("RemoveInstance leaving");
    // A plain sleep, not pumpFor: the removal gets time to cross the socket, but nothing queued
    // for the message thread runs, so it is still waiting there when the newcomer connects.
    juce::Thread::sleep (50);
    FramedSocket newcomer;
    ASSERT_TRUE (newcomer.connect());
    newcomer.send ("NewConnection newcomer");

    const Watched watched { { leaving.get(), &newcomer } };
    ASSERT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "newcomer" }, watched));
    // The lists may be right for a moment and then be spoilt by a late greeting, so they are
    // checked again after 200 ms.
    pumpFor (200);
    EXPECT_TRUE (newcomer.withKeyword ("NewConnection leaving").empty());
    EXPECT_TRUE (everyListIs ({ hub->getInstanceId(), member->getInstanceId(), "newcomer" }, watched));
}

TEST_F (LinkTest, AGreetingCarriesTheLatestValuesPassedOn)
{
    startHubAndMember();
    auto mover = joinPeer ("mover");

    mover->send ("SourceProperties mover mover 12.5 0.0 0.0 TrackName moved TrackColour ff00ff00");
    // Blocks the message thread as well, so the record has been sent but not yet handled there
    // when the newcomer connects.
    juce::Thread::sleep (50);
    FramedSocket newcomer;
    ASSERT_TRUE (newcomer.connect());
    newcomer.send ("NewConnection newcomer");

    const Watched watched { { mover.get(), &newcomer } };
    // The newcomer's own announcement closes the greeting, so the rest of the greeting has been
    // received once it is in.
    ASSERT_TRUE (pumpUntil (watched, [&] { return ! newcomer.withKeyword ("NewConnection newcomer").empty(); }));
    const auto hubId = hub->getInstanceId();
    // The first id tells the greeting from a relay: here the hub is the sender, while a relayed
    // record would begin with "mover mover". The match therefore shows that the greeting itself
    // already carried 12.5.
    EXPECT_FALSE (newcomer.withKeyword ("SourceProperties " + hubId + " mover 12.5 0.0 0.0 TrackName moved").empty());
}
