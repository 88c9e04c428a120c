/*
 * Builds an editor that is never put on the desktop and compares its two panels and nine child
 * components with fixed pixel rectangles, naming the component in a failure.
 */
#include "ui/SorvelAudioProcessorEditor.h"

#include <gtest/gtest.h>

TEST (EditorLayout, At490By375)
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorEditor editor (processor, processor.parameters);

    // Fatal checks, because the rectangles below hold for this size alone; at another size a long
    // list of mismatches would bury the cause.
    ASSERT_EQ (editor.getWidth(), 490);
    ASSERT_EQ (editor.getHeight(), 375);
    EXPECT_EQ (editor.topPanel, juce::Rectangle<int> (10, 10, 470, 210));
    EXPECT_EQ (editor.bottomPanel, juce::Rectangle<int> (10, 225, 390, 110));

    const std::pair<juce::Component*, juce::Rectangle<int>> table[] = {
        { &editor.elevationSlider, { 405, 15, 70, 180 } }, { &editor.elevationLabel, { 405, 195, 70, 20 } },
        { &editor.mainPanner, { 15, 20, 380, 190 } },      { &editor.azimuthSlider, { 15, 230, 380, 30 } },
        { &editor.azimuthLabel, { 15, 260, 380, 20 } },    { &editor.widthSlider, { 15, 280, 380, 30 } },
        { &editor.widthLabel, { 15, 310, 380, 20 } },      { &editor.overlayButton, { 10, 340, 40, 30 } },
        { &editor.overlayLogo, { 14, 344, 32, 22 } },
    };

    for (const auto& [component, bounds] : table)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();
}
