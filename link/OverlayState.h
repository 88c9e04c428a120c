#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The one overlay that all linked instances share. Copies share their value sources.
struct OverlayState
{
    juce::Value open;    // bool
    juce::Value screenX; // int, screen pixels
    juce::Value screenY; // int, screen pixels
    juce::Value width;   // int, pixels
    juce::Value height;  // int, pixels
    juce::Value ownerId; // the owning instance's id, or "none"
};
