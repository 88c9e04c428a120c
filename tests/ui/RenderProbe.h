#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

// Rendering into software images and reading their pixels back, for the drawing tests.
namespace probe
{
juce::Image blankImage (int width, int height);
juce::Image renderComponent (juce::Component& component);

// Opaque enough to count as drawn, and with RGB within a few steps of the colour.
bool hasColour (const juce::Image& image, int x, int y, juce::Colour colour);
// Nothing, or only a faint anti-aliased fringe, was drawn there.
bool isEmpty (const juce::Image& image, int x, int y);
juce::Point<int> pixelAt (juce::Point<float> point);

struct NamedColour
{
    const char* name;
    juce::Colour colour;
};

// What a pixel shows: "nothing", the name of the palette's colour that it has, or "another colour".
std::string inkAt (const juce::Image& image, juce::Point<int> pixel, const std::vector<NamedColour>& palette);

// Bounding box of the pixels that have the colour (see hasColour) with at least minAlpha.
juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour colour, int minAlpha = 128);
// Bounding box of every pixel that is not fully transparent.
juce::Rectangle<int> anyInkBounds (const juce::Image& image, juce::Rectangle<int> within);
// Drawn area in pixels: the sum of alpha / 255 over the region.
float coverage (const juce::Image& image, juce::Rectangle<int> within);
int countPixels (const juce::Image& image, juce::Colour colour, int minAlpha = 160);

// Every pixel the same.
bool sameImages (const juce::Image& a, const juce::Image& b);

std::string describe (const juce::Image& image, int x, int y);

// Shows the component's window and gives the component the keyboard focus, waiting for the
// window system as long as it takes; false if it never arrives.
bool giveKeyboardFocus (juce::Component& component);

// Delivers every message already posted to the message thread.
void dispatchPendingMessages();
} // namespace probe
