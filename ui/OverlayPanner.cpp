#include "ui/OverlayPanner.h"

#include "ui/SorvelAudioProcessorEditor.h"

#include <BinaryData.h>

OverlayPanner::OverlayPanner (SorvelAudioProcessorEditor& editorToUse) :
    juce::DocumentWindow ("Halvanix Overlay",
                          juce::Colour (0x00ffffff),
                          juce::DocumentWindow::maximiseButton | juce::DocumentWindow::closeButton,
                          true),
    editor (editorToUse)
{
    setAlwaysOnTop (true);
    setVisible (false);
    setResizable (true, true);
    setInterceptsMouseClicks (true, true);
    addToDesktop();
    setColour (juce::DocumentWindow::textColourId, juce::Colour (0xff000000));

    if (! juce::Desktop::canUseSemiTransparentWindows())
        setBackgroundColour (juce::Colour (opaqueBackground));

    // Always-on-top may have made a new native window: the icon goes on the one that stays.
    if (auto* peer = getPeer())
        peer->setIcon (juce::ImageCache::getFromMemory (BinaryData::icon_png, BinaryData::icon_pngSize).createCopy());
}

void OverlayPanner::moved()
{
    juce::DocumentWindow::moved();
    editor.audioProcessor.setOverlayPosition (getScreenPosition(), true);
}

void OverlayPanner::closeButtonPressed()
{
    setVisible (false);
    editor.audioProcessor.setOverlayOpen (false, true);
}

void OverlayPanner::maximiseButtonPressed()
{
    const auto& display = *juce::Desktop::getInstance().getDisplays().getDisplayForRect (getScreenBounds());
    const auto workArea = display.userArea;

    // Already filling the work area: shrink by 40 each way. The map takes the stored size and the
    // window fits itself around it, keeping its top-left corner.
    if (getBounds() == workArea)
        editor.audioProcessor.setOverlaySize (getWidth() - 40, getHeight() - 40, true);
    else
        setBounds (workArea);
}
