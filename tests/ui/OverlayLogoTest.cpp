#include "ui/OverlayLogo.h"
#include "RenderProbe.h"
#include "ui/SharedColours.h"

#include <gtest/gtest.h>

TEST (OverlayLogo, At32By22DrawsTheFrameAndTheDot)
{
    OverlayLogo logo;
    logo.setSize (32, 22);
    const auto image = probe::renderComponent (logo);

    // Frame (0, 3, 32, 16) with a 2.5 px line inside it; nothing above or below.
    EXPECT_EQ (probe::anyInkBounds (image, image.getBounds()), juce::Rectangle<int> (0, 3, 32, 16));

    struct PixelCase
    {
        int x, y;
        bool drawn;
    };

    for (const auto& p : { PixelCase { 16, 3, true },
                           PixelCase { 16, 4, true },
                           PixelCase { 16, 6, false },
                           PixelCase { 16, 17, true },
                           PixelCase { 16, 18, true },
                           PixelCase { 16, 15, false },
                           PixelCase { 0, 11, true },
                           PixelCase { 1, 11, true },
                           PixelCase { 3, 11, false },
                           PixelCase { 31, 11, true },
                           PixelCase { 30, 11, true },
                           PixelCase { 28, 11, false },
                           // The dot (14.4, 7.4, 3.2, 3.2): centred at (16, 9), radius 1.6.
                           PixelCase { 15, 8, true },
                           PixelCase { 16, 8, true },
                           PixelCase { 15, 9, true },
                           PixelCase { 16, 9, true },
                           PixelCase { 16, 12, false },
                           PixelCase { 12, 9, false },
                           PixelCase { 19, 9, false } })
    {
        if (p.drawn)
            EXPECT_TRUE (probe::hasColour (image, p.x, p.y, lightColour)) << probe::describe (image, p.x, p.y);
        else
            EXPECT_EQ (image.getPixelAt (p.x, p.y).getAlpha(), 0) << probe::describe (image, p.x, p.y);
    }

    // The line is 2.5 px thick on every side.
    EXPECT_NEAR (probe::coverage (image, { 16, 0, 1, 6 }), 2.5f, 0.05f);
    EXPECT_NEAR (probe::coverage (image, { 16, 15, 1, 7 }), 2.5f, 0.05f);
    EXPECT_NEAR (probe::coverage (image, { 0, 11, 4, 1 }), 2.5f, 0.05f);
    EXPECT_NEAR (probe::coverage (image, { 28, 11, 4, 1 }), 2.5f, 0.05f);

    // The dot's area: pi x 1.6^2.
    EXPECT_NEAR (probe::coverage (image, { 13, 6, 6, 6 }), juce::MathConstants<float>::pi * 1.6f * 1.6f, 0.3f);
}

TEST (OverlayLogo, ScalesWithItsSize)
{
    OverlayLogo logo;
    logo.setSize (64, 44);
    const auto image = probe::renderComponent (logo);

    // Frame (0, 6, 64, 32); dot of diameter 6.4 centred at (32, 18).
    EXPECT_EQ (probe::anyInkBounds (image, image.getBounds()), juce::Rectangle<int> (0, 6, 64, 32));
    EXPECT_TRUE (probe::hasColour (image, 32, 18, lightColour));
    EXPECT_NEAR (probe::coverage (image, { 26, 12, 13, 13 }), juce::MathConstants<float>::pi * 3.2f * 3.2f, 0.4f);
}
