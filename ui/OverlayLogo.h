#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The picture behind the transparent overlay button: a map frame with one source dot.
class OverlayLogo : public juce::Component
{
public:
    OverlayLogo() = default;

    void paint (juce::Graphics& g) override;
    // The drawing scales with the component, so there is nothing to lay out.
    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OverlayLogo)
};
