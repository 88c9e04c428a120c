#include "RenderProbe.h"

// JUCE's own Linux plug-in message loop dispatches through this; the test run has no other loop.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace probe
{
namespace
{
constexpr int rgbTolerance = 8;
constexpr int drawnAlpha = 160;
constexpr int emptyAlpha = 64;

bool rgbNear (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= rgbTolerance && std::abs (a.getGreen() - b.getGreen()) <= rgbTolerance
           && std::abs (a.getBlue() - b.getBlue()) <= rgbTolerance;
}

bool inside (const juce::Image& image, int x, int y) { return image.getBounds().contains (x, y); }
} // namespace

juce::Image blankImage (int width, int height)
{
    return juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
}

juce::Image renderComponent (juce::Component& component)
{
    auto image = blankImage (component.getWidth(), component.getHeight());
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

bool hasColour (const juce::Image& image, int x, int y, juce::Colour colour)
{
    if (! inside (image, x, y))
        return false;

    const auto pixel = image.getPixelAt (x, y);
    return pixel.getAlpha() >= drawnAlpha && rgbNear (pixel, colour);
}

bool isEmpty (const juce::Image& image, int x, int y)
{
    return ! inside (image, x, y) || image.getPixelAt (x, y).getAlpha() < emptyAlpha;
}

juce::Point<int> pixelAt (juce::Point<float> point)
{
    return { (int) std::floor (point.x), (int) std::floor (point.y) };
}

std::string inkAt (const juce::Image& image, juce::Point<int> pixel, const std::vector<NamedColour>& palette)
{
    if (isEmpty (image, pixel.x, pixel.y))
        return "nothing";

    for (const auto& entry : palette)
        if (hasColour (image, pixel.x, pixel.y, entry.colour))
            return entry.name;

    return "another colour";
}

juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Colour colour, int minAlpha)
{
    juce::Rectangle<int> bounds;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() >= minAlpha && rgbNear (pixel, colour))
            {
                const juce::Rectangle<int> dot (x, y, 1, 1);
                bounds = any ? bounds.getUnion (dot) : dot;
                any = true;
            }
        }

    return bounds;
}

juce::Rectangle<int> anyInkBounds (const juce::Image& image, juce::Rectangle<int> within)
{
    juce::Rectangle<int> bounds;
    bool any = false;
    const auto area = within.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                const juce::Rectangle<int> dot (x, y, 1, 1);
                bounds = any ? bounds.getUnion (dot) : dot;
                any = true;
            }

    return bounds;
}

float coverage (const juce::Image& image, juce::Rectangle<int> within)
{
    float sum = 0.0f;
    const auto area = within.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += image.getPixelAt (x, y).getFloatAlpha();

    return sum;
}

int countPixels (const juce::Image& image, juce::Colour colour, int minAlpha)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);

            if (pixel.getAlpha() >= minAlpha && rgbNear (pixel, colour))
                ++count;
        }

    return count;
}

bool sameImages (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

std::string describe (const juce::Image& image, int x, int y)
{
    const auto where = "pixel (" + juce::String (x) + ", " + juce::String (y) + ")";

    if (! inside (image, x, y))
        return (where + " is outside the image").toStdString();

    return (where + " is " + image.getPixelAt (x, y).toDisplayString (true)).toStdString();
}

bool giveKeyboardFocus (juce::Component& component)
{
    auto* window = component.getTopLevelComponent();
    window->addToDesktop (0);
    window->setVisible (true);

    // The window must be mapped before the X server lets it take the input focus.
    for (int attempt = 0; attempt < 200 && ! component.hasKeyboardFocus (true); ++attempt)
    {
        dispatchPendingMessages();
        component.grabKeyboardFocus();
        juce::Thread::sleep (10);
    }

    return component.hasKeyboardFocus (true);
}

void dispatchPendingMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue (true))
    {
    }
}
} // namespace probe
