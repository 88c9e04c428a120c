#include "ui/Slider_reverse.h"

#include <cmath>

double Slider_reverse::getValueFromText (const juce::String& text)
{
    auto t = text.trimStart();
    const auto suffix = getTextValueSuffix();

    if (t.endsWith (suffix))
        t = t.substring (0, juce::jmax (0, t.length() - suffix.length()));

    while (t.startsWithChar ('+'))
        t = t.substring (1).trimStart();

    const auto value = t.initialSectionContainingOnly ("0123456789.,-").getDoubleValue();

    // Values from -180 upwards land in [-180, 180); lower ones stay below and the slider
    // limits them to its range.
    return std::fmod (value + 180.0, 360.0) - 180.0;
}

double Slider_reverse::proportionOfLengthToValue (double proportion)
{
    return juce::Slider::proportionOfLengthToValue (juce::jlimit (0.0, 1.0, 1.0 - proportion));
}

double Slider_reverse::valueToProportionOfLength (double value)
{
    return 1.0 - juce::Slider::valueToProportionOfLength (value);
}
