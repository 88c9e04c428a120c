// The overlay's map scales with the plug-in window's display scale, as the VST3 client applies a
// host's content scale: a transform on the editor. The plug-in window's own map never scales.

#include "RecordingRenderer.h"

#include "tests/ui/RenderProbe.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct Scale
{
    float s;
    float fontHeight;
    int dash, gap;
};

// 15 × 1.5 = 22.5 goes to the even neighbour, while 3 × 1.5 = 4.5 goes up.
const Scale scales[] = { { 1.0f, 15.0f, 3, 2 }, { 1.25f, 19.0f, 4, 3 }, { 1.5f, 22.0f, 5, 3 } };

std::set<float> glyphHeights (juce::Component& map, bool& allBold)
{
    const auto image = probe::blankImage (map.getWidth(), map.getHeight());
    RecordingRenderer recorder (image);
    {
        juce::Graphics g (recorder);
        map.paintEntireComponent (g, false);
    }

    std::set<float> heights;
    allBold = ! recorder.glyphs.empty();

    for (const auto& glyph : recorder.glyphs)
    {
        heights.insert (glyph.height);
        allBold = allBold && glyph.bold;
    }

    return heights;
}

// How much of the horizontal centre line each pixel column holds, in pixels of line thickness:
// the line is white at half opacity over the map's faint background.
float lineInColumn (const juce::Image& image, int x, juce::Colour background)
{
    const auto centre = image.getHeight() / 2;
    float sum = 0.0f;

    for (int y = centre - 6; y <= centre + 6; ++y)
        sum += (float) (image.getPixelAt (x, y).getAlpha() - background.getAlpha());

    return sum / (0.5f * (float) (255 - background.getAlpha()));
}
} // namespace

TEST (DisplayScale, OverlayFontDashesLinesAndMarkersFollowThePluginWindow)
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorEditor editor (processor, processor.parameters);
    auto& overlayMap = editor.overlayContent;
    overlayMap.setSize (500, 250);
    const juce::Colour overlayBackground { 0x1affffff };

    for (const auto& scale : scales)
    {
        SCOPED_TRACE (scale.s);
        editor.setTransform (juce::AffineTransform::scale (scale.s));
        ASSERT_FLOAT_EQ (juce::Component::getApproximateScaleFactorForComponent (&editor), scale.s);

        bool bold = false;
        EXPECT_EQ (glyphHeights (overlayMap, bold), std::set<float> { scale.fontHeight });
        EXPECT_TRUE (bold);
        EXPECT_EQ (glyphHeights (editor.mainPanner, bold), std::set<float> { 15.0f });

        // Between the "back" on the left edge and "left", the centre line's dashes from x = 0.
        const auto image = probe::renderComponent (overlayMap);
        juce::String drawn, expected;

        for (int x = 40; x < 100; ++x)
        {
            drawn << (lineInColumn (image, x, overlayBackground) > 0.5f ? "-" : " ");
            expected << (x % (scale.dash + scale.gap) < scale.dash ? "-" : " ");
        }

        EXPECT_EQ (drawn, expected);
        // A column inside a dash holds the line's whole thickness, s.
        const auto firstDash = (40 / (scale.dash + scale.gap) + 1) * (scale.dash + scale.gap);
        EXPECT_NEAR (lineInColumn (image, firstDash, overlayBackground), scale.s, 0.1f);

        // This instance's source at the centre, its input circles 15 × s across.
        const auto circles =
            probe::inkBounds (probe::renderComponent (overlayMap.getHandle()), juce::Colour (0xffcbcbcb));
        EXPECT_NEAR ((float) circles.getWidth(), 15.0f * scale.s, 1.5f);
    }
}
