// The overlay's map as the place where any linked instance's source is taken and moved: which
// source a press takes, and what a drag of another instance's source sends over the link.

#include "EditorTestSupport.h"

#include "engine/ParameterIds.h"
#include "tests/link/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace EditorTesting;
using LinkTesting::FramedSocket;

namespace
{
const juce::String bassId = "0000000000000000000000000000b055";
const juce::String drumsId = "000000000000000000000000000d4095";

// A peer of the test's own on the link, standing in for another instance.
struct Peer
{
    juce::String id;
    FramedSocket socket;
};

class OverlayDrag : public ::testing::Test
{
protected:
    void SetUp() override { window.openOverlay (400, 200); }

    int indexOf (const juce::String& id) const { return LinkTesting::sourceIds (window.processor).indexOf (id); }

    SourceProperties* entry (const juce::String& id) const
    {
        return LinkedInstanceTools::entryFor (window.processor, id);
    }

    // Announces the peer and its source; returns once this instance's list holds it.
    Peer& join (const juce::String& id, const juce::String& direction, const juce::String& nameAndColour = "Bass ff")
    {
        auto& peer = *peers.emplace_back (std::make_unique<Peer>());
        peer.id = id;
        EXPECT_TRUE (peer.socket.connect());
        peer.socket.send ("NewConnection " + id);
        describe (peer, direction, nameAndColour);
        return peer;
    }

    void describe (Peer& peer, const juce::String& direction, const juce::String& nameAndColour)
    {
        const auto fields = juce::StringArray::fromTokens (nameAndColour, " ", {});
        peer.socket.send ("SourceProperties " + peer.id + " " + peer.id + " " + direction + " TrackName " + fields[0]
                          + " TrackColour " + fields[1]);
        const auto azimuth = juce::StringArray::fromTokens (direction, " ", {})[0].getDoubleValue();
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                const auto* listed = entry (peer.id);
                return listed != nullptr && (double) listed->azimuth.getValue() == azimuth
                       && listed->trackName.toString() == fields[0];
            }));
    }

    void leave (Peer& peer)
    {
        peer.socket.send ("RemoveInstance " + peer.id);
        EXPECT_TRUE (pumpUntil ([&] { return entry (peer.id) == nullptr; }));
    }

    // What a press at the point takes: the index it leaves for the drag.
    int takenBy (juce::Point<int> at)
    {
        PeerMouse mouse (window.editor->overlayContent);
        mouse.press (at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        mouse.release();
        return window.editor->overlayContent.getHandle().getDraggedSourceIndex();
    }

    // Every "SourceProperties" the peer has received from this instance about others, up to a
    // change of this instance's own azimuth sent after them.
    std::vector<juce::StringArray> movesSeenBy (Peer& watcher)
    {
        markerAzimuth += 0.5f;
        window.setDegrees (ParameterIds::azimuth, markerAzimuth);
        const auto ownId = window.processor.getInstanceId();
        const auto marker = "SourceProperties " + ownId + " " + ownId + " " + juce::String (markerAzimuth, 1);
        EXPECT_TRUE (LinkTesting::pumpUntil (LinkTesting::Watched { { &watcher.socket } },
                                             [&]
                                             {
                                                 for (const auto& message : watcher.socket.received)
                                                     if (message.startsWith (marker))
                                                         return true;

                                                 return false;
                                             }));

        std::vector<juce::StringArray> moves;

        for (const auto& message : watcher.socket.received)
        {
            if (message.startsWith (marker))
                break;

            const auto tokens = juce::StringArray::fromTokens (message, " ", {});

            if (tokens[0] == "SourceProperties" && tokens[1] == ownId && tokens[2] != ownId)
                moves.push_back (tokens);
        }

        return moves;
    }

    EditorOnDesktop window;
    std::vector<std::unique_ptr<Peer>> peers;
    float markerAzimuth = 1.0f;
};
} // namespace

// The map is 400 x 200: azimuth 0 and elevation 0 lie at (200, 100), azimuth 180 at x = 0.
TEST_F (OverlayDrag, APressTakesASourceLessThan14PixelsAway)
{
    join (bassId, "0.0 0.0 0.0");
    join (drumsId, "180.0 0.0 0.0");
    // This instance's own source out of the way, at (100, 50).
    window.setDegrees (ParameterIds::azimuth, 90.0f);
    window.setDegrees (ParameterIds::elevation, 45.0f);

    struct Reach
    {
        juce::Point<int> press;
        juce::String taken; // the id, or empty for none
    };

    const auto ownId = window.processor.getInstanceId();
    const Reach reaches[] = {
        { { 213, 100 }, bassId }, { { 214, 100 }, {} },     { { 200, 87 }, bassId },
        { { 200, 86 }, {} },      { { 209, 110 }, bassId }, // 13.45 pixels, truncated to 13
        { { 210, 110 }, {} },                               // 14.14
        { { 5, 100 }, drumsId },                            // azimuth 180 sits on the left edge
        { { 395, 100 }, {} },                               // and is not found across the right one
        { { 100, 63 }, ownId },   { { 100, 64 }, {} },
    };

    for (const auto& reach : reaches)
    {
        SCOPED_TRACE (reach.press.toString());
        const auto taken = takenBy (reach.press);
        EXPECT_EQ (taken, reach.taken.isEmpty() ? -1 : indexOf (reach.taken));
    }
}

