// Which editor shows the overlay window, and the overlay button that opens and closes it.

#include "EditorOnLinkSupport.h"
#include "tests/support/XInput.h"
#include "tests/support/XWindows.h"

using EditorTesting::EditorOnLinkTest;

TEST_F (EditorOnLinkTest, ShowsTheOverlayWhenOpenAndOwnedHereOrByNobody)
{
    struct Case
    {
        bool open;
        const char* owner; // "this" stands for the instance's own id
        bool shown;
    };

    const Case table[] = {
        { true, "this", true },      { true, "another", false }, { true, "none", true },  { false, "this", false },
        { false, "another", false }, { false, "none", false },   { true, "None", false }, { true, "", false },
    };

    openEditor();

    for (const auto& row : table)
    {
        const juce::String owner = juce::String (row.owner) == "this" ? id : juce::String (row.owner);
        processor->setOverlayOpen (row.open, false);
        announceOwner (owner);

        // The editor follows the shared values by itself.
        EXPECT_EQ (editor->overlayWindow.isVisible(), row.shown) << row.open << " " << row.owner;

        editor->updateOverlayVisibility();
        EXPECT_EQ (editor->overlayWindow.isVisible(), row.shown) << row.open << " " << row.owner;
    }
}

TEST_F (EditorOnLinkTest, AnOverlayOwnedElsewhereNeverReachesTheScreen)
{
    processor->setOverlayOpen (true, false);
    announceOwner ("another");
    openEditor();
    ASSERT_FALSE (editor->overlayWindow.isVisible());

    // A window shown after the editor was built, as a marker: once the window manager has put it
    // on the screen, it has dealt with everything the editor asked of it before.
    juce::Component marker;
    marker.setSize (50, 50);
    marker.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    marker.setVisible (true);
    const auto markerWindow = (unsigned long) (juce::pointer_sized_uint) marker.getWindowHandle();
    ASSERT_TRUE (pumpUntil ([&] { return XWindows::isViewable (markerWindow); }));
    deliverPendingMessages();

    const auto overlayWindow = (unsigned long) (juce::pointer_sized_uint) editor->overlayWindow.getWindowHandle();
    EXPECT_FALSE (XWindows::isViewable (overlayWindow));
}

TEST_F (EditorOnLinkTest, OverlayButtonFlipsTheOpenFlagAndSaysSoOnce)
{
    // Owned elsewhere, this window keeps its overlay hidden whatever the flag says, so the only
    // messages are the button's own.
    announceOwner ("another");
    openEditor();
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle();
    ASSERT_TRUE (pumpUntil ([&] { return XWindows::isViewable (window); }));
    ASSERT_TRUE (sendMarkerAndWait());
    fromInstance().clear();

    for (const bool expectedOpen : { true, false })
    {
        const auto centre = editor->overlayButton.getBounds().getCentre();
        ASSERT_TRUE (XInput().clickInWindow (window, centre.x, centre.y, 1));
        ASSERT_TRUE (pumpUntil ([&] { return (bool) processor->overlayState.open.getValue() == expectedOpen; }));
        ASSERT_TRUE (sendMarkerAndWait());

        const auto expected =
            "Overlay " + id + (expectedOpen ? " 1 " : " 0 ") + processor->overlayState.screenX.toString() + " "
            + processor->overlayState.screenY.toString() + " " + processor->overlayState.width.toString() + " "
            + processor->overlayState.height.toString();
        EXPECT_EQ (fromInstance(), std::vector<juce::String> { expected });
        EXPECT_FALSE (editor->overlayWindow.isVisible());
        fromInstance().clear();
    }
}
