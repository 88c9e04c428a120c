// The overlay button's right-click menu and the colour selector it opens, also once the window
// that opened them has gone.

#include "EditorOnLinkSupport.h"
#include "tests/support/XInput.h"
#include "tests/support/XWindows.h"

#include "engine/StateProperties.h"
#include "tests/ui/RenderProbe.h"

using EditorTesting::EditorOnLinkTest;

namespace
{
// The menu items on the screen, by their text, as a screen reader finds them.
std::map<juce::String, juce::AccessibilityHandler*> openMenuItems()
{
    // Keyed by title, so two items with the same text would count as one. The handlers belong to
    // the menu's components: use them only while the menu is up.
    std::map<juce::String, juce::AccessibilityHandler*> items;
    auto& desktop = juce::Desktop::getInstance();

    // Looks no deeper than the direct children of each desktop window, which is where a popup menu
    // keeps its item components.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        for (auto* child : desktop.getComponent (i)->getChildren())
            if (auto* handler = child->getAccessibilityHandler())
                if (handler->getRole() == juce::AccessibilityRole::menuItem)
                    items[handler->getTitle()] = handler;

    return items;
}

// The selector in the first call-out box that holds one, or null. The box's component tree owns
// it, so the pointer is good only until the box goes.
juce::ColourSelector* openSelector()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* box = dynamic_cast<juce::CallOutBox*> (desktop.getComponent (i)))
            for (auto* child : box->getChildren())
                if (auto* selector = dynamic_cast<juce::ColourSelector*> (child))
                    return selector;

    return nullptr;
}

class MarkerColourMenuTest : public EditorOnLinkTest
{
protected:
    void SetUp() override
    {
        EditorOnLinkTest::SetUp();

        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;

        // The track colour comes before the reset, so every test starts with green, ff00ff00, as
        // the marker colour and no custom one.
        processor->trackColour = 0xff00ff00;
        processor->resetMarkerColour();
        openEditor();
        // A window of the process holds the focus, as when the user works in the plug-in window;
        // menus close when the process loses it.
        editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        ASSERT_TRUE (probe::giveKeyboardFocus (*editor));
        // Waits out what opening the editor sent, so that the clear below leaves each test an
        // empty record.
        ASSERT_TRUE (sendMarkerAndWait());
        fromInstance().clear();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();

        if (auto* selector = openSelector())
            if (auto* box = selector->findParentComponentOfClass<juce::CallOutBox>())
                box->dismiss();

        // A call-out box's dismiss only posts a message; it has to be delivered here, before the
        // base class takes its objects down.
        deliverPendingMessages();
        EditorOnLinkTest::TearDown();
    }

    // A right click on the overlay button, as the user gives it; the menu is there at once.
    std::map<juce::String, juce::AccessibilityHandler*> rightClickOverlayButton()
    {
        // The native handle is a pointer type that carries an X window number, hence the cast by
        // way of an integer of pointer size.
        const auto window = (unsigned long) (juce::pointer_sized_uint) editor->getWindowHandle();
        const auto centre = editor->overlayButton.getBounds().getCentre();
        EXPECT_TRUE (pumpUntil ([&] { return XWindows::isViewable (window); }));
        // Button 3 is the right button in X.
        EXPECT_TRUE (XInput().clickInWindow (window, centre.x, centre.y, 3));
        std::map<juce::String, juce::AccessibilityHandler*> items;
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                // Collected afresh on each poll until an item shows. If none ever does, the map
                // returned is empty and a lookup with [] gives null, which choose() reports.
                items = openMenuItems();
                return ! items.empty();
            }));
        return items;
    }

    static void choose (juce::AccessibilityHandler* item)
    {
        // Ends only this function: the calling test runs on, and its own waits then fail.
        ASSERT_NE (item, nullptr);
        // Only an enabled item can be pressed.
        ASSERT_TRUE (item->getActions().invoke (juce::AccessibilityActionType::press));
    }

    juce::ColourSelector* waitForSelector()
    {
        juce::ColourSelector* selector = nullptr;
        EXPECT_TRUE (pumpUntil ([&] { return (selector = openSelector()) != nullptr; }));
        return selector;
    }

    // The whole message expected for this instance's source: its id as sender, then again as the
    // source described. Position and width are read at the time of the call; the colour is eight
    // hex digits, alpha first.
    juce::String sourcePropertiesWithColour (const juce::String& colour) const
    {
        return "SourceProperties " + id + " " + id + " " + processor->ownSource.azimuth.toString() + " "
               + processor->ownSource.elevation.toString() + " " + processor->ownSource.width.toString() + " TrackName "
               + processor->ownSource.trackName.toString() + " TrackColour " + colour;
    }
};
} // namespace

TEST_F (MarkerColourMenuTest, OffersBothItemsUnticked)
{
    const auto items = rightClickOverlayButton();
    ASSERT_EQ (items.size(), 2u);

    for (const auto* text : { "Set Marker Colour", "Reset Marker Colour" })
    {
        ASSERT_EQ (items.count (text), 1u) << text;
        EXPECT_FALSE (items.at (text)->getCurrentState().isChecked()) << text;
        EXPECT_TRUE (items.at (text)->getActions().contains (juce::AccessibilityActionType::press)) << text;
    }
}

