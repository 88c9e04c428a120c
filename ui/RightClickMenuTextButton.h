#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A text button whose right click runs onRightClick instead of clicking the button. Clicks
// with neither the left nor the right mouse button, such as keyboard or programmatic ones,
// do nothing.
class RightClickMenuTextButton : public juce::TextButton
{
public:
    explicit RightClickMenuTextButton (const juce::String& buttonName);

    std::function<void()> onRightClick;

protected:
    void internalClickCallback (const juce::ModifierKeys& modifiers) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RightClickMenuTextButton)
};
