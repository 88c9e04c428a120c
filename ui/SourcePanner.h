#pragma once

#include "ui/PannerHandle.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SorvelAudioProcessorEditor;

// A map of the sound field, in the top-down view (a plan from above, front at the top) or the
// rectangular view (azimuth across, elevation up). Its handle covers it and draws the sources.
// The overlay's map is always rectangular, scales with the plug-in window and announces its size.
class SourcePanner : public juce::Component
{
public:
    SourcePanner (SorvelAudioProcessorEditor& editor, bool isOverlay);
    ~SourcePanner() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    void setTopDownView (bool topDown);
    bool isTopDownView() const noexcept { return handle.isTopDownView(); }
    void setBackgroundColour (juce::Colour colour);
    void attachToParameters (juce::RangedAudioParameter& azimuth,
                             juce::RangedAudioParameter& elevation,
                             juce::RangedAudioParameter& width);

    PannerHandle& getHandle() noexcept { return handle; }

    // The display scale of the drawing: 1 in the plug-in window, the plug-in window's own scale in
    // the overlay, read afresh on every paint.
    float displayScale() const;

    enum MenuItem
    {
        topDownViewItem = 1,
        rectangularViewItem = 2
    };

    void handleViewMenuResult (int result);

private:
    void drawDirectionLabels (juce::Graphics& g);
    void setViewMode (int mode);

    SorvelAudioProcessorEditor& editor;
    PannerHandle handle;
    bool isOverlay;
    juce::Colour backgroundColour { 0x00000000 };
    int viewMode = 1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SourcePanner)
};