TEST_F (OverlayDrag, OfTwoSourcesInReachTheLaterInTheListIsTaken)
{
    join (bassId, "0.0 0.0 0.0");
    join (drumsId, "0.0 0.0 0.0");
    const auto later = juce::jmax (indexOf (bassId), indexOf (drumsId));
    ASSERT_GT (later, indexOf (window.processor.getInstanceId()));

    // This instance's own source, at 0 and 0 too, comes first in the list.
    EXPECT_EQ (takenBy ({ 200, 100 }), later);
    EXPECT_EQ (takenBy ({ 205, 95 }), later);
}

TEST_F (OverlayDrag, ThisInstancesSourceIsFoundWhereTheHandleShowsIt)
{
    const auto ownId = window.processor.getInstanceId();
    window.setDegrees (ParameterIds::azimuth, -90.0f);
    // The list's entry elsewhere, as the link last described it.
    entry (ownId)->azimuth = 90.0;

    EXPECT_EQ (takenBy ({ 100, 100 }), -1);
    EXPECT_EQ (takenBy ({ 300, 100 }), indexOf (ownId));
}

TEST_F (OverlayDrag, DraggingAnotherInstancesSourceSendsOneMessagePerDragEvent)
{
    auto& bass = join (bassId, "0.0 0.0 30.0", "Bass ff00ff00");
    ParameterRecorder recorder (window.processor);

    PeerMouse mouse (window.editor->overlayContent);
    mouse.press ({ 200, 100 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (window.editor->overlayContent.getHandle().getDraggedSourceIndex(), indexOf (bassId));
    mouse.drag ({ 190, 100 });
    EXPECT_EQ ((double) entry (bassId)->azimuth.getValue(), 9.0);
    mouse.drag ({ 100, 50 });
    mouse.drag ({ 150, 75 });
    mouse.release();

    const auto moves = movesSeenBy (bass);
    ASSERT_EQ (moves.size(), 3u);

    const char* expected[][3] = { { "9.0", "0.0", "30.0" }, { "90.0", "45.0", "30.0" }, { "45.0", "22.5", "30.0" } };

    for (size_t i = 0; i < moves.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (moves[i][2], bassId);
        EXPECT_EQ (moves[i][3], expected[i][0]);
        EXPECT_EQ (moves[i][4], expected[i][1]);
        EXPECT_EQ (moves[i][5], expected[i][2]);
        EXPECT_EQ (moves[i].joinIntoString (" ").fromFirstOccurrenceOf (" TrackName ", true, false),
                   " TrackName Bass TrackColour ff00ff00");
    }

    // The list shows the move at once; this instance's own parameters were only held in
    // gestures that the release ended unchanged.
    EXPECT_EQ ((double) entry (bassId)->elevation.getValue(), 22.5);
    EXPECT_EQ (recorder.events(),
               "begin azimuth, begin elevation, end azimuth, end elevation, azimuth "
                   + juce::String (markerAzimuth, 1));
}

TEST_F (OverlayDrag, ADragWhoseSourceHasLeftTheListMovesNothing)
{
    struct Departure
    {
        const char* name;
        const juce::String& taken;
        const juce::String& leaving;
    };

    // The index then names no entry, or the one that moved up into its place.
    const Departure departures[] = {
        { "the source taken, the last in the list, leaves", drumsId, drumsId },
        { "the source taken leaves and the next moves up to its index", bassId, bassId },
    };

    for (const auto& departure : departures)
    {
        SCOPED_TRACE (departure.name);
        auto& watcher = join ("00000000000000000000000000000fed", "-90.0 0.0 0.0");
        auto& bass = join (bassId, "0.0 0.0 0.0");
        auto& drums = join (drumsId, "90.0 0.0 0.0");
        const juce::Point<int> positionOfTaken { departure.taken == bassId ? 200 : 100, 100 };

        PeerMouse mouse (window.editor->overlayContent);
        mouse.press (positionOfTaken, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
        ASSERT_EQ (window.editor->overlayContent.getHandle().getDraggedSourceIndex(), indexOf (departure.taken));

        leave (departure.leaving == bassId ? bass : drums);
        // What the joins and the departure brought is not what the drag sends.
        movesSeenBy (watcher);
        watcher.socket.clearReceived();
        mouse.drag (positionOfTaken + juce::Point<int> (-50, -50));
        mouse.release();

        EXPECT_TRUE (movesSeenBy (watcher).empty());

        for (auto* listed : window.processor.sourceList)
        {
            if (listed->id.toString() != window.processor.getInstanceId())
            {
                EXPECT_EQ ((double) listed->elevation.getValue(), 0.0) << listed->id.toString();
            }
        }

        for (auto& peer : peers)
            peer->socket.close();

        peers.clear();
        ASSERT_TRUE (pumpUntil ([&] { return window.processor.sourceList.size() == 1; }));
    }
}
