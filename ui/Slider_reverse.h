#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The azimuth slider: +180 degrees (positive azimuth turns to the left) sits at the left
// end and -180 at the right, and typed values are wrapped onto the circle.
class Slider_reverse : public juce::Slider
{
public:
    Slider_reverse() = default;

    // Parses the text itself and never hands it to valueFromTextFunction: the parameter's
    // own conversion would clamp 270 to 180 instead of wrapping it to -90.
    double getValueFromText (const juce::String& text) override;
    double proportionOfLengthToValue (double proportion) override;
    double valueToProportionOfLength (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Slider_reverse)
};
