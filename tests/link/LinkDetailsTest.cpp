// Finer points of the link: how a record's track fields are read, how many "Overlay" messages the
// setters send, when an ownership request goes out, a member's own goodbye, and an overlay whose
// owner is lost without releasing it.

#include "LinkTestFixture.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

#include <gtest/gtest.h>

using namespace LinkTesting;

namespace
{
// One row of the table below: the tail of a record and the two fields that must come out of it.
// The part before the tail is the same for all rows, so a row is free to leave out either keyword.
struct TrackFieldsCase
{
    const char* what;
    juce::String afterAngles; // the message from the track name's keyword on
    // Compared as exact text with the entries on both hub and member, so spaces count and a
    // missing field is expected as an empty string.
    juce::String name, colour;
};

// The rows pin down where each field starts and stops. The name runs from its keyword to the first
// colour keyword in any letter case, and the colour from there to the next one or the end. In "x
// trackcolour y TrackColour ff000007" the name is therefore x and the colour y, and ff000007 is
// lost. A second name keyword inside the name is plain text. One space on each side of a value is
// a separator and further spaces belong to the name, so "TrackName  lead" gives " lead".
const TrackFieldsCase trackFieldsCases[] = {
    { "tab becomes a space", "TrackName a\tb TrackColour ff000001", "a b", "ff000001" },
    { "line feed becomes a space", "TrackName a\nb TrackColour ff000002", "a b", "ff000002" },
    { "carriage return becomes a space", "TrackName a\rb TrackColour ff000003", "a b", "ff000003" },
    { "leading space kept", "TrackName  lead TrackColour ff000004", " lead", "ff000004" },
    { "two spaces kept", "TrackName My  Track TrackColour ff000005", "My  Track", "ff000005" },
    { "empty name", "TrackName  TrackColour ff000006", "", "ff000006" },
    { "colour keyword in the name, lower case", "TrackName x trackcolour y TrackColour ff000007", "x", "y" },
    { "colour keyword in the name, upper case", "TrackName x TRACKCOLOUR y TrackColour ff000008", "x", "y" },
    { "name keyword in the name", "TrackName my TRACKNAME z TrackColour ff000009", "my TRACKNAME z", "ff000009" },
    { "keywords in another letter case", "trackname lower TRACKCOLOUR ff00000a", "lower", "ff00000a" },
    { "colour keyword missing", "TrackName runs to the end", "runs to the end", "" },
    { "name keyword missing", "nameless TrackColour ff00000b", "", "ff00000b" },
    { "both keywords missing", "", "", "" },
};
} // namespace

TEST_F (LinkTest, TrackNameAndColourFieldsAreReadByTheirKeywords)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    int round = 0;

    for (const auto& testCase : trackFieldsCases)
    {
        SCOPED_TRACE (testCase.what);

        // A known state first, so that the case's own record is seen to arrive.
        const auto reset = "reset" + juce::String (++round);
        // The counter makes reset1, reset2 and so on, so a value left by the previous row cannot
        // pass for this reset. Name and colour get the same text, which lets the later wait notice
        // a change in either.
        peer->send ("SourceProperties peer peer 1 2 3 TrackName " + reset + " TrackColour " + reset);
        ASSERT_TRUE (pumpUntil (watched,
                                [&]
                                {
                                    return entryFor (*member, "peer").trackName.toString() == reset
                                           && entryFor (*hub, "peer").trackName.toString() == reset;
                                }));

        // The row with both keywords missing gets no trailing space, so its record ends right
        // after the third angle.
        peer->send ("SourceProperties peer peer 1 2 3" + juce::String (testCase.afterAngles.isEmpty() ? "" : " ")
                    + testCase.afterAngles);
        // Only the member is waited for. The record reaches it by way of the hub, and the checks
        // below count on the hub having read it by then.
        ASSERT_TRUE (pumpUntil (watched,
                                [&]
                                {
                                    const auto& entry = entryFor (*member, "peer");
                                    return entry.trackName.toString() != reset || entry.colour.toString() != reset;
                                }));

        for (auto* instance : { member, hub })
        {
            EXPECT_EQ (entryFor (*instance, "peer").trackName.toString(), testCase.name);
            EXPECT_EQ (entryFor (*instance, "peer").colour.toString(), testCase.colour);
        }
    }
}

