/*
 * Draws rotary sliders through vQLookAndFeel into a blank image and checks the ink at chosen
 * points on and around the circle. gappedCases and standardCases list slider properties, a
 * proportion and the expected looks; the RotarySliderDrawing fixture applies the properties and
 * four distinct colours, drawRotary renders, and expectLooks turns each angle and radius into a
 * pixel and compares its ink. drawRotarySlider is called directly, so the slider supplies colours,
 * properties and enabled state, while the thumb's place follows from the proportion passed in. The
 * single tests at the end cover disabled sliders, the thumb's gradient and an area too small for a
 * circle.
 */
#include "RenderProbe.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Pure, opaque colours far apart from each other, so a wrong arc shows up as a wrong ink name and
// not as a slight difference in shade.
const juce::Colour outlineInk { 0xffff0000 };
const juce::Colour valueInk { 0xff00ff00 };
const juce::Colour thumbInk { 0xff0000ff };
const juce::Colour fillInk { 0xffffff00 };

// "value" and "fill" are separate inks because the gapped drawing is expected to use the track
// colour and the StandardRotary drawing the rotary fill colour; with one shared ink a mix-up would
// pass.
const std::vector<probe::NamedColour> palette { { "outline", outlineInk },
                                                { "value", valueInk },
                                                { "fill", fillInk },
                                                { "thumb", thumbInk } };

// JUCE's default rotary range: from 1.2 pi to 2.8 pi, so the middle angle is straight up.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;
// A full turn and not 0, so that it lies between startAngle and endAngle and an offset such as
// middleAngle - 0.3 stays within the range.
constexpr float middleAngle = juce::MathConstants<float>::twoPi;

// A 220 x 220 area: shrunk by 10 px each side, its arcs have radius 100 around (110, 110).
const juce::Point<float> centre { 110.0f, 110.0f };
// At this radius 0.01 rad is 1 px of arc, which is how the offsets in the looks convert: 0.3 rad
// is 30 px along the circle.
constexpr float radius = 100.0f;

// Where on the drawing to look: an angle measured from 12 o'clock, clockwise, and a radius.
struct Look
{
    float angle;
    // A name from the palette, or "nothing" where the image must still be blank.
    const char* ink;
    // Defaults to the middle of the line; a look gives its own radius to check the thumb ring or
    // the thickness of the line.
    float atRadius = radius;
};

// One drawing and what it must show. The properties are names that get set to true on the slider,
// and the name becomes part of the test name through caseName.
struct RotaryCase
{
    const char* name;
    std::vector<const char*> properties;
    float proportion;
    std::vector<Look> looks;
};

// Linear between the end angles: 0.75 gives 1.2 pi + 0.75 x 1.6 pi = 2.4 pi, which is 72 degrees
// to the right of the top.
float angleOf (float proportion) { return startAngle + proportion * (endAngle - startAngle); }

// Lines stop 9 px from the thumb centre, the ring reaches 6 px out: 7.5 px along the circle
// from the thumb is gap, 5 px straight out from the centre is ring.
constexpr float inGap = 7.5f / radius;

// Checks the ring at its outer and inner edge and the gap on both sides of it. The centre of the
// ring is left to the cases, because it differs: blank in the uncentred case at 0.5, value ink in
// the forWidth case at 0.5.
std::vector<Look> thumbLooks (float proportion)
{
    const auto a = angleOf (proportion);
    return { { a - inGap, "nothing" },
             { a + inGap, "nothing" },
             { a, "thumb", radius + 5.0f },
             { a, "thumb", radius - 5.0f } };
}

// Takes the first list by value and returns it extended, so calls can be nested and the shared
// ticks list stays unchanged.
std::vector<Look> join (std::vector<Look> a, const std::vector<Look>& b)
{
    a.insert (a.end(), b.begin(), b.end());
    return a;
}

