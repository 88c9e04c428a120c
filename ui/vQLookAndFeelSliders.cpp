/*
 * Paints JUCE sliders as bars, straight tracks or knobs. The two vQLookAndFeel methods at the
 * bottom pick a drawing routine from the slider's state and from named properties set on it, so
 * the same slider type can have several looks. Outside the bar case, they first build a geometry
 * struct that turns bounds and thumb position into points, widths and angles, and the helpers then
 * paint from it. Nothing is kept between calls; later strokes cover earlier ones, so the drawing
 * order matters.
 */
#include "ui/vQLookAndFeel.h"

namespace
{
// Lines stop short of the thumb by half its diameter plus this gap, on either side.
constexpr float thumbGap = 4.0f;
constexpr float thumbRingThickness = 2.0f;
// Room for the thumb, which is centred on the arc and so reaches past the radius: by up to 8
// pixels for the standard knob, and by 6 for the ring (radius 5 plus half its stroke). A smaller
// inset could clip it at the edge.
constexpr float rotaryInset = 10.0f;

// Only the presence of the property counts; one set to false still switches the feature on.
bool hasProperty (const juce::Slider& slider, const char* name) { return slider.getProperties().contains (name); }

bool isDrawnFromCentre (const juce::Slider& slider)
{
    // Property names are case-sensitive, so each spelling needs its own lookup.
    return hasProperty (slider, "FromCentre") || hasProperty (slider, "fromCentre");
}

// Disabled sliders dim their thumb and value; the track behind them keeps its colour.
juce::Colour enabledOrDimmed (const juce::Slider& slider, juce::Colour colour)
{
    return slider.isEnabled() ? colour : colour.darker (0.4f);
}

void strokeLine (juce::Graphics& g,
                 juce::Point<float> from,
                 juce::Point<float> to,
                 float thickness,
                 juce::PathStrokeType::JointStyle joints,
                 juce::PathStrokeType::EndCapStyle ends)
{
    juce::Path line;
    line.startNewSubPath (from);
    line.lineTo (to);
    g.strokePath (line, { thickness, joints, ends });
}

void drawThumbRing (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.drawEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre), thumbRingThickness);
}

// Turns a slider's bounds into a track line running from its low end to its high end, so the
// drawing code can mostly ignore orientation. Positions are in pixels, in the same coordinates as
// x and y.
struct LinearGeometry
{
    LinearGeometry (int x, int y, int width, int height, float sliderPos, const juce::Slider& slider) :
        horizontal (slider.isHorizontal())
    {
        across = (float) (horizontal ? height : width);
        // A quarter of the cross extent, capped at 4: a height of 8 gives a 2 pixel track, 16 or
        // more gives 4.
        trackWidth = juce::jmin (across * 0.25f, 4.0f);
        // As trackWidth never exceeds 4, this comes to 10 at every size; the first argument
        // matters only if that cap is raised above 5.
        thumbDiameter = juce::jmax (trackWidth * 2.0f, 10.0f);

        if (horizontal)
        {
            middle = (float) y + (float) height * 0.5f;
            start = { (float) x, middle };
            end = { (float) (x + width), middle };
            thumb = { sliderPos, middle };
        }
        else
        {
            middle = (float) x + (float) width * 0.5f;
            // Pixel y grows downwards while values grow upwards, so a vertical track starts at the
            // bottom edge and ends at the top.
            start = { middle, (float) (y + height) };
            end = { middle, (float) y };
            thumb = { middle, sliderPos };
        }
    }

    // A point on the track line at a pixel position along the track.
    juce::Point<float> onTrack (float position) const
    {
        return horizontal ? juce::Point<float> { position, middle } : juce::Point<float> { middle, position };
    }

    bool horizontal;
    // Extent at right angles to the track: the height when horizontal, the width when vertical.
    float across = 0.0f;
    float trackWidth = 0.0f;
    float thumbDiameter = 0.0f;
    // The coordinate shared by all points of the track: a y when horizontal, an x when vertical.
    float middle = 0.0f;
    juce::Point<float> start, end, thumb;
};

// Fills from the low end up to sliderPos, which is a pixel position and not a proportion. The
// vertical bar therefore begins at sliderPos and extends down to the bottom edge. The half pixel
// taken off each long side keeps the fill just inside the bounds.
void drawBarSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, juce::Slider& slider)
{
    g.setColour (slider.findColour (juce::Slider::trackColourId));

    if (slider.isHorizontal())
        g.fillRect ((float) x, (float) y + 0.5f, sliderPos - (float) x, (float) height - 1.0f);
    else
        g.fillRect ((float) x + 0.5f, sliderPos, (float) width - 1.0f, (float) (y + height) - sliderPos);
}

