/*
 * Checks the tab widths, tab shape and tab painting of vQLookAndFeel on a real TabbedButtonBar.
 * The fixture attaches the look to the bar and detaches it afterwards. The width and shape tests
 * call the look's methods directly, while the last test renders the whole bar and examines pixels
 * in, on and around each circle.
 */
#include "RenderProbe.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// Pure red, so any green in a tab must come from an outline.
const juce::Colour tabInk { 0xffff0000 };

class TabDrawing : public testing::Test
{
protected:
    void SetUp() override { bar.setLookAndFeel (&lookAndFeel); }
    void TearDown() override { bar.setLookAndFeel (nullptr); }

    void addTabs (int count)
    {
        // A blank name keeps text off the middle of the tab, where the fill is sampled, and is
        // still not empty, which JUCE requires of a tab name. Index -1 appends.
        for (int i = 0; i < count; ++i)
            bar.addTab (" ", tabInk, -1);
    }

    vQLookAndFeel lookAndFeel;
    juce::TabbedButtonBar bar { juce::TabbedButtonBar::TabsAtTop };
};
} // namespace

TEST_F (TabDrawing, BestWidthSharesTheBarEvenly)
{
    bar.setSize (300, 38);

    struct WidthCase
    {
        int tabs;
        int width;
        int expected;
    };

    // The width is the bar's length divided by its number of tabs, rounded down: 300 / 7 = 42.86
    // gives 42.
    for (const auto& c :
         { WidthCase { 4, 300, 75 }, WidthCase { 3, 300, 100 }, WidthCase { 7, 300, 42 }, WidthCase { 1, 90, 90 } })
    {
        // The width depends on the number of tabs, so those of the previous case have to go first.
        bar.clearTabs();
        bar.setSize (c.width, 38);
        addTabs (c.tabs);

        for (int i = 0; i < c.tabs; ++i)
            EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (*bar.getTabButton (i), 38), c.expected) << c.tabs << " tabs";
    }
}

TEST_F (TabDrawing, BestWidthIsFiftyOutsideABarOrInABarWithoutTabs)
{
    bar.setSize (300, 38);
    // Naming the bar as its owner doesn't make the button a child of it, so at this point it has
    // no parent.
    juce::TabBarButton loose ("loose", bar);
    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (loose, 38), 50);

    // Now the button has the bar as its parent but isn't counted as a tab. Sharing the length
    // among 0 tabs is impossible, so the fixed 50 is expected again.
    bar.addChildComponent (loose);
    ASSERT_EQ (bar.getNumTabs(), 0);
    EXPECT_EQ (lookAndFeel.getTabButtonBestWidth (loose, 38), 50);
    bar.removeChildComponent (&loose);
}

TEST_F (TabDrawing, ShapeIsACircleCentredInTheActiveArea)
{
    addTabs (1);
    auto& button = *bar.getTabButton (0);
    // LookAndFeel_V4 keeps no space around the active area.
    button.setSize (80, 30);
    // The numbers below hold for exactly this area, so the test stops if it differs.
    ASSERT_EQ (button.getActiveArea(), juce::Rectangle<int> (0, 0, 80, 30));

    juce::Path shape;
    lookAndFeel.createTabButtonShape (button, shape, false, false);

    // Radius 0.49 x 30 = 14.7 about (40, 15), in the active area's own coordinates.
    const auto bounds = shape.getBounds();
    EXPECT_NEAR (bounds.getCentreX(), 40.0f, 0.05f);
    EXPECT_NEAR (bounds.getCentreY(), 15.0f, 0.05f);
    EXPECT_NEAR (bounds.getWidth(), 29.4f, 0.05f);
    EXPECT_NEAR (bounds.getHeight(), 29.4f, 0.05f);

    // Probes the edge in 13 directions, 0.2 px inside and 0.2 px outside the radius of 14.7; the
    // bounds alone would also fit a square.
    for (float angle = 0.0f; angle < juce::MathConstants<float>::twoPi; angle += 0.5f)
    {
        EXPECT_TRUE (shape.contains (juce::Point<float> (40.0f, 15.0f).getPointOnCircumference (14.5f, angle)));
        EXPECT_FALSE (shape.contains (juce::Point<float> (40.0f, 15.0f).getPointOnCircumference (14.9f, angle)));
    }
}