// Expected looks without StandardRotary, where the arcs break off around the thumb. With neither
// fromCentre nor forWidth, value ink runs from the start angle to the thumb and outline ink from
// the thumb to the end angle.
std::vector<RotaryCase> gappedCases()
{
    const auto c = middleAngle;
    const auto* none = "nothing";
    const auto* outline = "outline";
    const auto* value = "value";
    // The ticks are 0.05 rad long, centred on the end angles: 2.5 px of arc either side.
    const std::vector<Look> ticks { { endAngle + 0.012f, outline },
                                    { endAngle + 0.06f, none },
                                    { startAngle - 0.012f, outline },
                                    { startAngle - 0.06f, none } };

    // The case at 0.0 leaves out the start tick, since the thumb's gap lies over it. With
    // fromCentre the value spans from the middle to the thumb: at 0.75 the thumb is at c + 1.257,
    // so c + 0.6 is value and c - 0.3 outline. With forWidth it reaches proportion x pi / 2 to
    // each side: 0.785 at 0.5, between the looks at 0.6 and 0.95, and 0.314 at 0.2, between those
    // at 0.2 and 0.45. Outline is then expected only clockwise of the thumb.
    return {
        { "uncentred at the middle",
          {},
          0.5f,
          join (join (ticks, thumbLooks (0.5f)),
                { { startAngle + 0.3f, value },
                  { c - 0.5f, value },
                  { c, none },
                  { c + 0.5f, outline },
                  { endAngle - 0.3f, outline },
                  { startAngle - 0.5f, none } }) },
        { "uncentred at the start shows no value",
          {},
          0.0f,
          join (thumbLooks (0.0f),
                { { startAngle + 0.3f, outline },
                  { c, outline },
                  { endAngle + 0.012f, outline },
                  { endAngle + 0.06f, none } }) },
        { "FromCentre has no effect on the gapped drawing",
          { "FromCentre" },
          0.75f,
          join (join (ticks, thumbLooks (0.75f)),
                { { startAngle + 0.3f, value }, { c + 0.6f, value }, { startAngle - 0.5f, none } }) },
        { "fromCentre right of the middle",
          { "fromCentre" },
          0.75f,
          join (thumbLooks (0.75f),
                { { c + 0.6f, value },
                  { c - 0.3f, outline },
                  { startAngle + 0.3f, outline },
                  // The background ring goes all the way round, beyond the end angles.
                  { startAngle - 0.5f, outline },
                  { endAngle + 0.06f, outline } }) },
        { "fromCentre left of the middle",
          { "fromCentre" },
          0.25f,
          join (thumbLooks (0.25f), { { c - 0.5f, value }, { c + 0.3f, outline }, { startAngle - 0.5f, outline } }) },
        { "fromCentre at the middle shows no value",
          { "fromCentre" },
          0.5f,
          join (thumbLooks (0.5f), { { c - 0.2f, outline }, { c + 0.2f, outline }, { startAngle - 0.5f, outline } }) },
        { "forWidth spans the proportion of a half turn about the middle",
          { "forWidth" },
          0.5f,
          { { c - 0.6f, value },
            { c + 0.6f, value },
            { c, value },
            { c, "thumb", radius + 5.0f },
            { c - 0.95f, none },
            { c + 0.95f, outline },
            { startAngle + 0.3f, none } } },
        { "forWidth off the middle",
          { "forWidth" },
          0.2f,
          join (thumbLooks (0.2f),
                { { c - 0.2f, value },
                  { c + 0.2f, value },
                  { c - 0.45f, outline },
                  { c + 0.45f, outline },
                  { startAngle + 0.1f, none } }) },
    };
}

// Expected looks with StandardRotary: one unbroken line without a gap. Here FromCentre and
// fromCentre both make the fill start at the middle, whereas the gapped drawing reacts to the
// second spelling only.
std::vector<RotaryCase> standardCases()
{
    const auto c = middleAngle;
    const auto* outline = "outline";
    const auto* fill = "fill";

    // The line reaches 4 px to either side of the radius, so 3 px off is ink and 6 px off is
    // blank. Its round end adds 4 px, or 0.04 rad, past endAngle: 0.025 is inside and 0.07
    // outside. If forWidth were obeyed in the last case, the fill would cover c - 0.785 to c +
    // 0.785 and both looks would swap inks.
    return {
        { "standard from the start",
          { "StandardRotary" },
          0.5f,
          { { startAngle + 0.3f, fill },
            { c - 0.5f, fill },
            { c + 0.5f, outline },
            // 8 px thick, centred on the radius itself, with round ends.
            { c + 0.5f, outline, radius + 3.0f },
            { c + 0.5f, outline, radius - 3.0f },
            { c + 0.5f, "nothing", radius + 6.0f },
            { c + 0.5f, "nothing", radius - 6.0f },
            { endAngle + 0.025f, outline },
            { endAngle + 0.07f, "nothing" } } },
        { "standard FromCentre",
          { "StandardRotary", "FromCentre" },
          0.75f,
          { { c + 0.6f, fill }, { startAngle + 0.3f, outline }, { c - 0.3f, outline } } },
        { "standard fromCentre",
          { "StandardRotary", "fromCentre" },
          0.75f,
          { { c + 0.6f, fill }, { startAngle + 0.3f, outline }, { c - 0.3f, outline } } },
        { "standard ignores forWidth",
          { "StandardRotary", "forWidth" },
          0.5f,
          { { startAngle + 0.3f, fill }, { c + 0.5f, outline } } },
    };
}

