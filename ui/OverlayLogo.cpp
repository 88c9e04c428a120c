#include "ui/OverlayLogo.h"

#include "ui/SharedColours.h"

void OverlayLogo::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // A frame twice as wide as high, as wide as the logo and centred vertically.
    const auto frameTop = (h - w / 2.0f) / 2.0f;

    g.setColour (lightColour);
    g.drawRect (juce::Rectangle<float> (0.0f, frameTop, w, w / 2.0f), 2.5f);
    g.fillEllipse (0.45f * w, frameTop + 0.2f * h, 0.1f * w, 0.1f * w);
}

void OverlayLogo::resized() {}
