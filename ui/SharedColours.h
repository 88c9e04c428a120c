#pragma once

#include <juce_graphics/juce_graphics.h>

// The plug-in's three greys. The lighter two are derived, so that a change of the base
// grey carries through the whole look; inline variables in one header are initialised
// in this order in every translation unit.
inline const juce::Colour baseColour { 0xff424242 };
inline const juce::Colour lightColour = baseColour.brighter (0.4f);
inline const juce::Colour lighterColour = lightColour.brighter (4.0f);
