#include "ui/SourcePanner.h"

#include "ui/SorvelAudioProcessorEditor.h"

#include <cmath>

namespace
{
enum class Across
{
    leftEdge,
    quarter,
    half,
    threeQuarters,
    rightEdge
};

enum class Down
{
    nearTop,
    middle,
    nearBottom
};

struct DirectionLabel
{
    const char* text;
    Across across;
    Down down;
};

constexpr DirectionLabel topDownLabels[] = {
    { "top/bottom", Across::half, Down::middle },     { "left", Across::quarter, Down::middle },
    { "right", Across::threeQuarters, Down::middle }, { "back", Across::half, Down::nearBottom },
    { "front", Across::half, Down::nearTop },
};

// Each "back" is centred on a side edge, where azimuth 180 lies, so only its inner half shows.
constexpr DirectionLabel rectangularLabels[] = {
    { "front", Across::half, Down::middle },          { "left", Across::quarter, Down::middle },
    { "right", Across::threeQuarters, Down::middle }, { "bottom", Across::half, Down::nearBottom },
    { "top", Across::half, Down::nearTop },           { "back", Across::leftEdge, Down::middle },
    { "back", Across::rightEdge, Down::middle },
};

// Whole pixels, each division truncating, so that a label is centred to within half a pixel.
int labelCentreX (Across across, int width)
{
    switch (across)
    {
        case Across::leftEdge:
            return 0;
        case Across::quarter:
            return width / 4;
        case Across::half:
            return width / 2;
        case Across::threeQuarters:
            return 3 * width / 4;
        case Across::rightEdge:
            break;
    }

    return width;
}

int labelCentreY (Down down, int height, int fontHeight)
{
    switch (down)
    {
        case Down::nearTop:
            return fontHeight / 2;
        case Down::middle:
            return height / 2;
        case Down::nearBottom:
            break;
    }

    return height - fontHeight / 2;
}

// The dashes of one grid line as one path, dash first, placed exactly where
// juce::Graphics::drawDashedLine places them. The renderer builds a coverage table as large as the
// clip for every fill, so the thousand dashes of a screen-sized overlay, filled one by one, cost
// far more than the pixels they cover.
juce::Path dashedLine (juce::Line<float> line, const float (&dashes)[2], float thickness)
{
    juce::Path path;
    const auto delta = (line.getEnd() - line.getStart()).toDouble();
    const auto length = delta.getDistanceFromOrigin();

    if (length < 0.1)
        return path;

    const auto alongPerPixel = 1.0 / length;

    for (double along = 0.0; along < 1.0;)
    {
        const auto dashStart = along;
        along += dashes[0] * alongPerPixel;
        path.addLineSegment ({ line.getStart() + (delta * dashStart).toFloat(),
                               line.getStart() + (delta * juce::jmin (1.0, along)).toFloat() },
                             thickness);
        along += dashes[1] * alongPerPixel;
    }

    return path;
}
} // namespace

SourcePanner::SourcePanner (SorvelAudioProcessorEditor& editorToUse, bool overlay) :
    editor (editorToUse), handle (editorToUse, *this, overlay), isOverlay (overlay)
{
    addAndMakeVisible (handle);
}

SourcePanner::~SourcePanner() { setLookAndFeel (nullptr); }

float SourcePanner::displayScale() const
{
    return isOverlay ? juce::Component::getApproximateScaleFactorForComponent (&editor) : 1.0f;
}

void SourcePanner::setViewMode (int mode)
{
    viewMode = mode;
    handle.viewMode = mode;
    handle.resized();
    resized();
}

void SourcePanner::setTopDownView (bool topDown) { setViewMode (topDown ? 0 : 1); }

void SourcePanner::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void SourcePanner::attachToParameters (juce::RangedAudioParameter& azimuth,
                                       juce::RangedAudioParameter& elevation,
                                       juce::RangedAudioParameter& width)
{
    handle.attachToParameters (azimuth, elevation, width);
}

void SourcePanner::resized()
{
    handle.setBounds (0, 0, getWidth(), getHeight());

    // Every size the overlay's map takes, whatever caused it, is the overlay's size for everyone.
    if (isOverlay)
        editor.audioProcessor.setOverlaySize (getWidth(), getHeight(), true);

    repaint();
}

void SourcePanner::mouseDown (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown() || isOverlay)
        return;

    juce::PopupMenu menu;
    menu.addItem (topDownViewItem, "Top-down view");
    menu.addItem (rectangularViewItem, "Rectangular view");

    // The host may close the window, and so destroy this view, while the menu is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withMousePosition(),
                        [view = juce::Component::SafePointer<SourcePanner> (this)] (int result)
                        {
                            if (view != nullptr)
                                view->handleViewMenuResult (result);
                        });
}

void SourcePanner::handleViewMenuResult (int result)
{
    if (result == topDownViewItem)
        setViewMode (0);
    else if (result == rectangularViewItem)
        setViewMode (1);
}

void SourcePanner::paint (juce::Graphics& g)
{
    const auto s = displayScale();

    g.fillAll (backgroundColour);

    g.setColour (juce::Colour (0xffcbcbcb));
    g.drawRect (getLocalBounds(), 1);

    g.setColour (juce::Colours::white);
    g.setOpacity (0.5f);

    const float dashes[] = { std::roundf (3.0f * s), std::roundf (2.0f * s) };
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Line<float> gridLines[] = {
        { 0.0f, h / 2.0f, w, h / 2.0f },
        { w / 2.0f, 0.0f, w / 2.0f, h },
        { w / 4.0f, 0.0f, w / 4.0f, h },
        { 3.0f * w / 4.0f, 0.0f, 3.0f * w / 4.0f, h },
    };

    for (const auto& line : gridLines)
    {
        const auto path = dashedLine (line, dashes, s);

        // Clipped near the line, so that the coverage table spans its few rows or columns only. The
        // table pulls edges on its own border inward, hence one pixel to spare all round.
        juce::Graphics::ScopedSaveState lineOnly (g);
        g.reduceClipRegion (path.getBounds().getSmallestIntegerContainer().expanded (1));
        g.fillPath (path);
    }

    drawDirectionLabels (g);
}

void SourcePanner::drawDirectionLabels (juce::Graphics& g)
{
    const auto fontHeight = juce::roundToInt (15.0f * displayScale());
    const auto w = getWidth();
    const auto h = getHeight();

    const auto drawLabels = [&] (const auto& labels)
    {
        for (const auto& label : labels)
        {
            const auto cx = labelCentreX (label.across, w);
            const auto cy = labelCentreY (label.down, h, fontHeight);

            // JUCE 7 has no FontOptions: this is the same default sans-serif, bold, at the same height.
            g.setFont (juce::Font ((float) fontHeight, juce::Font::bold));
            g.drawText (label.text, cx - w / 2, cy - h / 2, w, h, juce::Justification::centred, false);
        }
    };

    if (viewMode == 0)
        drawLabels (topDownLabels);
    else if (viewMode == 1)
        drawLabels (rectangularLabels);
}
