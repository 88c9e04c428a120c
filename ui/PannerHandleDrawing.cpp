// How the source handle draws: this instance's source in both views and, in the overlay, every
// linked source in its marker colour with its track name.

#include "ui/PannerHandle.h"

#include "ui/SharedColours.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <cmath>

namespace
{
constexpr float degreesToRadians = 0.017453292f;
constexpr float pi = 3.1415927f;
const juce::Colour defaultMarkerColour { 0xffcbcbcb };

// A colour as it travels between instances: "0" is a host that reported no track colour, and an
// empty text a source whose properties have not arrived yet.
juce::Colour markerColourFromText (const juce::String& text)
{
    if (text.isEmpty() || text == "0")
        return defaultMarkerColour;

    return juce::Colour ((juce::uint32) text.getHexValue32());
}

juce::Rectangle<float> circleAt (juce::Point<float> centre, float diameter)
{
    return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
}
} // namespace

void PannerHandle::paint (juce::Graphics& g)
{
    if (viewMode == 0)
        paintTopDown (g);
    else if (viewMode == 1)
        paintRectangular (g);
}

void PannerHandle::resized() { repaint(); }

void PannerHandle::updatePosition()
{
    if (viewMode == 0)
    {
        const auto c = std::cos (currentElevation * degreesToRadians);
        position = { std::cos (currentAzimuth * degreesToRadians) * c,
                     std::sin (currentAzimuth * degreesToRadians) * c };
    }
    else if (viewMode == 1)
    {
        position = { currentAzimuth / 180.0f * 0.5f * viewWidth(), currentElevation / 90.0f * 0.5f * viewHeight() };
    }
}

