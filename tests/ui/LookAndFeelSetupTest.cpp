#include "RenderProbe.h"
#include "ui/SharedColours.h"
#include "ui/vQLookAndFeel.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
struct ColourEntry
{
    int id;
    juce::uint32 argb;
};

// The table in its order of setting, with the values written out rather than derived.
const ColourEntry colourTable[] = {
    { juce::Slider::thumbColourId, 0xffcbcbcb },
    { juce::Slider::trackColourId, 0xffcbcbcb },
    { juce::Slider::backgroundColourId, 0xff787878 },
    { juce::Slider::rotarySliderFillColourId, 0xff8ed6f3 },
    { juce::Slider::rotarySliderOutlineColourId, 0xff787878 },
    { juce::Slider::textBoxBackgroundColourId, 0x00424242 },
    { juce::Slider::textBoxHighlightColourId, 0x00424242 },
    { juce::Slider::textBoxOutlineColourId, 0x00424242 },
    { juce::Slider::textBoxTextColourId, 0xffe4e4e4 },
    { juce::ComboBox::outlineColourId, 0xff787878 },
    { juce::ComboBox::backgroundColourId, 0x00000000 },
    { juce::ComboBox::buttonColourId, 0xff000000 },
    { juce::ComboBox::textColourId, 0xffe4e4e4 },
    { juce::TextButton::buttonOnColourId, 0xff373737 },
    { juce::TextButton::buttonColourId, 0xff424242 },
    { juce::TextButton::textColourOnId, 0xffe4e4e4 },
    { juce::TextButton::textColourOffId, 0xffe4e4e4 },
    { juce::TabbedComponent::outlineColourId, 0x00424242 },
    { juce::TabbedButtonBar::tabOutlineColourId, 0x00424242 },
    { juce::TabbedButtonBar::frontOutlineColourId, 0xffcbcbcb },
    { juce::ResizableWindow::backgroundColourId, 0xff424242 },
    { juce::TextEditor::backgroundColourId, 0xff424242 },
    { juce::TextEditor::focusedOutlineColourId, 0xff9e9e9e },
    { juce::TextEditor::outlineColourId, 0xff787878 },
    { juce::TextEditor::highlightColourId, 0xffcbcbcb },
    { juce::ToggleButton::tickColourId, 0xffcbcbcb },
    { juce::PopupMenu::backgroundColourId, 0xff424242 },
    { juce::PopupMenu::highlightedBackgroundColourId, 0xff787878 },
    { juce::PopupMenu::textColourId, 0xffe4e4e4 },
    { juce::ToggleButton::tickDisabledColourId, 0xff000000 },
    { juce::ToggleButton::textColourId, 0xffe4e4e4 },
    { juce::Label::textColourId, 0xffe4e4e4 },
    { juce::ListBox::backgroundColourId, 0xff2f2f2f },
};
} // namespace

TEST (SharedColours, AreTheThreeGreys)
{
    EXPECT_EQ (baseColour.getARGB(), 0xff424242u);
    EXPECT_EQ (lightColour.getARGB(), 0xff787878u);
    EXPECT_EQ (lighterColour.getARGB(), 0xffe4e4e4u);
}

TEST (LookAndFeelSetup, SetsEveryColourOfTheTable)
{
    vQLookAndFeel lookAndFeel;
    ASSERT_EQ (std::size (colourTable), 33u);

    for (const auto& entry : colourTable)
    {
        EXPECT_TRUE (lookAndFeel.isColourSpecified (entry.id)) << std::hex << entry.id;
        EXPECT_EQ (lookAndFeel.findColour (entry.id).getARGB(), entry.argb) << "colour id 0x" << std::hex << entry.id;
    }
}

TEST (LookAndFeelSetup, LeavesOtherColoursAndTheSchemeAsJuceHasThem)
{
    vQLookAndFeel lookAndFeel;
    juce::LookAndFeel_V4 plain;

    for (const int id : { (int) juce::Label::backgroundColourId,
                          (int) juce::TextEditor::textColourId,
                          (int) juce::PopupMenu::highlightedTextColourId,
                          (int) juce::DocumentWindow::textColourId })
        EXPECT_EQ (lookAndFeel.findColour (id), plain.findColour (id)) << std::hex << id;

    using Scheme = juce::LookAndFeel_V4::ColourScheme;
    const auto scheme = lookAndFeel.getCurrentColourScheme();
    const auto dark = juce::LookAndFeel_V4::getDarkColourScheme();

    EXPECT_EQ (scheme.getUIColour (Scheme::widgetBackground).getARGB(), 0x99ffffffu);

    for (const auto entry : { Scheme::windowBackground,
                              Scheme::outline,
                              Scheme::defaultText,
                              Scheme::defaultFill,
                              Scheme::highlightedText,
                              Scheme::highlightedFill,
                              Scheme::menuText })
        EXPECT_EQ (scheme.getUIColour (entry), dark.getUIColour (entry)) << (int) entry;
}

