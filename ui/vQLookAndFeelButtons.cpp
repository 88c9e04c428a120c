/*
 * Draws the plug-in's buttons, tick boxes, text editor outlines, resize grip and round tabs. Most
 * colours are looked up through the component being drawn, so a colour set on a single component
 * wins over the look-and-feel's table. Nothing is stored between calls; each method works from its
 * arguments and the component's current state. For tabs, drawTabButton leads: it has the circle
 * built at the origin, moves it into place, then has it filled and outlined, and draws the text
 * last so that it stays on top.
 */
#include "ui/vQLookAndFeel.h"

namespace
{
constexpr float buttonCornerSize = 8.0f;
constexpr float tickBoxCornerSize = 4.0f;
} // namespace

void vQLookAndFeel::drawButtonBackground (juce::Graphics& g,
                                          juce::Button& button,
                                          const juce::Colour& backgroundColour,
                                          bool shouldDrawButtonAsHighlighted,
                                          bool shouldDrawButtonAsDown)
{
    // Inset by half a pixel, so that a 1 px outline centred on this edge still falls wholly inside
    // the button.
    auto bounds = button.getLocalBounds().toFloat().reduced (0.5f, 0.5f);

    // Keyboard focus, on the button or a child of it, shows as stronger saturation, so a pure grey
    // looks the same with and without it. A disabled button is half transparent.
    auto colour = backgroundColour.withMultipliedSaturation (button.hasKeyboardFocus (true) ? 1.3f : 0.9f)
                      .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);

    // Down is tested first, because a pressed button is usually under the mouse as well and must
    // get the stronger change. Contrasting darkens a bright colour and lightens a dark one.
    if (shouldDrawButtonAsDown)
        colour = colour.contrasting (0.2f);
    else if (shouldDrawButtonAsHighlighted)
        colour = colour.contrasting (0.05f);

    g.setColour (colour);

    // Only side-by-side connections square a corner off; top and bottom ones are ignored.
    const auto flatOnLeft = button.isConnectedOnLeft();
    const auto flatOnRight = button.isConnectedOnRight();

    if (flatOnLeft || flatOnRight)
    {
        juce::Path path;
        // The four flags round the top left, top right, bottom left and bottom right corners. A
        // button connected only on its left passes false, true, false, true: square against its
        // neighbour, round on the outside.
        path.addRoundedRectangle (bounds.getX(),
                                  bounds.getY(),
                                  bounds.getWidth(),
                                  bounds.getHeight(),
                                  buttonCornerSize,
                                  buttonCornerSize,
                                  ! flatOnLeft,
                                  ! flatOnRight,
                                  ! flatOnLeft,
                                  ! flatOnRight);
        g.fillPath (path);

        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.strokePath (path, juce::PathStrokeType (1.0f));
    }
    else
    {
        g.fillRoundedRectangle (bounds, buttonCornerSize);

        g.setColour (button.findColour (juce::ComboBox::outlineColourId));
        g.drawRoundedRectangle (bounds, buttonCornerSize, 0.5f);
    }
}

// Hover and press do not alter the text; the toggle state picks its colour and a disabled button
// halves its alpha.
void vQLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto font = getTextButtonFont (button, button.getHeight());
    g.setFont (font);
    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // At most 4 px, less on low buttons: a height of 10 gives 3.
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    // Half the shorter side, used only to indent the text; it is not the corner radius that
    // drawButtonBackground draws.
    const int cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);

    int leftIndent = 2;
    int rightIndent = 2;

    if (! button.getProperties().contains ("fullTextWidth"))
    {
        // A connected side needs less room, as its corners are square. For a button 80 by 24 with
        // a font 15 high, cornerSize is 12 and the cap is 9: a free side gets 2 + 12 / 2 = 8, a
        // connected one 2 + 12 / 4 = 5.
        leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
        rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    }

    // Can reach zero or less on a very narrow button, which then shows no text. Otherwise the text
    // may wrap to two lines.
    const int textWidth = button.getWidth() - leftIndent - rightIndent;

    if (textWidth > 0)
        g.drawFittedText (button.getButtonText(),
                          leftIndent,
                          yIndent,
                          textWidth,
                          button.getHeight() - yIndent * 2,
                          juce::Justification::centred,
                          2,
                          0.0f);
}

// The enabled, hover and press flags are ignored, so only the ticked state changes the picture.
void vQLookAndFeel::drawTickBox (juce::Graphics& g,
                                 juce::Component& component,
                                 float x,
                                 float y,
                                 float w,
                                 float h,
                                 bool ticked,
                                 bool,
                                 bool,
                                 bool)
{
    const juce::Rectangle<float> box (x, y, w, h);

    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (box, tickBoxCornerSize, 1.0f);

    if (! ticked)
        return;

    const auto tick = component.findColour (juce::ToggleButton::tickColourId);
    g.setColour (tick);
    // Covers the white outline, whose outer half lies outside the box and would otherwise still
    // show around the fill.
    g.drawRoundedRectangle (box, tickBoxCornerSize, 1.0f);
    g.fillRoundedRectangle (box, tickBoxCornerSize);

    // Radial: brightest at the box's centre, reaching the plain tick colour at the distance
    // between the two points.
    g.setGradientFill (
        juce::ColourGradient (tick.brighter (0.9f), x + w / 2.0f, y + h / 2.0f, tick, x + w, 0.0f, true));
    g.fillRoundedRectangle (box, tickBoxCornerSize);
}

void vQLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor)
{
    // Only an editor placed directly in an alert window is recognised here; it gets no outline,
    // and neither does a disabled one.
    if (dynamic_cast<juce::AlertWindow*> (textEditor.getParentComponent()) != nullptr || ! textEditor.isEnabled())
        return;

    // A read-only editor keeps the normal outline even while it has the focus.
    const auto colourId = textEditor.hasKeyboardFocus (true) && ! textEditor.isReadOnly()
                              ? juce::TextEditor::focusedOutlineColourId
                              : juce::TextEditor::outlineColourId;
    g.setColour (textEditor.findColour (colourId, false));

    const auto w = (float) width;
    const auto h = (float) height;
    // The radius is 8 but never more than half a side: an editor 100 by 12 gets 6.
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, juce::jmin (w / 2.0f, h / 2.0f, 8.0f), 0.5f);
}

void vQLookAndFeel::drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool)
{
    // The grip stays out of the overlay's picture until the mouse finds it.
    if (! isMouseOver)
        return;

    const auto width = (float) w;
    const auto height = (float) h;
    const auto lineThickness = juce::jmin (width, height) * 0.075f;

    // Four diagonals, at f = 0, 0.3, 0.6 and 0.9, each shorter and nearer the bottom right corner.
    // Their ends lie 1 px outside the grip, where they are clipped.
    for (float f = 0.0f; f < 1.0f; f += 0.3f)
    {
        g.setColour (juce::Colour (0xffd3d3d3));
        g.drawLine (width * f, height + 1.0f, width + 1.0f, height * f, lineThickness);

        // Moved one thickness towards the corner along both edges and drawn second, so the dark
        // line overlaps the light one and the pair looks like a ridge.
        g.setColour (juce::Colour (0xff555555));
        g.drawLine (width * f + lineThickness, height + 1.0f, width + 1.0f, height * f + lineThickness, lineThickness);
    }
}

// The division truncates: three tabs in a bar 400 wide get 133 each, leaving 1 px over. An empty
// bar is skipped to avoid dividing by zero.
int vQLookAndFeel::getTabButtonBestWidth (juce::TabBarButton& button, int)
{
    // Tabs share the bar's width evenly, whatever their text.
    if (auto* bar = button.findParentComponentOfClass<juce::TabbedButtonBar>())
        if (bar->getNumTabs() > 0)
            return bar->getWidth() / bar->getNumTabs();

    // For a button that is not inside a tab bar.
    return 50;
}

void vQLookAndFeel::drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown)
{
    juce::Path shape;
    createTabButtonShape (button, shape, isMouseOver, isMouseDown);

    const auto activeArea = button.getActiveArea();
    // createTabButtonShape works from the origin, so without this move the circle would miss an
    // active area that starts elsewhere.
    shape.applyTransform (juce::AffineTransform::translation ((float) activeArea.getX(), (float) activeArea.getY()));

    // The round tab's outline may reach past the button's edge.
    button.setPaintingIsUnclipped (true);

    fillTabButtonShape (button, g, shape, isMouseOver, isMouseDown);
    drawTabButtonText (button, g, isMouseOver, isMouseDown);
}

// Empty, so that nothing the base class would paint behind the front tab appears.
void vQLookAndFeel::drawTabAreaBehindFrontButton (juce::TabbedButtonBar&, juce::Graphics&, int, int) {}

void vQLookAndFeel::createTabButtonShape (juce::TabBarButton& button, juce::Path& path, bool, bool)
{
    const auto activeArea = button.getActiveArea();
    // Just under half the shorter side: an area of 100 by 40 gives 19.6, which leaves 0.4 px above
    // and below for the outline.
    const auto radius = 0.49f * (float) juce::jmin (activeArea.getWidth(), activeArea.getHeight());

    // A little over one turn, so that the closed circle has no visible seam.
    path.addCentredArc ((float) activeArea.getWidth() / 2.0f,
                        (float) activeArea.getHeight() / 2.0f,
                        radius,
                        radius,
                        0.0f,
                        0.0f,
                        6.4f,
                        true);
    path.closeSubPath();
}

void vQLookAndFeel::fillTabButtonShape (juce::TabBarButton& button,
                                        juce::Graphics& g,
                                        const juce::Path& path,
                                        bool,
                                        bool)
{
    const auto background = button.getTabBackgroundColour();
    const bool isFrontTab = button.isFrontTab();

    g.setColour (isFrontTab ? background : background.withMultipliedAlpha (0.9f));
    g.fillPath (path);

    // With false, the lookup skips the parents: an outline colour set on the tab bar has no effect
    // here, only one set on the button or in the look-and-feel.
    g.setColour (button
                     .findColour (isFrontTab ? juce::TabbedButtonBar::frontOutlineColourId
                                             : juce::TabbedButtonBar::tabOutlineColourId,
                                  false)
                     .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));
    g.strokePath (path, juce::PathStrokeType (isFrontTab ? 1.0f : 0.5f));
}