// The last argument of a setter decides whether a message goes out, not whether the value changed.
// Four of the eight calls notify, so four messages are expected, one of them for a repeated size.
TEST_F (LinkTest, EveryNotifyingOverlaySetterCallSendsOneOverlayMessage)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    const auto hubId = hub->getInstanceId();
    ASSERT_TRUE (everyListIs ({ hubId, member->getInstanceId(), "peer" }, watched));
    peer->clearReceived();

    hub->setOverlaySize (640, 480, true);
    hub->setOverlaySize (640, 480, true);
    hub->setOverlayPosition ({ -50, 20 }, false);
    // Silent changes are stored and go out with the next notifying call. The size 1 by 1 is
    // replaced by 640 by 480 before that, so no message shows it, whereas the silent position -50,
    // 20 appears in the third one.
    hub->setOverlaySize (1, 1, false);
    hub->setOverlaySize (640, 480, false);
    hub->setOverlayOpen (true, true);
    hub->setOverlayOpen (true, false);
    hub->setOverlayPosition ({ 7, 8 }, true);

    // A message carries the whole state: sender, open flag, x, y, width and height. This one
    // differs from the three before it, so its arrival means that the others are in.
    const auto last = "Overlay " + hubId + " 1 7 8 640 480";
    ASSERT_TRUE (pumpUntil (watched, [&] { return ! peer->withKeyword (last).empty(); }));
    const std::vector<juce::String> expected { "Overlay " + hubId + " 0 100 100 640 480",
                                               "Overlay " + hubId + " 0 100 100 640 480",
                                               "Overlay " + hubId + " 1 -50 20 640 480",
                                               last };
    EXPECT_EQ (peer->withKeyword ("Overlay"), expected);
}

TEST_F (LinkTest, OwnershipIsRequestedOnlyWhileTheOwnerIsExactlyNone)
{
    startHubAndMember();
    auto peer = joinPeer ("peer");
    const Watched watched { { peer.get() } };
    const auto memberId = member->getInstanceId();
    ASSERT_TRUE (everyListIs ({ hub->getInstanceId(), memberId, "peer" }, watched));
    peer->clearReceived();

    // Differs from the free value only in its first letter. The comparison is by exact case, so
    // the member takes the overlay for owned and asks for nothing.
    member->overlayState.ownerId = "None";
    member->requestOverlayIfFree();

    // A record the member sends after the request, the same way: once it is back, the hub has
    // seen whatever the member sent before it.
    member->updateTrackProperties ({});
    ASSERT_TRUE (pumpUntil (watched, [&] { return ! peer->withKeyword ("SourceProperties " + memberId).empty(); }));
    EXPECT_TRUE (peer->withKeyword ("OverlayOwner").empty());
    // The hub's own state still says none, so it would have granted a request; that none came is
    // down to the member alone.
    EXPECT_EQ (hub->overlayState.ownerId.toString(), "none");

    member->overlayState.ownerId = "none";
    member->requestOverlayIfFree();
    EXPECT_TRUE (pumpUntil (watched, [&] { return ! peer->withKeyword ("OverlayOwner " + memberId).empty(); }));
    EXPECT_EQ (hub->overlayState.ownerId.toString(), memberId);
}

TEST_F (LinkTest, AMemberSaysGoodbyeItselfWhenDestroyed)
{
    // A hub of the test's own, which never speaks for an instance whose connection drops.
    FakeHub fakeHub;
    // Listening has to start before the instance is added: it then finds a hub in place and joins
    // as a member instead of taking the role itself.
    ASSERT_TRUE (fakeHub.listen());
    auto& leaving = addInstance();
    // Kept as a copy, because the reference to the instance dangles once the list is cleared.
    const auto id = leaving.getInstanceId();
    const Watched watched { {}, &fakeHub };
    ASSERT_TRUE (
        pumpUntil (watched, [&] { return fakeHub.clients.size() == 1 && ! fakeHub.clients[0]->received.empty(); }));
    EXPECT_EQ (fakeHub.clients[0]->received, std::vector<juce::String> { "NewConnection " + id });

    instances.clear();
    ASSERT_TRUE (pumpUntil (watched, [&] { return ! fakeHub.clients[0]->isConnected(); }));
    // The whole traffic is compared, so the goodbye must be sent exactly once and must have left
    // before the connection closed.
    EXPECT_EQ (fakeHub.clients[0]->received,
               (std::vector<juce::String> { "NewConnection " + id, "RemoveInstance " + id }));
}

