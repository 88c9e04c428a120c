/*
 * Checks how the look-and-feel paints button backgrounds, button text and tick boxes by calling
 * its drawing methods directly on a blank image and reading the pixels back through the probe
 * helpers. No window is shown; the component passed along supplies size, colours, connected edges,
 * toggle state and properties, while hover and press go in as plain arguments. The expected
 * numbers follow from the geometry, so a change to a radius, inset or indent moves them too.
 */
#include "RenderProbe.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
// This colour goes in as the background argument and comes out altered: the tests expect it with
// its saturation reduced, so they compare with the derived fill and not with this value.
const juce::Colour fillArgument { 0xff3366cc };
const juce::Colour outlineInk { 0xffff0000 };

// Unscoped, so that the flags combine with | into the plain int that setConnectedEdges takes, as
// in left | right.
enum Connection
{
    none = 0,
    left = juce::Button::ConnectedOnLeft,
    right = juce::Button::ConnectedOnRight,
    top = juce::Button::ConnectedOnTop,
    bottom = juce::Button::ConnectedOnBottom
};

struct BackgroundCase
{
    const char* name;
    int connections;
    bool squareOnLeft;
    bool squareOnRight;
    bool thickOutline;
};

const BackgroundCase backgroundCases[] = {
    { "notConnected", none, false, false, false },
    { "connectedOnLeft", left, true, false, true },
    { "connectedOnRight", right, false, true, true },
    { "connectedOnBothSides", left | right, true, true, true },
    { "connectedOnTopOnly", top, false, false, false },
    { "connectedOnTopAndBottom", top | bottom, false, false, false },
};

class ButtonBackground : public testing::TestWithParam<BackgroundCase>
{
protected:
    // The outline colour is set anew on each call, so one test can draw with the red outline first
    // and then with a transparent one to measure the fill alone.
    juce::Image draw (bool highlighted, bool down, juce::Colour outline = outlineInk)
    {
        button.setSize (40, 30);
        button.setColour (juce::ComboBox::outlineColourId, outline);
        auto image = probe::blankImage (40, 30);
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, fillArgument, highlighted, down);
        return image;
    }

    vQLookAndFeel lookAndFeel;
    juce::TextButton button;
};
} // namespace

TEST_P (ButtonBackground, RoundsOnlyTheCornersOfUnconnectedSides)
{
    const auto& c = GetParam();
    button.setConnectedEdges (c.connections);
    const auto image = draw (false, false);

    // The fill: saturation times 0.9 while the button has no focus.
    const auto fill = fillArgument.withMultipliedSaturation (0.9f);
    EXPECT_TRUE (probe::hasColour (image, 20, 15, fill)) << probe::describe (image, 20, 15);

    // A corner of radius 8 leaves the pixel (1, 1) outside; a square corner covers it.
    EXPECT_EQ (probe::isEmpty (image, 1, 1), ! c.squareOnLeft) << probe::describe (image, 1, 1);
    // Pixels 28 and 38 mirror pixel 1 in a 40 x 30 image: 30 - 2 and 40 - 2. The centre of pixel
    // (1, 1) is 7 px from the arc's centre (8.5, 8.5) on both axes, about 9.9 px in all, so it
    // clears the radius of 8 even with a 1 px outline around it.
    EXPECT_EQ (probe::isEmpty (image, 1, 28), ! c.squareOnLeft) << probe::describe (image, 1, 28);
    EXPECT_EQ (probe::isEmpty (image, 38, 1), ! c.squareOnRight) << probe::describe (image, 38, 1);
    EXPECT_EQ (probe::isEmpty (image, 38, 28), ! c.squareOnRight) << probe::describe (image, 38, 28);

    // Fill alone, in the 9 x 9 corners: (8.5 px)^2 from the half-pixel inset, less the area
    // that a corner of radius 8 cuts off, 8^2 (1 - pi/4).
    const auto fillOnly = draw (false, false, juce::Colours::transparentBlack);
    // Square is 72.25; rounded is 72.25 - 13.73 = 58.52. The two lie far enough apart for a
    // tolerance of 0.5.
    const auto square = 8.5f * 8.5f;
    const auto rounded = square - 64.0f * (1.0f - juce::MathConstants<float>::pi / 4.0f);
    EXPECT_NEAR (probe::coverage (fillOnly, { 0, 0, 9, 9 }), c.squareOnLeft ? square : rounded, 0.5f);
    EXPECT_NEAR (probe::coverage (fillOnly, { 0, 21, 9, 9 }), c.squareOnLeft ? square : rounded, 0.5f);
    EXPECT_NEAR (probe::coverage (fillOnly, { 31, 0, 9, 9 }), c.squareOnRight ? square : rounded, 0.5f);
    EXPECT_NEAR (probe::coverage (fillOnly, { 31, 21, 9, 9 }), c.squareOnRight ? square : rounded, 0.5f);

    // The outline runs along y = 0.5: 1.0 thick it covers the top row in its own colour; 0.5
    // thick it covers a quarter of it, beside the half that the fill covers.
    const auto top = image.getPixelAt (20, 0);

    if (c.thickOutline)
    {
        EXPECT_TRUE (probe::hasColour (image, 20, 0, outlineInk)) << probe::describe (image, 20, 0);
        EXPECT_GE (top.getAlpha(), 250) << probe::describe (image, 20, 0);
    }
    else
    {
        // Three quarters of the row covered give an alpha near 191, and the bounds leave some room
        // for anti-aliasing. More red than blue shows that the outline is there, since the fill on
        // its own has more blue than red.
        EXPECT_GT (top.getAlpha(), 150) << probe::describe (image, 20, 0);
        EXPECT_LT (top.getAlpha(), 210) << probe::describe (image, 20, 0);
        EXPECT_GT (top.getRed(), top.getBlue()) << probe::describe (image, 20, 0);
    }
}

