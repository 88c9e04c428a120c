// Building the plug-in window: silent on the link while it builds, a claim of a free overlay
// afterwards, and a window that opens as the restored state says.

#include "EditorOnLinkSupport.h"

#include "engine/StateProperties.h"
#include "tests/support/LinkedInstanceTools.h"

using EditorTesting::EditorOnLinkTest;

TEST_F (EditorOnLinkTest, SendsNothingWhileItBuildsAndClaimsTheFreeOverlayAfterwards)
{
    // A stored overlay that is open, somewhere else and of another size: the window and its map
    // report all of that to the processor while they are set up.
    processor->setOverlayOpen (true, false);
    processor->setOverlayPosition ({ 240, 160 }, false);
    processor->setOverlaySize (420, 210, false);
    ASSERT_EQ (processor->overlayState.ownerId.toString(), "none");

    openEditor();
    ASSERT_TRUE (sendMarkerAndWait());

    // The one message is the claim, sent once the window stood.
    EXPECT_EQ (fromInstance(), std::vector<juce::String> { "OverlayOwner " + id });
}

TEST_F (EditorOnLinkTest, LeavesAnOwnedOverlayUnclaimed)
{
    announceOwner ("another");
    fromInstance().clear();

    openEditor();
    ASSERT_TRUE (sendMarkerAndWait());

    EXPECT_TRUE (fromInstance().empty());
}

TEST_F (EditorOnLinkTest, ReleasesTheOverlayOnlyWhenItOwnsIt)
{
    const juce::String owners[] = { "another", "none" };

    for (const auto& owner : owners)
    {
        announceOwner (owner);
        openEditor();
        ASSERT_TRUE (sendMarkerAndWait());
        fromInstance().clear();

        editor.reset();
        ASSERT_TRUE (sendMarkerAndWait());
        EXPECT_TRUE (fromInstance().empty()) << "owner " << owner;
    }

    announceOwner (id);
    processor->setOverlayOpen (true, false);
    openEditor();
    ASSERT_TRUE (sendMarkerAndWait());
    fromInstance().clear();

    editor.reset();
    ASSERT_TRUE (sendMarkerAndWait());
    EXPECT_EQ (fromInstance(), std::vector<juce::String> { "OverlayOwner none" });
    // The open flag stays, so the overlay comes back with the next window.
    EXPECT_TRUE ((bool) processor->overlayState.open.getValue());
}

namespace
{
struct StoredWindow
{
    bool topDownView;
    bool overlayOpen;
    int x, y, width, height;
};

// The processor's own state with the window's properties replaced, as a host stores it.
juce::MemoryBlock stateWith (SorvelAudioProcessor& processor, const StoredWindow& stored)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    xml->setAttribute (StateProperties::topDownView, stored.topDownView ? 1 : 0);
    xml->setAttribute (StateProperties::overlayOpen, stored.overlayOpen ? 1 : 0);
    xml->setAttribute (StateProperties::overlayScreenPosX, stored.x);
    xml->setAttribute (StateProperties::overlayScreenPosY, stored.y);
    xml->setAttribute (StateProperties::overlayWidth, stored.width);
    xml->setAttribute (StateProperties::overlayHeight, stored.height);

    juce::MemoryBlock restored;
    juce::AudioProcessor::copyXmlToBinary (*xml, restored);
    return restored;
}
} // namespace

TEST_F (EditorOnLinkTest, OpensAsTheRestoredStateSays)
{
    const StoredWindow table[] = {
        { true, true, 240, 160, 420, 210 },
        { false, true, 300, 120, 520, 260 },
        { true, false, 50, 60, 400, 200 },
        { false, false, 0, 0, 600, 300 },
    };

    for (const auto& stored : table)
    {
        const auto blob = stateWith (*processor, stored);
        ASSERT_TRUE (LinkedInstanceTools::onHostThread (
            [&] { processor->setStateInformation (blob.getData(), (int) blob.getSize()); }));
        openEditor();
        const auto where = ::testing::Message()
                           << "topDownView " << stored.topDownView << ", overlayOpen " << stored.overlayOpen;

        EXPECT_EQ (editor->mainPanner.isTopDownView(), stored.topDownView) << where;
        EXPECT_FALSE (editor->overlayContent.isTopDownView()) << where;
        // Nobody owns the overlay, so an open one shows in this window.
        EXPECT_EQ (editor->overlayWindow.isVisible(), stored.overlayOpen) << where;
        EXPECT_EQ (editor->overlayWindow.getPosition(), juce::Point<int> (stored.x, stored.y)) << where;
        EXPECT_EQ (editor->overlayContent.getWidth(), stored.width) << where;
        EXPECT_EQ (editor->overlayContent.getHeight(), stored.height) << where;
        EXPECT_EQ (editor->overlayWindow.getContentComponent(), &editor->overlayContent) << where;
        EXPECT_FALSE (editor->isParentOf (&editor->overlayContent)) << where;
        editor.reset();
    }
}

TEST_F (EditorOnLinkTest, MapsOnlyTheThreeSlidersToParameters)
{
    openEditor();
    auto& e = *editor;
    const std::pair<juce::Component*, int> table[] = {
        { &e.azimuthSlider, 0 },   { &e.elevationSlider, 1 }, { &e.widthSlider, 2 },    { &e.azimuthLabel, -1 },
        { &e.elevationLabel, -1 }, { &e.widthLabel, -1 },     { &e.mainPanner, -1 },    { &e.overlayContent, -1 },
        { &e.overlayButton, -1 },  { &e.overlayLogo, -1 },    { &e.overlayWindow, -1 }, { &e, -1 },
    };

    for (const auto& [component, index] : table)
        EXPECT_EQ (e.getControlParameterIndex (*component), index) << component->getName();

    // Every child of the window is in the table, and the indices are the parameters' own.
    for (auto* child : e.getChildren())
        EXPECT_TRUE (
            std::any_of (std::begin (table), std::end (table), [&] (auto& row) { return row.first == child; }));

    const auto& parameters = processor->getParameters();
    EXPECT_EQ (parameters[0]->getName (64), "Azimuth");
    EXPECT_EQ (parameters[1]->getName (64), "Elevation");
    EXPECT_EQ (parameters[2]->getName (64), "Width");
}