TEST_F (LinkTest, AnOwnerLostWithoutReleasingFreesTheOverlay)
{
    startHubAndMember();
    // Names no peer, for the waits in which only the two instances take part.
    const Watched none;
    const auto everyOwnerIs = [&] (const juce::String& expected, const Watched& watched)
    {
        return pumpUntil (watched,
                          [&] {
                              return hub->overlayState.ownerId.toString() == expected
                                     && member->overlayState.ownerId.toString() == expected;
                          });
    };

    // The owner's connection drops: the hub says goodbye for it, and frees the overlay.
    {
        auto owner = joinPeer ("owner");
        const Watched watched { { owner.get() } };
        owner->send ("OverlayOwner owner");
        ASSERT_TRUE (everyOwnerIs ("owner", watched));
        owner->close();
    }
    EXPECT_TRUE (everyOwnerIs ("none", none));
    member->requestOverlayIfFree();
    EXPECT_TRUE (everyOwnerIs (member->getInstanceId(), none));
    // The overlay must be free again before the second half, since a claim is ignored while
    // someone owns it.
    member->connectionManager.releaseOverlayOwnership();
    ASSERT_TRUE (everyOwnerIs ("none", none));

    // The owner says goodbye itself and stays connected.
    auto owner = joinPeer ("owner");
    auto watcher = joinPeer ("watcher");
    const Watched watched { { owner.get(), watcher.get() } };
    owner->send ("OverlayOwner owner");
    ASSERT_TRUE (everyOwnerIs ("owner", watched));
    // Cleared here so that the exact comparison below starts with the goodbye and leaves out the
    // greeting and the claim.
    watcher->clearReceived();
    owner->send ("RemoveInstance owner");
    EXPECT_TRUE (everyOwnerIs ("none", watched));
    EXPECT_TRUE (pumpUntil (watched, [&] { return ! watcher->withKeyword ("OverlayOwner none").empty(); }));
    // The order matters: the removal is passed on first and the freed overlay second, with nothing
    // else sent for this goodbye.
    EXPECT_EQ (watcher->received, (std::vector<juce::String> { "RemoveInstance owner", "OverlayOwner none" }));

    hub->requestOverlayIfFree();
    EXPECT_TRUE (everyOwnerIs (hub->getInstanceId(), watched));
}

TEST_F (LinkTest, MembersFreeTheOverlayOfAHubLostWithoutReleasing)
{
    FakeHub fakeHub;
    ASSERT_TRUE (fakeHub.listen());
    auto& first = addInstance();
    auto& second = addInstance();
    const Watched watched { {}, &fakeHub };
    ASSERT_TRUE (pumpUntil (watched, [&] { return fakeHub.clients.size() == 2; }));

    fakeHub.broadcast ("Overlay fakehub 0 100 100 500 250");
    // The owner is named before any instance is announced. The last broadcast completes the lists,
    // so once they match, the owner has been read too and can be asserted without a further wait.
    fakeHub.broadcast ("OverlayOwner fakehub");
    fakeHub.broadcast ("NewConnection fakehub");
    fakeHub.broadcast ("NewConnection " + first.getInstanceId());
    fakeHub.broadcast ("NewConnection " + second.getInstanceId());
    ASSERT_TRUE (everyListIs ({ "fakehub", first.getInstanceId(), second.getInstanceId() }, watched));
    ASSERT_EQ (first.overlayState.ownerId.toString(), "fakehub");
    ASSERT_EQ (second.overlayState.ownerId.toString(), "fakehub");

    // The hub dies without a word; one of the two takes its place.
    fakeHub.closeAll();
    // Both instances must free the overlay, and exactly one must be hub: the inequality is false
    // while both or neither hold the role.
    ASSERT_TRUE (pumpUntil (
        [&]
        {
            return first.overlayState.ownerId.toString() == "none" && second.overlayState.ownerId.toString() == "none"
                   && first.connectionManager.isHub() != second.connectionManager.isHub();
        }));

    auto& newHub = first.connectionManager.isHub() ? first : second;
    auto& claimant = &newHub == &first ? second : first;
    const auto claimantId = claimant.getInstanceId();

    // The claimant speaks to the new hub once a change of its own comes through it.
    float degrees = 0.0f;
    // The exact comparison works because the values tried are multiples of 0.5, which float and
    // double both hold without rounding.
    const auto changeArrived = [&]
    { return (double) entryFor (newHub, claimantId).azimuth.getValue() == (double) degrees; };

    // Knowing which one is hub does not show that the claimant has reached it, so changes are made
    // until one arrives, each with a new value: 0.5, 1.0 and so on up to 10.0. The test for 0.0
    // forces a first attempt, as an entry that still reads 0 would otherwise look like an arrival.
    // Twenty attempts of 500 ms limit the wait to about ten seconds.
    for (int attempt = 0; attempt < 20 && (degrees == 0.0f || ! changeArrived()); ++attempt)
    {
        degrees += 0.5f;
        setDegrees (claimant, ParameterIds::azimuth, degrees);
        pumpUntil (changeArrived, 500);
    }

    ASSERT_TRUE (changeArrived());
    // The request is made only once, so it has to come after the path to the new hub is known to
    // work.
    claimant.requestOverlayIfFree();
    EXPECT_TRUE (pumpUntil (
        [&]
        {
            return first.overlayState.ownerId.toString() == claimantId
                   && second.overlayState.ownerId.toString() == claimantId;
        }));
}
