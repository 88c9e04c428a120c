/*
 * Checks the look-and-feel's linear slider drawing pixel by pixel: tick marks, track, value line
 * and thumb, the dimming of disabled sliders, the bar styles and the variant chosen by the
 * StandardLinear property. Except in the disabled-state test, the slider parts get one pure colour
 * each, so a pixel can be named by its ink. A table case travels from makeSlider through draw to
 * the spans and tick probes that judge the image; several later tests share a simpler horizontal
 * drawing. No slider is given a value: the thumb position goes straight into the drawing call in
 * image pixels.
 */
#include "RenderProbe.h"
#include "ui/Slider_reverse.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Each part of the drawing gets a colour of its own, set on the slider, so that the parts
// can be told apart in the picture.
const juce::Colour backgroundInk { 0xffff0000 };
const juce::Colour valueInk { 0xff00ff00 };
const juce::Colour thumbInk { 0xff0000ff };

// inkAt picks a name from this list for a drawn pixel; "nothing" is not in it, and the spans use
// that word where the pixel must be empty.
const std::vector<probe::NamedColour> palette { { "background", backgroundInk },
                                                { "value", valueInk },
                                                { "thumb", thumbInk } };

void paintPartsApart (juce::Slider& slider)
{
    slider.setColour (juce::Slider::backgroundColourId, backgroundInk);
    slider.setColour (juce::Slider::trackColourId, valueInk);
    slider.setColour (juce::Slider::thumbColourId, thumbInk);
}

// What a stretch of the track line shows, between two positions along the track in pixels.
struct Span
{
    float from;
    float to;
    const char* ink;
};

// The ring of a thumb centred at k: 2 px of ring from 4 to 6 px out, a hole, and 3 px of
// gap on either side before the lines, which stop 9 px from the centre.
std::vector<Span> thumbAt (float k)
{
    // For k = 160: gap 151 to 154, ring 154 to 156, hole 156 to 164, ring 164 to 166, gap 166 to
    // 169. The track lines must therefore end at 151 and begin again at 169.
    return { { k - 9, k - 6, "nothing" },
             { k - 6, k - 4, "thumb" },
             { k - 4, k + 4, "nothing" },
             { k + 4, k + 6, "thumb" },
             { k + 6, k + 9, "nothing" } };
}

