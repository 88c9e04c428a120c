#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SorvelAudioProcessorEditor;

// The free-floating, always-on-top window that shows every linked instance's source on one map.
// Its moves, its close button and its maximise button go to the shared overlay state and the link.
class OverlayPanner : public juce::DocumentWindow
{
public:
    explicit OverlayPanner (SorvelAudioProcessorEditor& editor);

    void moved() override;
    void closeButtonPressed() override;
    void maximiseButtonPressed() override;

    // Behind the map where the window system cannot show through a window: X11 without a
    // compositor paints a transparent window white, and the white map would vanish on it.
    static constexpr juce::uint32 opaqueBackground = 0xff323232;

private:
    SorvelAudioProcessorEditor& editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayPanner)
};