// Bypasses the slider's own painting, so no text box or layout can shift the circle away from
// (110, 110). The Graphics ends with this function, before a caller reads pixels.
juce::Image drawRotary (vQLookAndFeel& lookAndFeel, juce::Slider& slider, float proportion)
{
    auto image = probe::blankImage (220, 220);
    juce::Graphics g (image);
    lookAndFeel.drawRotarySlider (g, 0, 0, 220, 220, proportion, startAngle, endAngle, slider);
    return image;
}

class RotarySliderDrawing : public testing::TestWithParam<RotaryCase>
{
protected:
    juce::Image draw (const RotaryCase& c)
    {
        // Colours set on the slider itself take precedence over those of the look-and-feel, which
        // makes the inks independent of its defaults.
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setColour (juce::Slider::rotarySliderOutlineColourId, outlineInk);
        slider.setColour (juce::Slider::trackColourId, valueInk);
        slider.setColour (juce::Slider::thumbColourId, thumbInk);
        slider.setColour (juce::Slider::rotarySliderFillColourId, fillInk);

        // GoogleTest builds a new fixture for each case, so a property set here doesn't carry over
        // to the next one.
        for (const auto* property : c.properties)
            slider.getProperties().set (property, true);

        return drawRotary (lookAndFeel, slider, c.proportion);
    }

    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
};

// GoogleTest allows no spaces or punctuation in test names and wants them unique within a suite.
// Digits are dropped as well, so two case names must differ in their letters; "standard
// FromCentre" and "standard fromCentre" differ just by one capital.
std::string caseName (const testing::TestParamInfo<RotaryCase>& caseInfo)
{
    return juce::String (caseInfo.param.name)
        .retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ")
        .toStdString();
}

void expectLooks (const juce::Image& image, const std::vector<Look>& looks)
{
    // EXPECT and not ASSERT, so one failing look doesn't hide the others of the same drawing.
    for (const auto& look : looks)
    {
        const auto p = probe::pixelAt (centre.getPointOnCircumference (look.atRadius, look.angle));
        EXPECT_EQ (probe::inkAt (image, p, palette), look.ink)
            << "at angle " << look.angle << ", radius " << look.atRadius << ": " << probe::describe (image, p.x, p.y);
    }
}
} // namespace

TEST_P (RotarySliderDrawing, DrawsArcsTicksAndThumbWhereTheyBelong)
{
    const auto image = draw (GetParam());
    expectLooks (image, GetParam().looks);
}

INSTANTIATE_TEST_SUITE_P (Gapped, RotarySliderDrawing, testing::ValuesIn (gappedCases()), caseName);
INSTANTIATE_TEST_SUITE_P (Standard, RotarySliderDrawing, testing::ValuesIn (standardCases()), caseName);

TEST (RotarySlider, GappedDisabledDimsValueAndThumbButNotTheOutline)
{
    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setEnabled (false);
    // No colours are set on this slider, so it has to find them in this look-and-feel and not in
    // the default one.
    slider.setLookAndFeel (&lookAndFeel);

    const auto image = drawRotary (lookAndFeel, slider, 0.5f);

    // At 0.5 the thumb is at the top. The value is read 30 px after the start, the ring 5 px
    // outside the circle, and the outline 50 px past the thumb, where the gap can't reach.
    const auto value = probe::pixelAt (centre.getPointOnCircumference (radius, startAngle + 0.3f));
    const auto ring = probe::pixelAt (centre.getPointOnCircumference (radius + 5.0f, middleAngle));
    const auto outline = probe::pixelAt (centre.getPointOnCircumference (radius, middleAngle + 0.5f));

    // Value and ring share the dimmed grey 145, while the outline keeps 120, the same grey the
    // disabled standard drawing shows.
    EXPECT_EQ (image.getPixelAt (value.x, value.y).getARGB(), 0xff919191u) << probe::describe (image, value.x, value.y);
    EXPECT_TRUE (probe::hasColour (image, ring.x, ring.y, juce::Colour (0xff919191)))
        << probe::describe (image, ring.x, ring.y);
    EXPECT_EQ (image.getPixelAt (outline.x, outline.y).getARGB(), 0xff787878u)
        << probe::describe (image, outline.x, outline.y);
    // Unhooks the look-and-feel before it goes out of scope; JUCE expects no component to be using
    // one that is being destroyed.
    slider.setLookAndFeel (nullptr);
}

