#pragma once

#include <juce_data_structures/juce_data_structures.h>

// One panned source as the link carries it. Copies share their value sources, so a copy
// is an alias of the record it was made from.
struct SourceProperties
{
    juce::Value id;
    juce::Value azimuth;   // degrees, double
    juce::Value elevation; // degrees, double
    juce::Value width;     // degrees, double
    juce::Value trackName;
    juce::Value colour; // lower-case hexadecimal ARGB text
};