void drawGappedLinearSlider (juce::Graphics& g, const LinearGeometry& geo, juce::Slider& slider)
{
    // With the 10 pixel thumb this is 5 + 4 = 9 pixels, measured from the thumb's centre.
    const auto gap = geo.thumbDiameter / 2.0f + thumbGap;
    const auto centred = isDrawnFromCentre (slider);
    const auto& s = geo.start;
    const auto& e = geo.end;
    const auto& k = geo.thumb;
    const auto tw = geo.trackWidth;

    auto origin = s;

    if (centred)
        origin = s + (e - s) * (float) slider.valueToProportionOfLength (0.0);

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));

    auto drawTick = [&] (juce::Point<float> at)
    {
        if (geo.horizontal)
            g.fillRect (at.x - 0.5f, geo.middle - tw / 2.0f, 1.0f, tw);
        else
            g.fillRect (geo.middle - tw / 2.0f, at.y - 0.5f, tw, 1.0f);
    };

    // The ticks keep the track's ends visible when the thumb is so near that the line beside it
    // shrinks to nothing.
    drawTick (s);
    drawTick (e);

    if (centred)
        drawTick (origin);

    juce::Path track;

    if (geo.horizontal)
    {
        // The clamp stops the line doubling back past the end: with the end at 200 and the thumb
        // at 195, min(200, 204) gives 200, an empty line.
        track.startNewSubPath (juce::jmin (e.x, k.x + gap), k.y);
        track.lineTo (e);

        // Without a centre origin the low side is left bare here, since the value line painted
        // below covers it. With one, the value line covers just the part between origin and thumb,
        // so the track has to show on both sides.
        if (centred)
        {
            track.startNewSubPath (juce::jmax (s.x, k.x - gap), k.y);
            track.lineTo (s);
        }
    }
    else
    {
        // Mirrors the horizontal case with min and max swapped, because the high end has the
        // smaller y.
        track.startNewSubPath (k.x, juce::jmax (e.y, k.y - gap));
        track.lineTo (e);

        if (centred)
        {
            track.startNewSubPath (k.x, juce::jmin (s.y, k.y + gap));
            track.lineTo (s);
        }
    }

    g.strokePath (track, { tw, juce::PathStrokeType::curved, juce::PathStrokeType::butt });

    g.setColour (enabledOrDimmed (slider, slider.findColour (juce::Slider::thumbColourId)));
    drawThumbRing (g, k, geo.thumbDiameter);

    // The value line runs from the origin and stops a gap short of the thumb; a thumb within
    // the gap of the origin leaves it empty.
    auto valueEnd = origin;

    // With the origin at 50 and a gap of 9, a thumb at 100 ends the line at 91, one at 20 ends it
    // at 29, and one at 45 gives min(50, 54) = 50, which is empty.
    if (geo.horizontal)
        valueEnd.x = k.x - origin.x > gap ? k.x - gap : juce::jmin (origin.x, k.x + gap);
    else
        valueEnd.y = k.y - origin.y > gap ? k.y - gap : juce::jmin (origin.y, k.y + gap);

    g.setColour (enabledOrDimmed (slider, slider.findColour (juce::Slider::trackColourId)));
    strokeLine (g, origin, valueEnd, tw, juce::PathStrokeType::mitered, juce::PathStrokeType::butt);
}

