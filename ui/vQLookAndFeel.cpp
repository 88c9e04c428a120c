/*
 * Fills the colour table that components fall back on when they set no colour of their own, loads
 * the typefaces and draws two pieces of the editor: a panel's shadow and the bottom header. The
 * constructor prepares everything the drawing needs, so drawPanelShadow and drawHeader only read
 * members and keep nothing between calls. Several of the entries are also looked up by the button,
 * tick box, text editor and tab drawing of this class, so changing one here changes those too.
 */
#include "ui/vQLookAndFeel.h"

#include "ui/SharedColours.h"

#include <BinaryData.h>

vQLookAndFeel::vQLookAndFeel() : labelFont (15.0f, juce::Font::bold), headerHeight (40)
{
    // The title-bar buttons of document windows read this entry of the scheme directly.
    getCurrentColourScheme().setUIColour (juce::LookAndFeel_V4::ColourScheme::widgetBackground,
                                          juce::Colour (0x99ffffff));

    // The cast picks the 8-bit overload of withAlpha; a plain 0 would be ambiguous between that
    // and the float one.
    const juce::Colour transparentBase = baseColour.withAlpha ((juce::uint8) 0);

    setColour (juce::Slider::thumbColourId, juce::Colour (0xffcbcbcb));
    setColour (juce::Slider::trackColourId, juce::Colour (0xffcbcbcb));
    setColour (juce::Slider::backgroundColourId, lightColour);
    setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0xff8ed6f3));
    setColour (juce::Slider::rotarySliderOutlineColourId, lightColour);
    setColour (juce::Slider::textBoxBackgroundColourId, transparentBase);
    setColour (juce::Slider::textBoxHighlightColourId, transparentBase);
    setColour (juce::Slider::textBoxOutlineColourId, transparentBase);
    setColour (juce::Slider::textBoxTextColourId, lighterColour);
    // Not for combo boxes alone: drawButtonBackground takes this entry for the outline of buttons.
    setColour (juce::ComboBox::outlineColourId, lightColour);
    setColour (juce::ComboBox::backgroundColourId, juce::Colour (0x00000000));
    setColour (juce::ComboBox::buttonColourId, juce::Colours::black);
    setColour (juce::ComboBox::textColourId, lighterColour);
    setColour (juce::TextButton::buttonOnColourId, baseColour.darker (0.2f));
    setColour (juce::TextButton::buttonColourId, baseColour);
    setColour (juce::TextButton::textColourOnId, lighterColour);
    setColour (juce::TextButton::textColourOffId, lighterColour);
    setColour (juce::TabbedComponent::outlineColourId, transparentBase);
    // At zero alpha the tabs behind get no visible ring from fillTabButtonShape, which only scales
    // this alpha; the front tab's ring comes from the next entry.
    setColour (juce::TabbedButtonBar::tabOutlineColourId, transparentBase);
    setColour (juce::TabbedButtonBar::frontOutlineColourId, juce::Colour (0xffcbcbcb));
    setColour (juce::ResizableWindow::backgroundColourId, baseColour);
    setColour (juce::TextEditor::backgroundColourId, baseColour);
    setColour (juce::TextEditor::focusedOutlineColourId, lightColour.brighter (0.4f));
    setColour (juce::TextEditor::outlineColourId, lightColour);
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xffcbcbcb));
    setColour (juce::ToggleButton::tickColourId, juce::Colour (0xffcbcbcb));
    setColour (juce::PopupMenu::backgroundColourId, baseColour);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, baseColour.brighter (0.4f));
    setColour (juce::PopupMenu::textColourId, lighterColour);
    setColour (juce::ToggleButton::tickDisabledColourId, juce::Colours::black);
    setColour (juce::ToggleButton::textColourId, lighterColour);
    setColour (juce::Label::textColourId, lighterColour);
    setColour (juce::ListBox::backgroundColourId, baseColour.darker (0.4f));

    // Used only through these pointers: the typefaces are not registered under their names,
    // and text without a typeface of its own keeps JUCE's default sans-serif.
    regularTypeface =
        juce::Typeface::createSystemTypefaceFor (BinaryData::PlayRegular_ttf, (size_t) BinaryData::PlayRegular_ttfSize);
    boldTypeface =
        juce::Typeface::createSystemTypefaceFor (BinaryData::PlayBold_ttf, (size_t) BinaryData::PlayBold_ttfSize);
    // Shares the one reference-counted typeface, not a second copy.
    titleTypeface = regularTypeface;

    titleFont = juce::Font (titleTypeface);
    titleFont.setHeight (36.0f);

    // Black at alpha 0x4c, 76 of 255 or about 30 %, blurred over a radius of 15 and shifted 5 px
    // down.
    panelShadow = juce::DropShadow (juce::Colour (0x4c000000), 15, { 0, 5 });
}

// The area and corner size must match the shape that the caller then fills, or the shadow will not
// line up with the panel's edge.
void vQLookAndFeel::drawPanelShadow (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    juce::Path panel;
    panel.addRoundedRectangle (area.toFloat(), cornerSize);
    panelShadow.drawForPath (g, panel);
}

void vQLookAndFeel::drawHeader (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title)
{
    // Bounds of 600 by 40 leave an area of 580 by 30, which is later split into two halves of 290.
    auto area = bounds.reduced (10, 5);

    g.setColour (lightColour);
    // Not installed on Linux: the glyphs then come from the default sans-serif.
    g.setFont (juce::Font ("Arial", 15.0f, juce::Font::plain));
    g.drawText (JucePlugin_VersionString, area.toFloat(), juce::Justification::bottomRight, false);

    // The maker's name ends and the title starts at the middle; the name sits 2 px lower.
    g.setColour (juce::Colour (0xffcbcbcb));
    g.setFont (titleFont);
    // removeFromLeft also shrinks the area to its right half, so the version has to be drawn
    // before this and the title after it.
    auto makerArea = area.removeFromLeft (area.getWidth() / 2);
    g.drawText ("Brevik", makerArea.expanded (0, 2).toFloat(), juce::Justification::bottomRight, false);

    g.setColour (lightColour);
    // Changes the height only: the title keeps the typeface of titleFont, set above.
    g.setFont (24.0f);
    g.drawText (title, area.toFloat(), juce::Justification::bottomLeft, false);
}