TEST (RotarySlider, StandardDisabledLeavesTheValueOutAndKeepsItsColours)
{
    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.getProperties().set ("StandardRotary", true);
    slider.setEnabled (false);
    slider.setLookAndFeel (&lookAndFeel);

    const auto image = drawRotary (lookAndFeel, slider, 0.5f);

    const auto value = probe::pixelAt (centre.getPointOnCircumference (radius, startAngle + 0.3f));
    // In an enabled slider this point, 30 px after the start, has fill ink; here the outline's
    // grey 120 must show instead.
    EXPECT_EQ (image.getPixelAt (value.x, value.y).getARGB(), 0xff787878u) << probe::describe (image, value.x, value.y);

    // The thumb, undimmed: brightened by 0.6 at its centre (203 -> 222), its own colour 8 px out.
    const auto thumb = probe::pixelAt (centre.getPointOnCircumference (radius, middleAngle));
    EXPECT_TRUE (probe::hasColour (image, thumb.x, thumb.y, juce::Colour (0xffdedede)))
        << probe::describe (image, thumb.x, thumb.y);
    slider.setLookAndFeel (nullptr);
}

TEST (RotarySlider, StandardThumbIsAGradientDiscOfTwiceTheLineWidth)
{
    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.getProperties().set ("StandardRotary", true);
    slider.setColour (juce::Slider::thumbColourId, thumbInk);
    // With both arcs transparent the thumb is the sole ink left, so the bounds below measure the
    // disc alone.
    slider.setColour (juce::Slider::rotarySliderOutlineColourId, juce::Colours::transparentBlack);
    slider.setColour (juce::Slider::rotarySliderFillColourId, juce::Colours::transparentBlack);

    const auto image = drawRotary (lookAndFeel, slider, 0.5f);

    // Thumb at the top of the circle, (110, 10), diameter 16.
    EXPECT_EQ (probe::anyInkBounds (image, image.getBounds()), juce::Rectangle<int> (102, 2, 16, 16));
    // brighter (0.6) of pure blue is (95, 95, 255) at the centre, fading to blue 8 px out;
    // the pixel (110, 10) has its centre 0.7 px from the thumb's.
    const auto nearCentre = juce::Colour (0xff5f5fff).interpolatedWith (thumbInk, std::sqrt (0.5f) / 8.0f);
    EXPECT_TRUE (probe::hasColour (image, 110, 10, nearCentre)) << probe::describe (image, 110, 10);
    // This pixel's centre is 5.5 px from the thumb's, so about 0.69 of the way to blue: red is 95
    // x 0.31, just over 29. A disc of one flat bright colour would fail here.
    EXPECT_LT (image.getPixelAt (110, 4).getRed(), 30) << probe::describe (image, 110, 4);
}

// Shrinking a 20 x 20 area by 10 px on each side leaves radius 0, so every angle lands on the
// centre (20, 20) and the thumb ring is what remains visible.
TEST (RotarySlider, AreaOfTwentyOrLessCollapsesOntoTheCentre)
{
    vQLookAndFeel lookAndFeel;
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setColour (juce::Slider::thumbColourId, thumbInk);

    // All passes use the same slider, so the last one draws with fromCentre and forWidth both set.
    for (const char* property : { "", "fromCentre", "forWidth" })
    {
        if (*property != 0)
            slider.getProperties().set (property, true);

        auto image = probe::blankImage (40, 40);
        {
            // The inner block ends the Graphics before the image is read.
            juce::Graphics g (image);
            lookAndFeel.drawRotarySlider (g, 10, 10, 20, 20, 0.3f, startAngle, endAngle, slider);
        }

        // The ring around (20, 20), and nothing beyond it.
        EXPECT_TRUE (probe::hasColour (image, 25, 20, thumbInk)) << property << ": " << probe::describe (image, 25, 20);
        EXPECT_TRUE (probe::hasColour (image, 20, 14, thumbInk)) << property << ": " << probe::describe (image, 20, 14);
        // A ring reaching 6 px out covers 14 to 26 in both directions; the rectangle allows 1 px
        // more on each side for smoothed edges.
        EXPECT_TRUE (juce::Rectangle<int> (13, 13, 14, 14).contains (probe::anyInkBounds (image, image.getBounds())))
            << property;
    }
}