std::vector<Span> join (std::vector<Span> a, const std::vector<Span>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Drawn area, in pixels, of the rows or columns [at, at + length) within 3 px of the track
// line: a tick mark is 1 px long and 4 px thick, so half of it shows beyond a line's end.
struct TickProbe
{
    int at;
    int length;
    float area;
};

// A mark centred on 10 covers 9.5 to 10.5, so column 9, just before the line begins, holds 0.5 x 4
// = 2 px of it. At the other end column 210 holds the second half of the mark centred on 210.
const TickProbe minimumTick { 9, 1, 2.0f };
const TickProbe maximumTick { 210, 1, 2.0f };
// The mark at 110 covers half of column 109 and half of column 110, together 4 px. It can be
// measured when the ring's hole lies over it; a track line through the middle would cover the same
// pixels.
const TickProbe middleTick { 109, 2, 4.0f };
const TickProbe noMiddleTick { 109, 2, 0.0f };

struct LinearCase
{
    const char* name;
    bool horizontal;
    std::vector<const char*> properties;
    bool reversedRange; // a Slider_reverse over -90..270, so that the value 0 lies at 3/4
    float sliderPos;    // in image pixels along the track
    std::vector<Span> spans;
    // A case leaves out a mark that the thumb's ring runs over, as its area could no longer be
    // told from the ring's.
    std::vector<TickProbe> ticks;
};

// Horizontal tracks run from x = 10 to x = 210 on the row y = 10 of a 220 x 20 image;
// vertical ones from y = 210 (minimum) up to y = 10 on the column x = 10 of a 20 x 220 image.
std::vector<LinearCase> linearCases()
{
    const auto* bg = "background";
    const auto* value = "value";
    const auto* none = "nothing";
    const auto* thumb = "thumb";
    // Without centring the value line runs from the minimum end to the thumb's gap and the
    // background takes the rest; centred, it runs from the middle, 110, to the gap, with
    // background on both outer sides.
    const auto uncentred160 = join (join ({ { 10, 151, value } }, thumbAt (160)), { { 169, 210, bg } });
    const auto centred160 = join (join ({ { 10, 110, bg }, { 110, 151, value } }, thumbAt (160)), { { 169, 210, bg } });
    const std::vector<TickProbe> endTicks { minimumTick, maximumTick };
    const std::vector<TickProbe> verticalEndTicks { { 210, 1, 2.0f }, { 9, 1, 2.0f } };

    // Some lines vanish near the thumb. At 115 the gap begins at 106, already on the far side of
    // the middle, so no value line is left. At 15 the gap begins at 6, before the track does, and
    // at 205 it ends at 214, past the track's end, so the line on that side is missing. In the
    // reversed case the value 0 sits at 10 + 0.75 x 200 = 160, and the value line starts there
    // instead of at 110.
    return {
        { "uncentred", true, {}, false, 160, uncentred160, endTicks },
        { "forWidth alone is uncentred", true, { "forWidth" }, false, 160, uncentred160, endTicks },
        { "FromCentre, thumb right of the middle", true, { "FromCentre" }, false, 160, centred160, endTicks },
        { "fromCentre also centres", true, { "fromCentre" }, false, 160, centred160, endTicks },
        { "FromCentre, thumb left of the middle",
          true,
          { "FromCentre" },
          false,
          60,
          join (join ({ { 10, 51, bg } }, thumbAt (60)), { { 69, 110, value }, { 110, 210, bg } }),
          endTicks },
        // The middle tick shows through the ring's hole; no value line.
        { "FromCentre at the middle",
          true,
          { "FromCentre" },
          false,
          110,
          { { 10, 101, bg },
            { 101, 104, none },
            { 104, 106, thumb },
            { 106, 109, none },
            { 111, 114, none },
            { 114, 116, thumb },
            { 116, 119, none },
            { 119, 210, bg } },
          { minimumTick, middleTick, maximumTick } },
        { "uncentred at the middle has no middle tick",
          true,
          {},
          false,
          110,
          join (join ({ { 10, 101, value } }, thumbAt (110)), { { 119, 210, bg } }),
          { minimumTick, noMiddleTick, maximumTick } },
        { "FromCentre, thumb within the gap of the middle",
          true,
          { "FromCentre" },
          false,
          115,
          join (join ({ { 10, 106, bg } }, thumbAt (115)), { { 124, 210, bg } }),
          endTicks },
        { "uncentred, thumb within the gap of the minimum end",
          true,
          {},
          false,
          15,
          { { 9, 11, thumb }, { 11, 19, none }, { 19, 21, thumb }, { 21, 24, none }, { 24, 210, bg } },
          { maximumTick } },
        { "uncentred, thumb within the gap of the maximum end",
          true,
          {},
          false,
          205,
          { { 10, 196, value },
            { 196, 199, none },
            { 199, 201, thumb },
            { 201, 209, none },
            { 209, 211, thumb },
            { 211, 220, none } },
          { minimumTick } },
        { "FromCentre follows the slider's own value-to-position mapping",
          true,
          { "FromCentre" },
          true,
          60,
          join (join ({ { 10, 51, bg } }, thumbAt (60)), { { 69, 160, value }, { 160, 210, bg } }),
          endTicks },
        { "vertical FromCentre, thumb above the middle",
          false,
          { "FromCentre" },
          false,
          60,
          join (join ({ { 10, 51, bg } }, thumbAt (60)), { { 69, 110, value }, { 110, 210, bg } }),
          verticalEndTicks },
        { "vertical FromCentre, thumb below the middle",
          false,
          { "FromCentre" },
          false,
          160,
          join (join ({ { 10, 110, bg }, { 110, 151, value } }, thumbAt (160)), { { 169, 210, bg } }),
          verticalEndTicks },
        { "vertical uncentred, thumb low",
          false,
          {},
          false,
          160,
          join (join ({ { 10, 151, bg } }, thumbAt (160)), { { 169, 210, value } }),
          verticalEndTicks },
    };
}

class LinearSliderDrawing : public testing::TestWithParam<LinearCase>
{
protected:
    std::unique_ptr<juce::Slider> makeSlider (const LinearCase& c)
    {
        std::unique_ptr<juce::Slider> slider;

        if (c.reversedRange)
        {
            // Over -90 to 270 a plain slider would put 0 at a quarter of the track; reversed it
            // lies at (270 - 0) / 360 = 3/4. A drawing that assumed the geometric middle, 110,
            // would fail this case.
            slider = std::make_unique<Slider_reverse>();
            slider->setRange (-90.0, 270.0);
        }
        else
        {
            slider = std::make_unique<juce::Slider>();
            slider->setRange (-180.0, 180.0);
        }

        slider->setSliderStyle (c.horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical);
        paintPartsApart (*slider);

        for (const auto* property : c.properties)
            slider->getProperties().set (property, true);

        return slider;
    }

    // The image is 20 px longer than the track, 10 px at each end, so that marks and thumb rings
    // reaching past the ends are drawn and not clipped.
    juce::Image draw (const LinearCase& c, juce::Slider& slider)
    {
        auto image = c.horizontal ? probe::blankImage (220, 20) : probe::blankImage (20, 220);
        juce::Graphics g (image);

        // The minimum position comes before the maximum. For the vertical slider that means 210
        // before 10, since y grows downwards while the value grows upwards.
        if (c.horizontal)
            lookAndFeel.drawLinearSlider (g, 10, 0, 200, 20, c.sliderPos, 10, 210, slider.getSliderStyle(), slider);
        else
            lookAndFeel.drawLinearSlider (g, 0, 10, 20, 200, c.sliderPos, 210, 10, slider.getSliderStyle(), slider);

        return image;
    }

    vQLookAndFeel lookAndFeel;
};

} // namespace

