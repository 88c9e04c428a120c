#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in's look: its colours, its display typeface and the drawing of its sliders,
// buttons, outlines and tabs. The editor makes one the default look-and-feel, so it also
// draws the overlay window, menus and the colour selector.
class vQLookAndFeel : public juce::LookAndFeel_V4
{
public:
    vQLookAndFeel();
    ~vQLookAndFeel() override = default;

    // The caller fills the panel itself afterwards, over the shadow.
    void drawPanelShadow (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize);
    // Maker, title and version along the bottom of the bounds.
    void drawHeader (juce::Graphics& g, juce::Rectangle<int> bounds, juce::String title);

    void drawButtonBackground (juce::Graphics& g,
                               juce::Button& button,
                               const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted,
                               bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics& g,
                         juce::TextButton& button,
                         bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics& g,
                      juce::Component& component,
                      float x,
                      float y,
                      float w,
                      float h,
                      bool ticked,
                      bool isEnabled,
                      bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor& textEditor) override;

    void drawCornerResizer (juce::Graphics& g, int w, int h, bool isMouseOver, bool isMouseDragging) override;

    int getTabButtonBestWidth (juce::TabBarButton& button, int tabDepth) override;
    void drawTabButton (juce::TabBarButton& button, juce::Graphics& g, bool isMouseOver, bool isMouseDown) override;
    void drawTabAreaBehindFrontButton (juce::TabbedButtonBar& bar, juce::Graphics& g, int w, int h) override;
    void createTabButtonShape (juce::TabBarButton& button,
                               juce::Path& path,
                               bool isMouseOver,
                               bool isMouseDown) override;
    void fillTabButtonShape (juce::TabBarButton& button,
                             juce::Graphics& g,
                             const juce::Path& path,
                             bool isMouseOver,
                             bool isMouseDown) override;

    void drawLinearSlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPos,
                           float minSliderPos,
                           float maxSliderPos,
                           juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g,
                           int x,
                           int y,
                           int width,
                           int height,
                           float sliderPosProportional,
                           float rotaryStartAngle,
                           float rotaryEndAngle,
                           juce::Slider& slider) override;

    juce::Typeface::Ptr regularTypeface;
    // Carried for the look-and-feel's lifetime; no drawing uses it yet.
    juce::Typeface::Ptr boldTypeface;
    juce::Typeface::Ptr titleTypeface;
    juce::Font titleFont;
    // The editor's elevation and width labels: JUCE's default sans-serif typeface.
    juce::Font labelFont;
    // Height of the bar along the bottom of the editor that holds the header and the overlay button.
    int headerHeight;
    juce::DropShadow panelShadow;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (vQLookAndFeel)
};