// Paints a continuous track with a filled thumb, and is the path that handles sliders with two or
// three values. It takes the look-and-feel because drawPointer is a member of it.
void drawStandardLinearSlider (juce::Graphics& g,
                               const LinearGeometry& geo,
                               float sliderPos,
                               float minSliderPos,
                               float maxSliderPos,
                               juce::Slider::SliderStyle style,
                               juce::Slider& slider,
                               juce::LookAndFeel_V4& lookAndFeel)
{
    const auto tw = geo.trackWidth;
    const bool twoValue = style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical;
    const bool threeValue = style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;

    g.setColour (slider.findColour (juce::Slider::backgroundColourId));
    strokeLine (g, geo.start, geo.end, tw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    // These defaults serve the single-value styles: the value line runs from the track's low end
    // to the thumb. The other styles replace all three points.
    auto minPoint = geo.start;
    auto maxPoint = geo.thumb;
    auto thumbPoint = geo.thumb;

    if (twoValue || threeValue)
    {
        minPoint = geo.onTrack (minSliderPos);
        maxPoint = geo.onTrack (maxSliderPos);
        thumbPoint = geo.onTrack (sliderPos);
    }

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);

    g.setColour (slider.findColour (juce::Slider::trackColourId));
    strokeLine (g,
                minPoint,
                threeValue ? thumbPoint : maxPoint,
                tw,
                juce::PathStrokeType::curved,
                juce::PathStrokeType::rounded);

    if (! twoValue)
    {
        const auto at = threeValue ? thumbPoint : maxPoint;
        const auto d = geo.thumbDiameter;

        juce::Path shadowShape;
        // 6.4 radians is slightly more than a full turn (about 6.283), so the circle closes. Its
        // radius is 6 against the thumb's 5, and it must be drawn first so that the thumb covers
        // its middle.
        shadowShape.addCentredArc (at.x, at.y, d * 0.6f, d * 0.6f, 0.0f, 0.0f, 6.4f, true);
        juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 2, { 2, 2 }).drawForPath (g, shadowShape);

        g.setColour (thumbColour);
        g.fillEllipse (juce::Rectangle<float> (d, d).withCentre (at));
    }

    if (twoValue || threeValue)
    {
        // The minimum's pointer sits on the near side of the track, the maximum's on the far side.
        const auto pointerSize = tw * 2.0f;
        // tw is at most a quarter of across, so this limit of 0.4 leaves sr equal to tw, half the
        // pointer's size. Subtracting either one centres the pointer on its position.
        const auto sr = juce::jmin (tw, geo.across * 0.4f);
        // For a track 20 pixels across starting at 0, the middle is 10 and the pointer 8 wide, so
        // the near pointer covers 2 to 10 and the far one 10 to 18.
        const auto nearSide = juce::jmax (0.0f, geo.middle - pointerSize);
        const auto farSide = juce::jmin (geo.middle + geo.across * 0.5f - pointerSize, geo.middle);

        if (geo.horizontal)
        {
            lookAndFeel.drawPointer (g, minSliderPos - sr, nearSide, pointerSize, thumbColour, 2);
            lookAndFeel.drawPointer (g, maxSliderPos - tw, farSide, pointerSize, thumbColour, 4);
        }
        else
        {
            lookAndFeel.drawPointer (g, nearSide, minSliderPos - tw, pointerSize, thumbColour, 1);
            lookAndFeel.drawPointer (g, farSide, maxSliderPos - sr, pointerSize, thumbColour, 3);
        }
    }
}

// Places a knob's arc and thumb inside its bounds. Angles are in radians, clockwise from the top,
// as JUCE's arc functions expect.
struct RotaryGeometry
{
    RotaryGeometry (int x,
                    int y,
                    int width,
                    int height,
                    float sliderPosProportional,
                    float rotaryStartAngle,
                    float rotaryEndAngle) :
        proportion (sliderPosProportional),
        startAngle (rotaryStartAngle), endAngle (rotaryEndAngle),
        toAngle (startAngle + proportion * (endAngle - startAngle)), middleAngle ((startAngle + endAngle) / 2.0f)
    {
        // Bounds smaller than both insets give zero here instead of a negative radius.
        const auto w = juce::jmax (0.0f, (float) width - 2.0f * rotaryInset);
        const auto h = juce::jmax (0.0f, (float) height - 2.0f * rotaryInset);
        radius = juce::jmin (w, h) / 2.0f;
        centre = { (float) x + rotaryInset + w / 2.0f, (float) y + rotaryInset + h / 2.0f };
        thumb = centre.getPointOnCircumference (radius, toAngle);
    }

    void addArc (juce::Path& path, float from, float to) const
    {
        path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
    }

    float proportion;
    float startAngle;
    float endAngle;
    float toAngle;
    float middleAngle;
    float radius = 0.0f;
    juce::Point<float> centre, thumb;
};