TEST_P (LinearSliderDrawing, DrawsTicksLinesAndThumbWhereTheyBelong)
{
    const auto& c = GetParam();
    auto slider = makeSlider (c);
    const auto image = draw (c, *slider);

    // Only pixels lying wholly inside a span are judged; edges are anti-aliased.
    for (const auto& span : c.spans)
        for (int p = (int) std::ceil (span.from); (float) (p + 1) <= span.to; ++p)
        {
            // Position 10 across the track is the first pixel row or column past its centre line,
            // well inside the 4 px line, which covers 8 to 12.
            const int x = c.horizontal ? p : 10;
            const int y = c.horizontal ? 10 : p;
            EXPECT_EQ (probe::inkAt (image, { x, y }, palette), span.ink)
                << "at " << p << ": " << probe::describe (image, x, y);
        }

    for (const auto& tick : c.ticks)
    {
        const auto area = c.horizontal ? juce::Rectangle<int> (tick.at, 7, tick.length, 6)
                                       : juce::Rectangle<int> (7, tick.at, 6, tick.length);
        EXPECT_NEAR (probe::coverage (image, area), tick.area, 0.3f) << "tick probe at " << tick.at;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          LinearSliderDrawing,
                          testing::ValuesIn (linearCases()),
                          [] (const auto& caseInfo)
                          {
                              // GoogleTest accepts only letters, digits and underscores in
                              // parameter names and needs them unique; spaces, commas and hyphens
                              // are dropped here, so two case names must differ in more than
                              // those.
                              return juce::String (caseInfo.param.name)
                                  .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")
                                  .toStdString();
                          });

namespace
{
juce::Image drawHorizontal (vQLookAndFeel& lookAndFeel, juce::Slider& slider, int across, float sliderPos)
{
    auto image = probe::blankImage (220, across);
    juce::Graphics g (image);
    lookAndFeel.drawLinearSlider (g, 10, 0, 200, across, sliderPos, 10, 210, slider.getSliderStyle(), slider);
    return image;
}

struct ThicknessCase
{
    int across;
    float trackWidth;
};

class LinearTrackThickness : public testing::TestWithParam<ThicknessCase>
{
protected:
    vQLookAndFeel lookAndFeel;
};
} // namespace

TEST_P (LinearTrackThickness, IsAQuarterOfTheAreaUpToFourWhileTheThumbStaysTenAcross)
{
    const auto& c = GetParam();
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    paintPartsApart (slider);

    const auto image = drawHorizontal (lookAndFeel, slider, c.across, 60.0f);

    // One full column through the line has an area equal to the line's thickness. With the thumb
    // at 60, column 190 crosses the background line and column 30 the value line.
    EXPECT_NEAR (probe::coverage (image, { 190, 0, 1, c.across }), c.trackWidth, 0.1f);
    EXPECT_NEAR (probe::coverage (image, { 30, 0, 1, c.across }), c.trackWidth, 0.1f);

    // The ring is 10 across on its centre line, plus the outer half of its 2 px line.
    const auto ring = probe::inkBounds (image, thumbInk, 100);
    // 60 - 5 - 1 = 54 and 60 + 5 + 1 = 66. The height is not checked: in an area of 8 px the 12 px
    // ring is cut off above and below.
    EXPECT_EQ (ring.getX(), 54);
    EXPECT_EQ (ring.getRight(), 66);
}

INSTANTIATE_TEST_SUITE_P (Areas,
                          LinearTrackThickness,
                          testing::Values (ThicknessCase { 8, 2.0f },
                                           ThicknessCase { 12, 3.0f },
                                           ThicknessCase { 16, 4.0f },
                                           ThicknessCase { 40, 4.0f }));

TEST (LinearSliderProperties, OnlyThePresenceOfAPropertyCounts)
{
    vQLookAndFeel lookAndFeel;

    auto drawWith = [&] (std::initializer_list<std::pair<const char*, juce::var>> properties)
    {
        juce::Slider slider;
        slider.setRange (-180.0, 180.0);
        paintPartsApart (slider);

        for (const auto& [name, value] : properties)
            slider.getProperties().set (name, value);

        return drawHorizontal (lookAndFeel, slider, 20, 60.0f);
    };

    const auto centred = drawWith ({ { "FromCentre", true } });
    EXPECT_TRUE (probe::sameImages (drawWith ({ { "FromCentre", false } }), centred));
    EXPECT_TRUE (probe::sameImages (drawWith ({ { "fromCentre", 0 } }), centred));
    EXPECT_TRUE (probe::sameImages (drawWith ({ { "forWidth", true } }), drawWith ({})));
    // The thumb at 60 lies left of the middle, so centred and uncentred pictures differ; without
    // this check the comparisons above would also pass if the properties had no effect.
    EXPECT_FALSE (probe::sameImages (drawWith ({}), centred));
}

namespace
{
struct DisabledCase
{
    const char* name;
    bool sliderEnabled;
    bool parentEnabled;
    juce::uint32 thumbAndValue;
};

class DisabledLinearSlider : public testing::TestWithParam<DisabledCase>
{
protected:
    vQLookAndFeel lookAndFeel;
};
} // namespace

TEST_P (DisabledLinearSlider, DimsThumbAndValueButNotTheTrack)
{
    const auto& c = GetParam();
    juce::Component parent;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    parent.addAndMakeVisible (slider);
    slider.setEnabled (c.sliderEnabled);
    // A component counts as disabled when its parent is, so this must dim the slider just as its
    // own flag does.
    parent.setEnabled (c.parentEnabled);
    // The colours come from the look-and-feel's table.
    parent.setLookAndFeel (&lookAndFeel);

    const auto image = drawHorizontal (lookAndFeel, slider, 20, 160.0f);

    // Pixel 60 lies on the value line, 155 in the left half of the ring (154 to 156) and 190 on
    // the background, whose colour is the same in all three cases.
    EXPECT_EQ (image.getPixelAt (60, 10).getARGB(), c.thumbAndValue) << probe::describe (image, 60, 10);
    EXPECT_TRUE (probe::hasColour (image, 155, 10, juce::Colour (c.thumbAndValue))) << probe::describe (image, 155, 10);
    EXPECT_EQ (image.getPixelAt (190, 10).getARGB(), 0xff787878u) << probe::describe (image, 190, 10);
    parent.setLookAndFeel (nullptr);
}

INSTANTIATE_TEST_SUITE_P (States,
                          DisabledLinearSlider,
                          testing::Values (DisabledCase { "enabled", true, true, 0xffcbcbcb },
                                           DisabledCase { "disabled", false, true, 0xff919191 },
                                           DisabledCase { "parentDisabled", true, false, 0xff919191 }),
                          [] (const auto& caseInfo) { return std::string (caseInfo.param.name); });

TEST (BarSlider, IsOneRectangleInTheTrackColourWhateverItsProperties)
{
    vQLookAndFeel lookAndFeel;

    for (const auto style : { juce::Slider::LinearBar, juce::Slider::LinearBarVertical })
    {
        juce::Slider slider;
        slider.setSliderStyle (style);
        paintPartsApart (slider);
        slider.getProperties().set ("StandardLinear", true);
        slider.getProperties().set ("FromCentre", true);

        auto image = probe::blankImage (200, 200);
        {
            juce::Graphics g (image);
            lookAndFeel.drawLinearSlider (g, 0, 0, 200, 200, 80.0f, 0.0f, 200.0f, style, slider);
        }

        // Horizontal: (0, 0.5, 80, 199); vertical: (0.5, 80, 199, 120). Their half-covered edges
        // belong to the drawing, nothing else does.
        const bool horizontal = style == juce::Slider::LinearBar;
        // At a threshold of 250 the half-covered border rows or columns drop out, which leaves 198
        // of the 200; counting any ink brings them back.
        const auto solid = horizontal ? juce::Rectangle<int> (0, 1, 80, 198) : juce::Rectangle<int> (1, 80, 198, 120);
        const auto drawn = horizontal ? juce::Rectangle<int> (0, 0, 80, 200) : juce::Rectangle<int> (0, 80, 200, 120);
        EXPECT_EQ (probe::inkBounds (image, valueInk, 250), solid);
        EXPECT_EQ (probe::anyInkBounds (image, image.getBounds()), drawn);
        EXPECT_EQ (probe::countPixels (image, backgroundInk, 1) + probe::countPixels (image, thumbInk, 1), 0);
    }
}

TEST (StandardLinearSlider, DrawsAContinuousTrackAndAFilledThumbWithAShadow)
{
    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    paintPartsApart (slider);
    slider.getProperties().set ("StandardLinear", true);

    const auto image = drawHorizontal (lookAndFeel, slider, 20, 160.0f);

    // The first two pixels are where the ring style would differ: 160 falls in its hole and 151 in
    // its gap, yet both must be inked here.
    EXPECT_TRUE (probe::hasColour (image, 160, 10, thumbInk)) << probe::describe (image, 160, 10);
    EXPECT_TRUE (probe::hasColour (image, 151, 10, valueInk)) << probe::describe (image, 151, 10);
    EXPECT_TRUE (probe::hasColour (image, 100, 10, valueInk)) << probe::describe (image, 100, 10);
    EXPECT_TRUE (probe::hasColour (image, 185, 10, backgroundInk)) << probe::describe (image, 185, 10);
    // Round ends reach past the track's end.
    EXPECT_TRUE (probe::hasColour (image, 210, 10, backgroundInk)) << probe::describe (image, 210, 10);

    // The shadow falls down and to the right of the thumb, in translucent black.
    const auto below = image.getPixelAt (161, 17);
    EXPECT_GT (below.getAlpha(), 30);
    EXPECT_LT (below.getAlpha(), 140);
    EXPECT_EQ (below.getRed() + below.getGreen() + below.getBlue(), 0);
    // Pixel (159, 2) lies as far above the centre as (161, 17) lies below it, so its emptiness
    // shows that the shadow is offset and not spread evenly.
    EXPECT_EQ (image.getPixelAt (159, 2).getAlpha(), 0);
}

TEST (StandardLinearSlider, TwoValueStyleFillsBetweenTheEndsAndHasNoThumb)
{
    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::TwoValueHorizontal);
    paintPartsApart (slider);
    slider.getProperties().set ("StandardLinear", true);

    auto image = probe::blankImage (220, 20);
    {
        juce::Graphics g (image);
        // The positions are current 110, minimum 60 and maximum 160. A thumb at the current
        // position would show up at pixel 110, which the first check expects in the value colour.
        lookAndFeel
            .drawLinearSlider (g, 10, 0, 200, 20, 110.0f, 60.0f, 160.0f, juce::Slider::TwoValueHorizontal, slider);
    }

    EXPECT_TRUE (probe::hasColour (image, 110, 10, valueInk)) << probe::describe (image, 110, 10);
    EXPECT_TRUE (probe::hasColour (image, 70, 10, valueInk)) << probe::describe (image, 70, 10);
    EXPECT_TRUE (probe::hasColour (image, 40, 10, backgroundInk)) << probe::describe (image, 40, 10);
    EXPECT_TRUE (probe::hasColour (image, 180, 10, backgroundInk)) << probe::describe (image, 180, 10);
    // Two pointers 8 px across in the thumb colour: at the minimum above the track line
    // (y 2 to 10), at the maximum below it (y 10 to 18).
    const auto minimumPointer = probe::inkBounds (image.getClippedImage ({ 0, 0, 110, 20 }), thumbInk, 128);
    // Cutting the image at 110, halfway between the pointers, lets each be measured alone; the
    // second half's bounds are moved back by 110 into image coordinates.
    const auto maximumPointer =
        probe::inkBounds (image.getClippedImage ({ 110, 0, 110, 20 }), thumbInk, 128) + juce::Point<int> (110, 0);
    EXPECT_NEAR (minimumPointer.getCentreX(), 60, 2);
    EXPECT_GE (minimumPointer.getY(), 2);
    EXPECT_LE (minimumPointer.getBottom(), 11);
    EXPECT_NEAR (maximumPointer.getCentreX(), 160, 2);
    EXPECT_GE (maximumPointer.getY(), 9);
    EXPECT_LE (maximumPointer.getBottom(), 18);
}
