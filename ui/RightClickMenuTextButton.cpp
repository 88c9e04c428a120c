#include "ui/RightClickMenuTextButton.h"

RightClickMenuTextButton::RightClickMenuTextButton (const juce::String& buttonName) : juce::TextButton (buttonName) {}

void RightClickMenuTextButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    // Left first: a click that carries both buttons counts as a left click.
    if (modifiers.isLeftButtonDown())
        juce::TextButton::internalClickCallback (modifiers);
    else if (modifiers.isRightButtonDown() && onRightClick)
        onRightClick();
}
