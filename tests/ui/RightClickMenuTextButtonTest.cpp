#include "ui/RightClickMenuTextButton.h"
#include "RenderProbe.h"

#include <gtest/gtest.h>

namespace
{
// A desktop window holding the button, clicked through its peer the way the windowing
// system's events reach it.
class RightClickButton : public testing::Test
{
protected:
    void SetUp() override
    {
        button.onClick = [this] { ++clicks; };
        button.onRightClick = [this] { ++rightClicks; };

        window.setSize (120, 60);
        button.setBounds (10, 10, 100, 40);
        window.addAndMakeVisible (button);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_NE (window.getPeer(), nullptr);
    }

    void TearDown() override { window.removeFromDesktop(); }

    void clickWith (juce::ModifierKeys buttons)
    {
        auto* peer = window.getPeer();
        const juce::Point<float> inside (60.0f, 30.0f);
        const auto source = juce::MouseInputSource::InputSourceType::mouse;
        const auto noPressure = juce::MouseInputSource::defaultPressure;
        const auto noOrientation = juce::MouseInputSource::defaultOrientation;

        time += 1000;
        peer->handleMouseEvent (source, inside, {}, noPressure, noOrientation, time);
        peer->handleMouseEvent (source, inside, buttons, noPressure, noOrientation, time + 10);
        peer->handleMouseEvent (source, inside, {}, noPressure, noOrientation, time + 20);
        probe::dispatchPendingMessages();
    }

    juce::Component window;
    RightClickMenuTextButton button { {} };
    int clicks = 0;
    int rightClicks = 0;
    juce::int64 time = juce::Time::currentTimeMillis();
};

// The key press a focused button receives; buttons click on Return.
void pressReturnOn (juce::Component& component) { component.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }

struct MouseCase
{
    const char* name;
    int flags;
    int clicks;
    int rightClicks;
};

const MouseCase mouseCases[] = {
    { "left", juce::ModifierKeys::leftButtonModifier, 1, 0 },
    { "right", juce::ModifierKeys::rightButtonModifier, 0, 1 },
    { "middle", juce::ModifierKeys::middleButtonModifier, 0, 0 },
    { "leftAndRight", juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::rightButtonModifier, 1, 0 },
    { "rightWithShift", juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::shiftModifier, 0, 1 },
};

class RightClickButtonMouse : public RightClickButton, public testing::WithParamInterface<MouseCase>
{
};
} // namespace

TEST_P (RightClickButtonMouse, SendsLeftClicksToTheButtonAndRightClicksToTheCallback)
{
    const auto& c = GetParam();
    clickWith (juce::ModifierKeys (c.flags));

    EXPECT_EQ (clicks, c.clicks);
    EXPECT_EQ (rightClicks, c.rightClicks);
    EXPECT_FALSE (button.getToggleState());
}

INSTANTIATE_TEST_SUITE_P (Buttons,
                          RightClickButtonMouse,
                          testing::ValuesIn (mouseCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST_F (RightClickButton, IgnoresClicksWithoutAMouseButton)
{
    ASSERT_FALSE (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown());

    // A plain text button clicks on both, so the messages do arrive.
    juce::TextButton plain;
    int plainClicks = 0;
    plain.onClick = [&] { ++plainClicks; };
    plain.setSize (50, 20);
    plain.triggerClick();
    pressReturnOn (plain);
    probe::dispatchPendingMessages();
    ASSERT_EQ (plainClicks, 2);

    button.triggerClick();
    pressReturnOn (button);
    probe::dispatchPendingMessages();

    EXPECT_EQ (clicks, 0);
    EXPECT_EQ (rightClicks, 0);
}

TEST_F (RightClickButton, RightClickWithoutACallbackDoesNothing)
{
    button.onRightClick = nullptr;
    clickWith (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ (clicks, 0);

    clickWith (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (clicks, 1);
}
