// What the plug-in window does once built: the keys, the timer that stores the map's view, the
// overlay button, the reactions to the shared overlay state and the source list, and the marker
// colour menu.

#include "ui/SorvelAudioProcessorEditor.h"

#include "engine/StateProperties.h"
#include "link/LinkMessages.h"
#include "ui/SharedColours.h"

bool SorvelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (key == juce::KeyPress ('s', juce::ModifierKeys::altModifier, 0))
    {
        saveScreenshots();
        return true;
    }

    return false;
}

void SorvelAudioProcessorEditor::timerCallback()
{
    // The tree tells its listeners only of a real change, so this costs nothing while the view stays.
    valueTreeState.state.setProperty (StateProperties::topDownView, mainPanner.isTopDownView(), nullptr);
}

void SorvelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button != &overlayButton)
        return;

    audioProcessor.setOverlayOpen (! stateBool (StateProperties::overlayOpen), true);
    updateOverlayVisibility();
}

void SorvelAudioProcessorEditor::updateOverlayVisibility()
{
    const auto owner = audioProcessor.overlayState.ownerId.toString();
    const auto visible = stateBool (StateProperties::overlayOpen)
                         && (owner == audioProcessor.getInstanceId() || owner == LinkMessages::noOwner);
    overlayWindow.setVisible (visible);
}

void SorvelAudioProcessorEditor::valueChanged (juce::Value& value)
{
    if (value.refersToSameSourceAs (sourceCountValue))
    {
        rebindSourceValues();
        overlayContent.repaint();
        return;
    }

    for (auto& sourceValue : sourceValues)
    {
        if (value.refersToSameSourceAs (sourceValue))
        {
            overlayContent.repaint();
            return;
        }
    }

    // One of the overlay mirrors. The state tree, not the mirror, holds the geometry to apply:
    // every change re-applies all of it.
    overlayWindow.setTopLeftPosition (stateInt (StateProperties::overlayScreenPosX),
                                      stateInt (StateProperties::overlayScreenPosY));
    overlayContent.setSize (stateInt (StateProperties::overlayWidth), stateInt (StateProperties::overlayHeight));
    updateOverlayVisibility();
    audioProcessor.requestOverlayIfFree();
}

void SorvelAudioProcessorEditor::rebindSourceValues()
{
    for (auto& sourceValue : sourceValues)
        sourceValue.removeListener (this);

    const auto& list = audioProcessor.sourceList;
    sourceValues.resize ((size_t) list.size() * 5);

    for (int i = 0; i < list.size(); ++i)
    {
        const auto* entry = list.getUnchecked (i);
        const juce::Value* fields[] = { &entry->azimuth,
                                        &entry->elevation,
                                        &entry->width,
                                        &entry->trackName,
                                        &entry->colour };

        for (size_t field = 0; field < std::size (fields); ++field)
        {
            auto& mirror = sourceValues[(size_t) i * 5 + field];
            mirror.referTo (*fields[field]);
            mirror.addListener (this);
        }
    }
}

void SorvelAudioProcessorEditor::showMarkerColourMenu()
{
    juce::PopupMenu menu;
    menu.addItem (setMarkerColourItem, "Set Marker Colour");
    menu.addItem (resetMarkerColourItem, "Reset Marker Colour");

    // The host may close the window while the menu is still open.
    menu.showMenuAsync (juce::PopupMenu::Options(),
                        [editor = juce::Component::SafePointer<SorvelAudioProcessorEditor> (this)] (int result)
                        {
                            if (editor != nullptr)
                                editor->handleMarkerColourMenuResult (result);
                        });
}

void SorvelAudioProcessorEditor::handleMarkerColourMenuResult (int result)
{
    if (result == resetMarkerColourItem)
    {
        audioProcessor.resetMarkerColour();
        return;
    }

    if (result != setMarkerColourItem)
        return;

    auto selector = std::make_unique<juce::ColourSelector> (
        juce::ColourSelector::showColourAtTop | juce::ColourSelector::editableColour | juce::ColourSelector::showSliders
            | juce::ColourSelector::showColourspace,
        4,
        7);
    selector->setName ("Marker Colour");
    // Before listening, so that showing the current colour stores nothing.
    selector->setCurrentColour (audioProcessor.getMarkerColour());
    selector->addChangeListener (this);
    selector->setColour (juce::ColourSelector::backgroundColourId, baseColour);
    selector->setSize (300, 400);

    markerColourSelector = selector.get();
    juce::CallOutBox::launchAsynchronously (std::move (selector), overlayButton.getScreenBounds(), nullptr);
}

void SorvelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Without an alpha slider the selector reports its colour opaque.
    if (auto* selector = dynamic_cast<juce::ColourSelector*> (source))
        audioProcessor.setMarkerColour (selector->getCurrentColour());
}