INSTANTIATE_TEST_SUITE_P (Connections,
                          ButtonBackground,
                          testing::ValuesIn (backgroundCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (ButtonBackgroundStates, DownContrastsMoreThanHighlightedAndWins)
{
    vQLookAndFeel lookAndFeel;
    juce::TextButton button;
    button.setSize (40, 30);

    const auto base = fillArgument.withMultipliedSaturation (0.9f);

    struct StateCase
    {
        bool highlighted;
        bool down;
        juce::Colour fill;
    };

    // The last case sets both flags and expects the same fill as down alone, so down takes
    // precedence. The pixel read is the centre of the button, out of reach of corners and outline.
    for (const auto& s : { StateCase { false, false, base },
                           StateCase { true, false, base.contrasting (0.05f) },
                           StateCase { false, true, base.contrasting (0.2f) },
                           StateCase { true, true, base.contrasting (0.2f) } })
    {
        auto image = probe::blankImage (40, 30);
        {
            juce::Graphics g (image);
            lookAndFeel.drawButtonBackground (g, button, fillArgument, s.highlighted, s.down);
        }
        EXPECT_EQ (image.getPixelAt (20, 15), s.fill) << s.highlighted << s.down << probe::describe (image, 20, 15);
    }

    // Disabled halves the alpha.
    button.setEnabled (false);
    auto image = probe::blankImage (40, 30);
    {
        juce::Graphics g (image);
        lookAndFeel.drawButtonBackground (g, button, fillArgument, false, false);
    }
    EXPECT_NEAR (image.getPixelAt (20, 15).getAlpha(), 128, 1);
}

namespace
{
struct TextCase
{
    const char* name;
    int width;
    // Makes the test set the property of the same name, which cuts both indents to 2 px.
    bool fullTextWidth;
    int connections;
    // The numbers fit an indent of 2 px plus half the corner size, the corner being half the
    // shorter side, in whole pixels: 100 x 30 gives corner 15 and indent 2 + 7 = 9, hence 9 to 91;
    // width 20 gives corner 10 and indent 7, hence 7 to 13. On a connected side a quarter of the
    // corner counts: 2 + 3 = 5.
    int left;  // text area, from the indents
    int right; // exclusive
};

// 30 px high: the font is 16 high, so fontHeight 10 and yIndent 4.
const TextCase textCases[] = {
    { "indentedByTheCorner", 100, false, none, 9, 91 },
    { "fullTextWidth", 100, true, none, 2, 98 },
    { "connectedOnLeftIndentsLess", 100, false, left, 5, 91 },
    { "narrowButtonIndentsByItsCorner", 20, false, none, 7, 13 },
};

class ButtonText : public testing::TestWithParam<TextCase>
{
protected:
    vQLookAndFeel lookAndFeel;
};
} // namespace

TEST_P (ButtonText, FillsTheTextAreaBetweenItsIndents)
{
    const auto& c = GetParam();
    juce::TextButton button ("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    button.setSize (c.width, 30);
    button.setConnectedEdges (c.connections);
    button.setColour (juce::TextButton::textColourOffId, juce::Colours::white);

    // Set to false, the property still widens the text area to 2 to 98: its presence counts, not
    // its value.
    if (c.fullTextWidth)
        button.getProperties().set ("fullTextWidth", false);

    auto image = probe::blankImage (c.width, 30);
    {
        juce::Graphics g (image);
        lookAndFeel.drawButtonText (g, button, false, false);
    }

    // Too long to fit: squeezed or cut, it spans the whole text area.
    const auto ink = probe::anyInkBounds (image, image.getBounds());
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), c.left);
    EXPECT_LE (ink.getX(), c.left + 1);
    EXPECT_LE (ink.getRight(), c.right);
    EXPECT_GE (ink.getRight(), c.right - 2);
    EXPECT_GE (ink.getY(), 4);
    EXPECT_LE (ink.getBottom(), 26);
}

INSTANTIATE_TEST_SUITE_P (Indents,
                          ButtonText,
                          testing::ValuesIn (textCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (ButtonTextColour, FollowsToggleStateAndHalvesWhenDisabledAndVanishesWhenTooNarrow)
{
    vQLookAndFeel lookAndFeel;

    auto draw = [&] (juce::TextButton& button)
    {
        auto image = probe::blankImage (button.getWidth(), 30);
        juce::Graphics g (image);
        lookAndFeel.drawButtonText (g, button, false, false);
        return image;
    };

    juce::TextButton button ("Overlay");
    button.setSize (100, 30);
    button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
    button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff00ff00));

    EXPECT_GT (probe::countPixels (draw (button), juce::Colour (0xffff0000)), 20);
    // The state change sends no notification and stays in force for the rest of the test, so the
    // later checks look for the green on-colour.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_GT (probe::countPixels (draw (button), juce::Colour (0xff00ff00)), 20);
    EXPECT_EQ (probe::countPixels (draw (button), juce::Colour (0xffff0000)), 0);

    button.setEnabled (false);
    const auto dim = draw (button);
    // At half alpha the text reaches 128 at most: nothing passes a threshold of 129, while enough
    // pixels pass 100 to show that the text is still drawn.
    EXPECT_EQ (probe::countPixels (dim, juce::Colour (0xff00ff00), 129), 0);
    EXPECT_GT (probe::countPixels (dim, juce::Colour (0xff00ff00), 100), 10);

    // 8 wide: corner 4, indents 4 + 4, no room for text.
    button.setSize (8, 30);
    EXPECT_TRUE (probe::anyInkBounds (draw (button), { 0, 0, 8, 30 }).isEmpty());
}

TEST (TickBox, DrawsAWhiteOutlineAndWhenTickedAGradientFillRegardlessOfItsFlags)
{
    vQLookAndFeel lookAndFeel;
    juce::ToggleButton toggle;
    const juce::Colour tick { 0xff2060a0 };
    toggle.setColour (juce::ToggleButton::tickColourId, tick);

    auto draw = [&] (bool ticked, bool enabled, bool highlighted, bool down)
    {
        // Half a pixel in, so that the 1 px outline covers whole pixels.
        auto image = probe::blankImage (24, 24);
        juce::Graphics g (image);
        lookAndFeel.drawTickBox (g, toggle, 2.5f, 2.5f, 20.0f, 20.0f, ticked, enabled, highlighted, down);
        return image;
    };

    const auto unticked = draw (false, true, false, false);
    EXPECT_TRUE (probe::hasColour (unticked, 12, 2, juce::Colours::white)) << probe::describe (unticked, 12, 2);
    EXPECT_TRUE (probe::isEmpty (unticked, 12, 12));
    // The outline is centred on 2.5 and 22.5, so it covers pixels 2 and 22: 21 px from the first
    // to the last.
    EXPECT_EQ (probe::anyInkBounds (unticked, { 0, 0, 24, 24 }), juce::Rectangle<int> (2, 2, 21, 21));

    const auto ticked = draw (true, true, false, false);
    // The gradient starts at the centre (12.5, 12.5) with the tick colour brightened by 0.9.
    EXPECT_TRUE (probe::hasColour (ticked, 12, 12, tick.brighter (0.9f))) << probe::describe (ticked, 12, 12);
    EXPECT_EQ (ticked.getPixelAt (12, 12).getAlpha(), 255);
    // Near the corner, some 12 px from the centre, the gradient must have moved away from its
    // start colour, which a flat fill would not do.
    EXPECT_FALSE (probe::hasColour (ticked, 21, 4, tick.brighter (0.9f))) << probe::describe (ticked, 21, 4);

    for (const bool enabled : { true, false })
        for (const bool highlighted : { true, false })
            for (const bool down : { true, false })
            {
                // Eight flag combinations must match the two pictures taken above, so neither a
                // disabled nor a hovered nor a pressed box looks different.
                EXPECT_TRUE (probe::sameImages (draw (true, enabled, highlighted, down), ticked));
                EXPECT_TRUE (probe::sameImages (draw (false, enabled, highlighted, down), unticked));
            }
}