TEST_F (TabDrawing, DrawsRoundTabsWithoutShadowOrBackground)
{
    bar.setSize (300, 38);
    addTabs (4);
    bar.setCurrentTabIndex (1);
    bar.resized();
    // A tab takes its outline colours from itself and its look-and-feel, never from its bar.
    bar.setColour (juce::TabbedButtonBar::tabOutlineColourId, juce::Colour (0xff00ff00));

    const auto image = probe::renderComponent (bar);
    std::vector<std::pair<juce::Point<float>, float>> circles;

    for (int i = 0; i < 4; ++i)
    {
        auto& button = *bar.getTabButton (i);
        // JUCE then doesn't clip a tab's drawing to its bounds, so the checks for stray pixels
        // further down matter.
        EXPECT_TRUE (button.isPaintingUnclipped()) << "tab " << i;

        // The active area is relative to the button; adding the button's position gives
        // coordinates in the bar, which are those of the image.
        const auto area = (button.getActiveArea() + button.getPosition()).toFloat();
        const auto centre = area.getCentre();
        const auto radius = 0.49f * juce::jmin (area.getWidth(), area.getHeight());
        const auto middle = probe::pixelAt (centre);
        circles.push_back ({ centre, radius });

        // Filled with the tab's colour: opaque at the front, alpha 0.9 behind.
        const auto fill = image.getPixelAt (middle.x, middle.y);
        EXPECT_NEAR (fill.getRed(), 255, 2) << "tab " << i;
        // Alpha 0.9 x 255 is 229.5, hence 230 with a tolerance of 2.
        EXPECT_NEAR (fill.getAlpha(), i == 1 ? 255 : 230, 2) << "tab " << i;

        // The front tab's outline is 0xffcbcbcb; the others' is transparent, whatever the bar says.
        const auto rim = probe::pixelAt (centre.translated (0.0f, 0.3f - radius));
        if (i == 1)
            EXPECT_GT (image.getPixelAt (rim.x, rim.y).getGreen(), 60) << probe::describe (image, rim.x, rim.y);
        else
            EXPECT_EQ (image.getPixelAt (rim.x, rim.y).getGreen(), 0) << probe::describe (image, rim.x, rim.y);

        // No drop shadow just outside the circle, and nothing drawn in the corners of the button.
        const auto beside = probe::pixelAt (centre.translated (-radius - 1.5f, 0.0f));
        EXPECT_EQ (image.getPixelAt (beside.x, beside.y).getAlpha(), 0) << probe::describe (image, beside.x, beside.y);
        const auto corner = button.getBounds().reduced (1).getTopLeft();
        EXPECT_EQ (image.getPixelAt (corner.x, corner.y).getAlpha(), 0) << probe::describe (image, corner.x, corner.y);
    }

    // Outside the circles and their outlines the bar stays transparent: no shadow, no line
    // behind the front tab, no bar background.
    int drawnOutside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const juce::Point<float> p ((float) x + 0.5f, (float) y + 0.5f);
            // The extra 1.5 px leaves room for the outline and its smoothed edge; distances are
            // taken from pixel centres, hence the 0.5 above.
            const bool nearACircle = std::any_of (circles.begin(),
                                                  circles.end(),
                                                  [p] (const auto& circle)
                                                  { return p.getDistanceFrom (circle.first) < circle.second + 1.5f; });

            // Counts stray pixels, so a fault gives one failure with a total and not one for each
            // pixel.
            if (! nearACircle && image.getPixelAt (x, y).getAlpha() > 0)
                ++drawnOutside;
        }
    EXPECT_EQ (drawnOutside, 0);
}
