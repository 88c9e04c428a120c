// The plug-in window's view menu: opened by a right-click on its map, never on the overlay's,
// and harmless when its choice arrives after the map has gone.

#include "EditorTestSupport.h"

#include "engine/StateProperties.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EditorTesting;

namespace
{
void collectMenuItems (juce::Component& component, std::vector<juce::AccessibilityHandler*>& items)
{
    if (auto* handler = component.getAccessibilityHandler())
        if (handler->getRole() == juce::AccessibilityRole::menuItem)
            items.push_back (handler);

    for (auto* child : component.getChildren())
        collectMenuItems (*child, items);
}

// The items of every menu open on the desktop, as a screen reader finds them.
std::vector<juce::AccessibilityHandler*> openMenuItems()
{
    std::vector<juce::AccessibilityHandler*> items;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window != nullptr && window->isVisible())
            collectMenuItems (*window, items);

    return items;
}

juce::StringArray describe (const std::vector<juce::AccessibilityHandler*>& items)
{
    juce::StringArray texts;

    for (auto* item : items)
        texts.add (item->getTitle() + (item->getCurrentState().isChecked() ? " (ticked)" : ""));

    return texts;
}

bool choose (const juce::String& title)
{
    for (auto* item : openMenuItems())
        if (item->getTitle() == title)
            return item->getActions().invoke (juce::AccessibilityActionType::press);

    return false;
}

// Runs everything posted to the message thread until now, the menus' results included.
bool deliverEverythingPosted()
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&] { delivered = true; });
    return pumpUntil ([&] { return delivered; });
}

void rightClick (juce::Component& map)
{
    PeerMouse mouse (map);
    mouse.press ({ 50, 50 }, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    mouse.release();
}

const juce::StringArray bothViews { "Top-down view", "Rectangular view" };
} // namespace

TEST (ViewMenu, ChoosesTheViewOfThePluginWindowsMap)
{
    EditorOnDesktop window;
    auto& map = window.editor->mainPanner;
    ASSERT_FALSE (map.isTopDownView());

    struct Choice
    {
        const char* item;
        bool topDownAfter;
    };

    // The view already shown is a choice too: it changes nothing.
    const Choice choices[] = {
        { "Top-down view", true },
        { "Top-down view", true },
        { "Rectangular view", false },
        { "Rectangular view", false },
    };

    for (const auto& choice : choices)
    {
        SCOPED_TRACE (choice.item);
        rightClick (map);
        ASSERT_TRUE (pumpUntil ([] { return openMenuItems().size() == 2; }));
        EXPECT_EQ (describe (openMenuItems()), bothViews);

        ASSERT_TRUE (choose (choice.item));
        ASSERT_TRUE (pumpUntil ([] { return openMenuItems().empty(); }));
        ASSERT_TRUE (deliverEverythingPosted());
        EXPECT_EQ (map.isTopDownView(), choice.topDownAfter);
        EXPECT_EQ (map.getHandle().isTopDownView(), choice.topDownAfter);
        // The window's timer keeps the chosen view in the saved state.
        EXPECT_TRUE (pumpUntil (
            [&]
            {
                return (bool) window.processor.parameters.state.getProperty (StateProperties::topDownView)
                       == choice.topDownAfter;
            }));
    }
}

TEST (ViewMenu, DismissedChangesNothing)
{
    EditorOnDesktop window;
    auto& map = window.editor->mainPanner;
    map.setTopDownView (true);

    rightClick (map);
    ASSERT_TRUE (pumpUntil ([] { return openMenuItems().size() == 2; }));
    juce::PopupMenu::dismissAllActiveMenus();
    ASSERT_TRUE (pumpUntil ([] { return openMenuItems().empty(); }));
    ASSERT_TRUE (deliverEverythingPosted());

    EXPECT_TRUE (map.isTopDownView());
    EXPECT_TRUE (map.getHandle().isTopDownView());
}

TEST (ViewMenu, NoneOnTheOverlaysMap)
{
    EditorOnDesktop window;
    window.openOverlay (400, 200);

    rightClick (window.editor->overlayContent);
    ASSERT_TRUE (deliverEverythingPosted());
    EXPECT_TRUE (openMenuItems().empty()) << describe (openMenuItems()).joinIntoString (", ");
    EXPECT_FALSE (window.editor->overlayContent.isTopDownView());
}

TEST (ViewMenu, AChoiceAfterTheWindowClosedIsHarmless)
{
    EditorOnDesktop window;
    rightClick (window.editor->mainPanner);
    ASSERT_TRUE (pumpUntil ([] { return openMenuItems().size() == 2; }));

    // The host closes the plug-in window while its menu is still open.
    window.editor.reset();
    ASSERT_EQ (openMenuItems().size(), 2u);

    ASSERT_TRUE (choose ("Top-down view"));
    ASSERT_TRUE (pumpUntil ([] { return openMenuItems().empty(); }));
    ASSERT_TRUE (deliverEverythingPosted());
    EXPECT_FALSE ((bool) window.processor.parameters.state.getProperty (StateProperties::topDownView));
}