// across: the drawing area's width, or its height for a horizontal style (which no rotary style is).
void drawGappedRotarySlider (juce::Graphics& g, const RotaryGeometry& geo, float across, juce::Slider& slider)
{
    const auto lineWidth = juce::jmin (across * 0.25f, 4.0f);
    const auto d = juce::jmax (lineWidth * 2.0f, 10.0f);
    // Converts the linear gap into an angle at the knob's centre: 9 pixels at radius 40 is about
    // 0.22 radians. atan2 also copes with a radius of zero, where it returns a quarter turn.
    const auto gapAngle = std::atan2 (d / 2.0f + thumbGap, geo.radius);
    const auto centred = hasProperty (slider, "fromCentre");
    const auto a = geo.toAngle;
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::butt);

    juce::Path background;

    if (centred)
    {
        // Goes from just past the thumb all the way round to just before it; the extra full turn
        // keeps the end angle above the start. This ring ignores the start and end angles.
        geo.addArc (background, a + gapAngle, a - gapAngle + juce::MathConstants<float>::twoPi);
    }
    else
    {
        constexpr float halfTick = 0.025f;
        // Short arcs of 0.05 radians mark both ends of the range, so they stay visible when the
        // neighbouring arc is empty.
        geo.addArc (background, geo.endAngle + halfTick, geo.endAngle - halfTick);
        geo.addArc (background, geo.startAngle - halfTick, geo.startAngle + halfTick);
        geo.addArc (background, juce::jmin (geo.endAngle, a + gapAngle), geo.endAngle);
    }

    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (background, stroke);

    juce::Path value;
    const auto c = geo.middleAngle;

    // Tested before the centred case, so it decides the value arc even when both properties are
    // set. The arc grows evenly to both sides of the middle and leaves no gap at the thumb: a
    // proportion of 0.5 spans 90 degrees.
    if (hasProperty (slider, "forWidth"))
    {
        // The span equals the width itself when the range is 0 to 180 degrees.
        const auto halfSpan = geo.proportion * juce::MathConstants<float>::halfPi;
        geo.addArc (value, c - halfSpan, c + halfSpan);
    }
    else if (centred)
    {
        // Clamping to c leaves the arc empty while the thumb is within the gap of the middle, on
        // either side.
        geo.addArc (value, c, a <= c ? juce::jmin (a + gapAngle, c) : juce::jmax (a - gapAngle, c));
    }
    else
    {
        geo.addArc (value, geo.startAngle, juce::jmax (geo.startAngle, a - gapAngle));
    }

    g.setColour (enabledOrDimmed (slider, slider.findColour (juce::Slider::trackColourId)));
    g.strokePath (value, stroke);

    g.setColour (enabledOrDimmed (slider, slider.findColour (juce::Slider::thumbColourId)));
    drawThumbRing (g, geo.thumb, d);
}

void drawStandardRotarySlider (juce::Graphics& g, const RotaryGeometry& geo, juce::Slider& slider)
{
    const auto lineWidth = juce::jmin (geo.radius / 2.0f, 8.0f);
    const juce::PathStrokeType stroke (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);

    juce::Path background;
    geo.addArc (background, geo.startAngle, geo.endAngle);
    g.setColour (slider.findColour (juce::Slider::rotarySliderOutlineColourId));
    g.strokePath (background, stroke);

    // A disabled knob shows no value, only its track and thumb.
    if (slider.isEnabled())
    {
        juce::Path value;
        geo.addArc (value, isDrawnFromCentre (slider) ? geo.middleAngle : geo.startAngle, geo.toAngle);
        g.setColour (slider.findColour (juce::Slider::rotarySliderFillColourId));
        g.strokePath (value, stroke);
    }

    const auto thumbColour = slider.findColour (juce::Slider::thumbColourId);
    const auto t = geo.thumb;
    g.setGradientFill (
        juce::ColourGradient (thumbColour.brighter (0.6f), t.x, t.y, thumbColour, t.x - 8.0f, t.y, true));
    g.fillEllipse (juce::Rectangle<float> (lineWidth * 2.0f, lineWidth * 2.0f).withCentre (t));
}
} // namespace

void vQLookAndFeel::drawLinearSlider (juce::Graphics& g,
                                      int x,
                                      int y,
                                      int width,
                                      int height,
                                      float sliderPos,
                                      float minSliderPos,
                                      float maxSliderPos,
                                      juce::Slider::SliderStyle style,
                                      juce::Slider& slider)
{
    // Bars are handled before any property is read, so "StandardLinear" has no effect on them.
    if (slider.isBar())
    {
        drawBarSlider (g, x, y, width, height, sliderPos, slider);
        return;
    }

    const LinearGeometry geo (x, y, width, height, sliderPos, slider);

    // Sliders with two or three values need this property, since the gapped drawing is not given
    // the minimum and maximum positions.
    if (hasProperty (slider, "StandardLinear"))
        drawStandardLinearSlider (g, geo, sliderPos, minSliderPos, maxSliderPos, style, slider, *this);
    else
        drawGappedLinearSlider (g, geo, slider);
}

void vQLookAndFeel::drawRotarySlider (juce::Graphics& g,
                                      int x,
                                      int y,
                                      int width,
                                      int height,
                                      float sliderPosProportional,
                                      float rotaryStartAngle,
                                      float rotaryEndAngle,
                                      juce::Slider& slider)
{
    // Unlike the linear case, the position arrives as a proportion of the range, and the geometry
    // turns it into an angle.
    const RotaryGeometry geo (x, y, width, height, sliderPosProportional, rotaryStartAngle, rotaryEndAngle);

    if (hasProperty (slider, "StandardRotary"))
        drawStandardRotarySlider (g, geo, slider);
    else
        drawGappedRotarySlider (g, geo, (float) (slider.isHorizontal() ? height : width), slider);
}