TEST (LookAndFeelSetup, HoldsItsFontsHeaderHeightAndShadow)
{
    vQLookAndFeel lookAndFeel;

    ASSERT_NE (lookAndFeel.regularTypeface, nullptr);
    ASSERT_NE (lookAndFeel.boldTypeface, nullptr);
    EXPECT_EQ (lookAndFeel.regularTypeface->getName(), "Play");
    EXPECT_EQ (lookAndFeel.regularTypeface->getStyle(), "Regular");
    EXPECT_EQ (lookAndFeel.boldTypeface->getName(), "Play");
    EXPECT_EQ (lookAndFeel.boldTypeface->getStyle(), "Bold");
    EXPECT_EQ (lookAndFeel.titleTypeface, lookAndFeel.regularTypeface);

    EXPECT_EQ (lookAndFeel.titleFont.getTypefacePtr(), lookAndFeel.regularTypeface);
    EXPECT_FLOAT_EQ (lookAndFeel.titleFont.getHeight(), 36.0f);

    EXPECT_EQ (lookAndFeel.labelFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (lookAndFeel.labelFont.isBold());
    EXPECT_FLOAT_EQ (lookAndFeel.labelFont.getHeight(), 15.0f);
    EXPECT_NE (lookAndFeel.labelFont.getTypefacePtr()->getName(), "Play");

    EXPECT_EQ (lookAndFeel.headerHeight, 40);
    EXPECT_EQ (lookAndFeel.panelShadow.colour.getARGB(), 0x4c000000u);
    EXPECT_EQ (lookAndFeel.panelShadow.radius, 15);
    EXPECT_EQ (lookAndFeel.panelShadow.offset, juce::Point<int> (0, 5));
}

TEST (LookAndFeelSetup, KeepsJucesDefaultTypefaceForOtherText)
{
    vQLookAndFeel lookAndFeel;
    const auto plainText = lookAndFeel.getTypefaceForFont (juce::Font (15.0f));

    ASSERT_NE (plainText, nullptr);
    EXPECT_NE (plainText->getName(), "Play");
    EXPECT_EQ (plainText->getName(), juce::Font (15.0f).getTypefacePtr()->getName());
}

TEST (LookAndFeelSetup, PanelShadowLiesBelowThePanelAndBlurs)
{
    vQLookAndFeel lookAndFeel;
    auto image = probe::blankImage (200, 140);
    {
        juce::Graphics g (image);
        lookAndFeel.drawPanelShadow (g, { 40, 30, 120, 60 }, 8.0f);
    }

    // Black only, never stronger than the shadow colour's alpha.
    const auto centre = image.getPixelAt (100, 60);
    EXPECT_EQ (centre.getRed(), 0);
    EXPECT_NEAR (centre.getAlpha(), 0x4c, 2);

    // Moved 5 px down: the rim below the panel is darker than the one above it.
    EXPECT_GT (image.getPixelAt (100, 95).getAlpha(), image.getPixelAt (100, 24).getAlpha() + 10);
    // Blurred by its radius: it reaches beyond the panel, but not far.
    EXPECT_GT (image.getPixelAt (100, 98).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (100, 125).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (10, 60).getAlpha(), 0);
}

TEST (Resources, IconIsA512SquareWithTransparentCorners)
{
    const auto icon = juce::ImageFileFormat::loadFrom (BinaryData::icon_png, (size_t) BinaryData::icon_pngSize);

    ASSERT_TRUE (icon.isValid());
    EXPECT_EQ (icon.getWidth(), 512);
    EXPECT_EQ (icon.getHeight(), 512);
    EXPECT_TRUE (icon.hasAlphaChannel());
    EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_EQ (icon.getPixelAt (511, 511).getAlpha(), 0);
    EXPECT_EQ (icon.getPixelAt (256, 100).getAlpha(), 255);
}
