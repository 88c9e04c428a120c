#include "RenderProbe.h"
#include "ui/SharedColours.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
struct HeaderCase
{
    const char* name;
    juce::Rectangle<int> bounds;
    int middle;       // where the maker's name ends and the title starts
    int versionRight; // right edge of the reduced area
};

const HeaderCase headerCases[] = {
    { "editor bounds", { 0, 0, 490, 375 }, 245, 480 },
    { "odd inner width", { 0, 0, 491, 375 }, 245, 481 },
    { "offset bounds", { 20, 10, 400, 300 }, 220, 410 },
};

// Texts are aligned by their advance box, so ink sits a side bearing inside the edge.
constexpr int sideBearingSlack = 4;
// Ink of letters on the baseline ends within a pixel and a half of it.
constexpr float baselineSlack = 1.5f;

// The ink box of a text set alone in a font, to tell which font and height a drawing used.
juce::Rectangle<int> inkOf (const juce::String& text, const juce::Font& font)
{
    auto image = probe::blankImage (300, 100);
    {
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawSingleLineText (text, 10, 70);
    }
    return probe::inkBounds (image, juce::Colours::white);
}

void expectSameSize (juce::Rectangle<int> drawn, juce::Rectangle<int> expected, const char* what)
{
    EXPECT_NEAR (drawn.getWidth(), expected.getWidth(), 1) << what;
    EXPECT_NEAR (drawn.getHeight(), expected.getHeight(), 1) << what;
}

class HeaderDrawing : public testing::TestWithParam<HeaderCase>
{
protected:
    vQLookAndFeel lookAndFeel;
};
} // namespace

TEST_P (HeaderDrawing, AlignsMakerTitleAndVersionToTheirEdges)
{
    const auto& c = GetParam();
    auto image = probe::blankImage (c.bounds.getRight() + 10, c.bounds.getBottom() + 10);
    {
        juce::Graphics g (image);
        lookAndFeel.drawHeader (g, c.bounds, "Halvane");
    }

    const auto inner = c.bounds.reduced (10, 5);
    const auto lowerHalf = inner.withTrimmedTop (inner.getHeight() / 2);

    // "Brevik": the only text in 0xffcbcbcb, right-aligned to the middle, 2 px below the others.
    const auto maker = probe::inkBounds (image, juce::Colour (0xffcbcbcb));
    ASSERT_FALSE (maker.isEmpty());
    EXPECT_LE (maker.getRight(), c.middle);
    EXPECT_GE (maker.getRight(), c.middle - sideBearingSlack);
    const auto makerBaseline = (float) (inner.getBottom() + 2) - lookAndFeel.titleFont.getDescent();
    EXPECT_NEAR ((float) maker.getBottom(), makerBaseline, baselineSlack);
    expectSameSize (maker, inkOf ("Brevik", lookAndFeel.titleFont), "maker in the title font at 36");

    // The title, at 24 px in the title typeface, left-aligned to the middle.
    const auto titleZone =
        juce::Rectangle<int>::leftTopRightBottom (c.middle - 2, 0, inner.getRight() - 60, image.getHeight());
    auto titleOnly = image.getClippedImage (titleZone);
    const auto title = probe::inkBounds (titleOnly, lightColour).translated (titleZone.getX(), 0);
    ASSERT_FALSE (title.isEmpty());
    EXPECT_GE (title.getX(), c.middle);
    EXPECT_LE (title.getX(), c.middle + sideBearingSlack);
    const auto titleBaseline = (float) inner.getBottom() - lookAndFeel.titleFont.withHeight (24.0f).getDescent();
    EXPECT_NEAR ((float) title.getBottom(), titleBaseline, baselineSlack);
    expectSameSize (title,
                    inkOf ("Halvane", lookAndFeel.titleFont.withHeight (24.0f)),
                    "title in the title font at 24");

    // The version in the bottom-right corner of the reduced area.
    const auto versionZone =
        juce::Rectangle<int>::leftTopRightBottom (inner.getRight() - 60, 0, image.getWidth(), image.getHeight());
    auto versionOnly = image.getClippedImage (versionZone);
    const auto version = probe::inkBounds (versionOnly, lightColour).translated (versionZone.getX(), 0);
    ASSERT_FALSE (version.isEmpty());
    EXPECT_LE (version.getRight(), c.versionRight);
    EXPECT_GE (version.getRight(), c.versionRight - sideBearingSlack);
    const juce::Font versionFont ("Arial", 15.0f, juce::Font::plain);
    const auto versionBaseline = (float) inner.getBottom() - versionFont.getDescent();
    EXPECT_NEAR ((float) version.getBottom(), versionBaseline, baselineSlack);
    expectSameSize (version, inkOf ("1.3.0", versionFont), "version at 15");

    // Everything sits on the bottom line; nothing is drawn above the lower half.
    EXPECT_TRUE (probe::anyInkBounds (image, image.getBounds().withBottom (lowerHalf.getY())).isEmpty());
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          HeaderDrawing,
                          testing::ValuesIn (headerCases),
                          [] (const auto& caseInfo)
                          { return juce::String (caseInfo.param.name).replaceCharacter (' ', '_').toStdString(); });
