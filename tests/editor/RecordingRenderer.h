#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// JUCE's software renderer, noting the fonts set on it and every glyph drawn with where it
// went, so that text can be compared with text drawn into known rectangles.
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    explicit RecordingRenderer (const juce::Image& image) : juce::LowLevelGraphicsSoftwareRenderer (image) {}

    struct Glyph
    {
        int number;
        float x, y, height;
        bool bold;

        bool operator== (const Glyph& other) const
        {
            return number == other.number && x == other.x && y == other.y && height == other.height
                   && bold == other.bold;
        }
    };

    void setFont (const juce::Font& font) override
    {
        fontHeights.push_back (font.getHeight());
        juce::LowLevelGraphicsSoftwareRenderer::setFont (font);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        const auto& font = getFont();
        glyphs.push_back (
            { glyphNumber, transform.getTranslationX(), transform.getTranslationY(), font.getHeight(), font.isBold() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    std::vector<float> fontHeights;
    std::vector<Glyph> glyphs;
};
