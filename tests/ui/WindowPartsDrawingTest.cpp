#include "RenderProbe.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour focusedInk { 0xff00ff00 };
const juce::Colour outlineInk { 0xffff0000 };

enum class Outline
{
    nothing,
    plain,
    focused,
    lookAndFeels
};

struct OutlineCase
{
    const char* name;
    bool focus;
    bool readOnly;
    bool enabled;
    bool inAlertWindow;
    bool ownColours; // otherwise the parent holds them, which must not count
    Outline expected;
};

const OutlineCase outlineCases[] = {
    { "unfocused", false, false, true, false, true, Outline::plain },
    { "focusedAndEditable", true, false, true, false, true, Outline::focused },
    { "focusedButReadOnly", true, true, true, false, true, Outline::plain },
    { "disabled", false, false, false, false, true, Outline::nothing },
    { "insideAnAlertWindow", true, false, true, true, true, Outline::nothing },
    { "parentsColoursAreIgnored", false, false, true, false, false, Outline::lookAndFeels },
};

class TextEditorOutline : public testing::TestWithParam<OutlineCase>
{
protected:
    void SetUp() override
    {
        window.setSize (200, 100);
        window.setLookAndFeel (&lookAndFeel);
        alert.setLookAndFeel (&lookAndFeel);
        editor.setBounds (20, 20, 100, 20);
    }

    void TearDown() override
    {
        window.removeFromDesktop();
        window.setLookAndFeel (nullptr);
        alert.setLookAndFeel (nullptr);
    }

    vQLookAndFeel lookAndFeel;
    juce::Component window;
    juce::AlertWindow alert { "Alert", "", juce::MessageBoxIconType::NoIcon };
    juce::TextEditor editor;
};
} // namespace

TEST_P (TextEditorOutline, UsesTheEditorsOwnOutlineColourForItsFocusState)
{
    const auto& c = GetParam();
    auto& parent = c.inAlertWindow ? static_cast<juce::Component&> (alert) : window;
    parent.addAndMakeVisible (editor);

    auto& coloured = c.ownColours ? static_cast<juce::Component&> (editor) : parent;
    coloured.setColour (juce::TextEditor::focusedOutlineColourId, focusedInk);
    coloured.setColour (juce::TextEditor::outlineColourId, outlineInk);

    editor.setReadOnly (c.readOnly);
    editor.setEnabled (c.enabled);

    if (c.focus)
        ASSERT_TRUE (probe::giveKeyboardFocus (editor));
    else
        ASSERT_FALSE (editor.hasKeyboardFocus (true));

    auto image = probe::blankImage (100, 20);
    {
        juce::Graphics g (image);
        lookAndFeel.drawTextEditorOutline (g, 100, 20, editor);
    }

    if (c.inAlertWindow)
        alert.removeFromDesktop();

    if (c.expected == Outline::nothing)
    {
        EXPECT_TRUE (probe::anyInkBounds (image, image.getBounds()).isEmpty());
        return;
    }

    const auto expected = c.expected == Outline::focused ? focusedInk
                          : c.expected == Outline::plain ? outlineInk
                                                         : juce::Colour (0xff787878);

    // A 0.5 px line on the edge of the area: a quarter of the edge pixels, nothing inside.
    const auto edge = image.getPixelAt (50, 0);
    EXPECT_NEAR (edge.getRed(), expected.getRed(), 8) << probe::describe (image, 50, 0);
    EXPECT_NEAR (edge.getGreen(), expected.getGreen(), 8) << probe::describe (image, 50, 0);
    EXPECT_NEAR (edge.getAlpha(), 64, 12) << probe::describe (image, 50, 0);
    EXPECT_NEAR (image.getPixelAt (0, 10).getAlpha(), 64, 12) << probe::describe (image, 0, 10);
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 1).getAlpha(), 0);
    // Corner radius 8: the corner pixel lies outside the rounded line.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (2, 2).getAlpha(), 0);
}

INSTANTIATE_TEST_SUITE_P (States,
                          TextEditorOutline,
                          testing::ValuesIn (outlineCases),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

namespace
{
// The 16 x 16 corner drawn 8 times larger, so that the 1.2 px lines are 9.6 px wide and
// their colours can be read without anti-aliasing in the way.
juce::Image drawCorner (vQLookAndFeel& lookAndFeel, bool isMouseOver, bool isMouseDragging)
{
    auto image = probe::blankImage (128, 128);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (8.0f));
    lookAndFeel.drawCornerResizer (g, 16, 16, isMouseOver, isMouseDragging);
    return image;
}

// A pixel whose centre lies on the line x + y = sum (in corner units), on the diagonal.
juce::Point<int> onDiagonal (float sum)
{
    const auto scaled = sum * 8.0f;
    const auto x = (int) std::floor (scaled / 2.0f - 0.5f);
    return { x, (int) std::round (scaled - 1.0f) - x };
}
} // namespace

TEST (CornerResizer, DrawsNothingUnlessTheMouseIsOverIt)
{
    vQLookAndFeel lookAndFeel;
    EXPECT_TRUE (probe::anyInkBounds (drawCorner (lookAndFeel, false, false), { 0, 0, 128, 128 }).isEmpty());
    EXPECT_TRUE (probe::anyInkBounds (drawCorner (lookAndFeel, false, true), { 0, 0, 128, 128 }).isEmpty());
}

TEST (CornerResizer, WhileTheMouseIsOverDrawsFourLightAndFourDarkLines)
{
    vQLookAndFeel lookAndFeel;
    const auto image = drawCorner (lookAndFeel, true, false);
    const juce::Colour light { 0xffd3d3d3 };
    const juce::Colour dark { 0xff555555 };

    // Line f runs from (16 f, 17) to (17, 16 f): x + y = 17 + 16 f; its dark twin lies 1.2 further.
    for (const float f : { 0.0f, 0.3f, 0.6f, 0.9f })
    {
        const auto lightAt = onDiagonal (17.0f + 16.0f * f);
        EXPECT_TRUE (probe::hasColour (image, lightAt.x, lightAt.y, light))
            << "f " << f << ": " << probe::describe (image, lightAt.x, lightAt.y);

        const auto darkAt = onDiagonal (17.0f + 16.0f * f + 1.2f);

        if (image.getBounds().contains (darkAt))
        {
            EXPECT_TRUE (probe::hasColour (image, darkAt.x, darkAt.y, dark))
                << "f " << f << ": " << probe::describe (image, darkAt.x, darkAt.y);
        }
    }

    // Between the pairs nothing is drawn; the top-left half stays empty.
    const auto between = onDiagonal (17.0f + 4.8f / 2.0f + 1.2f);
    EXPECT_TRUE (probe::isEmpty (image, between.x, between.y)) << probe::describe (image, between.x, between.y);
    EXPECT_TRUE (probe::anyInkBounds (image, { 0, 0, 60, 60 }).isEmpty());

    // 1.2 thick: the first dark line, drawn over its light twin, shows its whole width.
    int darkRun = 0;
    for (int i = -12; i <= 20; ++i)
        if (probe::hasColour (image, 68 + i, 68 + i, dark))
            ++darkRun;
    EXPECT_NEAR ((float) darkRun * std::sqrt (2.0f), 9.6f, 2.0f);
}