void PannerHandle::paintTopDown (juce::Graphics& g)
{
    const auto s = displayScale();
    const auto w = viewWidth();
    const auto h = viewHeight();
    updatePosition();

    const auto c = std::cos (currentElevation * degreesToRadians);
    const auto leftAzimuth = currentAzimuth + currentWidth * 0.5f;
    const auto rightAzimuth = currentAzimuth - currentWidth * 0.5f;
    leftPosition = { std::cos (leftAzimuth * degreesToRadians) * c, std::sin (leftAzimuth * degreesToRadians) * c };
    rightPosition = { std::cos (rightAzimuth * degreesToRadians) * c, std::sin (rightAzimuth * degreesToRadians) * c };

    const auto dot = 7.0f * s;
    const auto big = 15.0f * s;
    const auto e = currentElevation / 180.0f * pi;
    // Sources above the listener look nearer, those below farther away.
    const auto inputDiameter = std::sin (e) * (big * 0.5f) + big;

    const auto radius = juce::jmin (w, h) * 0.5f - 10.0f;
    const juce::Point<float> centre { w * 0.5f, h * 0.5f };
    // Front is up and positive azimuth to the left; straight up or down lies at the centre.
    const auto mapPoint = [&] (juce::Point<float> direction)
    { return juce::Point<float> (centre.x - radius * direction.y, centre.y - radius * direction.x); };

    juce::Path arc;
    const auto arcRadius = std::cos (e) * radius;
    arc.addCentredArc (centre.x,
                       centre.y,
                       arcRadius,
                       arcRadius,
                       0.0f,
                       -(rightAzimuth / 180.0f * pi),
                       -(leftAzimuth / 180.0f * pi),
                       true);
    g.setColour (baseColour);
    g.strokePath (arc, juce::PathStrokeType (3.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::white);
    g.fillEllipse (circleAt (mapPoint (position), dot));

    g.setColour (defaultMarkerColour);
    g.fillEllipse (circleAt (mapPoint (leftPosition), inputDiameter));
    g.fillEllipse (circleAt (mapPoint (rightPosition), inputDiameter));
}

void PannerHandle::paintRectangular (juce::Graphics& g)
{
    updatePosition();

    auto& processor = editor.audioProcessor;
    auto colour = defaultMarkerColour;
    juce::String name;

    if (isOverlay)
    {
        name = processor.ownSource.trackName.toString();
        colour = markerColourFromText (juce::String::toHexString (processor.getMarkerColour().getARGB()));
    }

    drawSourceMarker (g, currentAzimuth, currentElevation, currentWidth, colour, name);

    if (! isOverlay)
        return;

    // This instance's own entry is skipped: its source was drawn from the handle's angles, which
    // follow a drag before the list does.
    const auto ownId = processor.getInstanceId();

    for (const auto* entry : processor.sourceList)
    {
        if (entry->id.toString() == ownId)
            continue;

        drawSourceMarker (g,
                          (float) (double) entry->azimuth.getValue(),
                          (float) (double) entry->elevation.getValue(),
                          (float) (double) entry->width.getValue(),
                          markerColourFromText (entry->colour.toString()),
                          entry->trackName.toString());
    }
}

void PannerHandle::drawSourceMarker (juce::Graphics& g,
                                     float azimuth,
                                     float elevation,
                                     float width,
                                     const juce::Colour& colour,
                                     const juce::String& name)
{
    const auto s = displayScale();
    const auto w = viewWidth();
    const auto h = viewHeight();
    const auto big = 15.0f * s;
    const auto dot = 7.0f * s;

    const auto x = w * 0.5f - azimuth / 180.0f * 0.5f * w;
    const auto y = h * 0.5f - elevation / 90.0f * 0.5f * h;

    // Everything below lies in a band across the view, from the name (with room for glyphs that
    // overflow its box) to the bottom of the circles. The renderer builds a coverage table as
    // large as the clip for every fill, so a marker filled within the whole of a screen-sized
    // overlay costs many times what it draws.
    juce::Graphics::ScopedSaveState markerOnly (g);
    g.reduceClipRegion (
        juce::Rectangle<float> (-w, y - big - 30.0f, 3.0f * w, 1.5f * big + 32.0f).getSmallestIntegerContainer());

    // The inputs wrap around the side edges, where azimuth 180 meets -180.
    const auto wrapped = [w = (float) getWidth()] (float inputX)
    {
        if (inputX < 0.0f)
            inputX += w;

        return std::fmod (inputX, w);
    };

    const auto halfSpread = width * 0.25f / 180.0f * w;
    const auto left = wrapped (x - halfSpread);
    const auto right = wrapped (x + halfSpread);
    const auto edgeShift = (float) getWidth();

    juce::Path line;

    if (left < right)
    {
        line.addLineSegment ({ left, y, right, y }, s);
    }
    else if (left > right)
    {
        line.addLineSegment ({ left, y, right + edgeShift, y }, s);
        line.addLineSegment ({ left - edgeShift, y, right, y }, s);
    }

    g.setColour (baseColour);
    g.strokePath (line, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (juce::Colours::white);
    g.fillEllipse (circleAt ({ x, y }, dot));

    if (dot > x)
        g.fillEllipse (circleAt ({ x + edgeShift, y }, dot));

    if (x > w - dot)
        g.fillEllipse (circleAt ({ x - edgeShift, y }, dot));

    g.setColour (colour);
    g.fillEllipse (circleAt ({ left, y }, big));
    g.fillEllipse (circleAt ({ right, y }, big));

    if (right > w - big)
        g.fillEllipse (circleAt ({ right - edgeShift, y }, big));

    if (big > right)
        g.fillEllipse (circleAt ({ right + edgeShift, y }, big));

    if (left > w - big)
        g.fillEllipse (circleAt ({ left - edgeShift, y }, big));

    if (big > left)
        g.fillEllipse (circleAt ({ left + edgeShift, y }, big));

    if (isOverlay)
        g.drawText (name, (int) (x - 75.0f), (int) (y - big - 10.0f), 150, 20, juce::Justification::centred, false);
}