TEST_F (MarkerColourMenuTest, ResetGoesBackToTheTrackColourAndSaysSo)
{
    // A colour unlike the track's, so that the reset has something to change; its own announcement
    // is cleared below.
    processor->setMarkerColour (juce::Colour (0xff336699));
    ASSERT_TRUE (sendMarkerAndWait());
    fromInstance().clear();

    choose (rightClickOverlayButton()["Reset Marker Colour"]);
    ASSERT_TRUE (pumpUntil ([&] { return ! processor->hasCustomMarkerColour(); }));
    ASSERT_TRUE (sendMarkerAndWait());

    EXPECT_EQ (processor->getMarkerColour(), juce::Colour (0xff00ff00));
    EXPECT_EQ (fromInstance(), std::vector<juce::String> { sourcePropertiesWithColour ("ff00ff00") });

    // Without a custom colour it still runs, and still says so.
    fromInstance().clear();
    // The custom flag is already false here and would end a wait at once, so the message itself is
    // awaited.
    choose (rightClickOverlayButton()["Reset Marker Colour"]);
    ASSERT_TRUE (pumpUntil ([&] { return ! fromInstance().empty(); }));
    ASSERT_TRUE (sendMarkerAndWait());
    EXPECT_EQ (fromInstance(), std::vector<juce::String> { sourcePropertiesWithColour ("ff00ff00") });
}

TEST_F (MarkerColourMenuTest, TheChosenColourBecomesTheOpaqueMarkerColourAndIsAnnounced)
{
    choose (rightClickOverlayButton()["Set Marker Colour"]);
    auto* selector = waitForSelector();
    ASSERT_NE (selector, nullptr);

    EXPECT_EQ (selector->getName(), "Marker Colour");
    EXPECT_EQ (selector->getWidth(), 300);
    EXPECT_EQ (selector->getHeight(), 400);
    EXPECT_EQ (selector->findColour (juce::ColourSelector::backgroundColourId), juce::Colour (0xff424242));
    EXPECT_EQ (selector->getCurrentColour(), juce::Colour (0xff00ff00));

    // Showing the current colour is no choice of the user's.
    deliverPendingMessages();
    // Whatever was sent earlier arrives before the marker, so an empty record after it means
    // nothing was announced.
    ASSERT_TRUE (sendMarkerAndWait());
    EXPECT_TRUE (fromInstance().empty());
    EXPECT_FALSE (processor->hasCustomMarkerColour());

    // Half transparent on purpose: alpha 80 must become ff while 336699 stays, giving ff336699
    // below.
    selector->setCurrentColour (juce::Colour (0x80336699));
    ASSERT_TRUE (pumpUntil ([&] { return processor->hasCustomMarkerColour(); }));
    ASSERT_TRUE (sendMarkerAndWait());

    EXPECT_EQ (processor->getMarkerColour(), juce::Colour (0xff336699));
    EXPECT_EQ (processor->parameters.state.getProperty (StateProperties::customOverlayColour).toString(), "ff336699");
    EXPECT_EQ (fromInstance(), std::vector<juce::String> { sourcePropertiesWithColour ("ff336699") });
}

TEST_F (MarkerColourMenuTest, ASelectorThatOutlivesTheWindowChangesNothing)
{
    choose (rightClickOverlayButton()["Set Marker Colour"]);
    // A SafePointer turns null when its component is deleted, so the second check below shows that
    // the selector outlived the editor.
    juce::Component::SafePointer<juce::ColourSelector> selector = waitForSelector();
    ASSERT_NE (selector, nullptr);

    editor.reset();
    ASSERT_NE (selector, nullptr);
    // The selector tells its listeners through the message loop, so the change takes effect, if at
    // all, in deliverPendingMessages().
    selector->setCurrentColour (juce::Colour (0xff123456));
    selector->repaint();
    deliverPendingMessages();
    ASSERT_TRUE (sendMarkerAndWait());

    EXPECT_FALSE (processor->hasCustomMarkerColour());
    EXPECT_EQ (processor->getMarkerColour(), juce::Colour (0xff00ff00));
    EXPECT_TRUE (fromInstance().empty());
}

TEST_F (MarkerColourMenuTest, AChoiceMadeAfterTheWindowClosedDoesNothing)
{
    for (const auto* text : { "Reset Marker Colour", "Set Marker Colour" })
    {
        // Opened by a direct call, with no pointer involved; the items are looked up at once,
        // without pumping messages.
        editor->showMarkerColourMenu();
        auto items = openMenuItems();
        ASSERT_EQ (items.count (text), 1u);

        // The editor goes while its menu is still up, and the item is pressed afterwards.
        editor.reset();
        choose (items[text]);
        deliverPendingMessages();
        ASSERT_TRUE (sendMarkerAndWait());

        // A reset announces itself even without a custom colour, so silence here shows that it did
        // not run.
        EXPECT_TRUE (fromInstance().empty()) << text;
        EXPECT_EQ (openSelector(), nullptr) << text;

        // The next round needs an editor again, and a record without the messages that opening it
        // brings.
        openEditor();
        ASSERT_TRUE (sendMarkerAndWait());
        fromInstance().clear();
    }
}
