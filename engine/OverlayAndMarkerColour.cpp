// The shared overlay's state, kept in step with the state tree, and the marker colour.

#include "engine/SorvelAudioProcessor.h"
#include "engine/StateProperties.h"
#include "link/LinkMessages.h"

// With notify false the change stays in this instance and no message goes out; the constructor
// sets its defaults that way, before it joins the link.
void SorvelAudioProcessor::setOverlayOpen (bool open, bool notify)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    overlayState.open = open;
    // The null undo manager keeps overlay changes out of any undo history.
    parameters.state.setProperty (StateProperties::overlayOpen, open, nullptr);

    if (notify)
        connectionManager.sendOverlayState();
}

void SorvelAudioProcessor::setOverlaySize (int width, int height, bool notify)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    overlayState.width = width;
    overlayState.height = height;
    parameters.state.setProperty (StateProperties::overlayWidth, width, nullptr);
    parameters.state.setProperty (StateProperties::overlayHeight, height, nullptr);

    if (notify)
        connectionManager.sendOverlayState();
}

void SorvelAudioProcessor::setOverlayPosition (juce::Point<int> screenPosition, bool notify)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    overlayState.screenX = screenPosition.x;
    overlayState.screenY = screenPosition.y;
    parameters.state.setProperty (StateProperties::overlayScreenPosX, screenPosition.x, nullptr);
    parameters.state.setProperty (StateProperties::overlayScreenPosY, screenPosition.y, nullptr);

    if (notify)
        connectionManager.sendOverlayState();
}

// Asks only while ownerId reads as noOwner; once an instance owns the overlay, the call does
// nothing.
void SorvelAudioProcessor::requestOverlayIfFree()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (overlayState.ownerId.toString() == LinkMessages::noOwner)
        connectionManager.requestOverlayOwnership();
}

bool SorvelAudioProcessor::hasCustomMarkerColour() const
{
    // If the tree lacks this property, the void var converts to false and the track colour
    // applies.
    return (bool) parameters.state.getProperty (StateProperties::hasCustomColour);
}

juce::Colour SorvelAudioProcessor::getMarkerColour() const
{
    // The colour is kept as hexadecimal ARGB text: opaque red is stored as "ffff0000" and read
    // back as 0xffff0000.
    if (hasCustomMarkerColour())
        return juce::Colour ((juce::uint32) parameters.state.getProperty (StateProperties::customOverlayColour)
                                 .toString()
                                 .getHexValue32());

    return juce::Colour (trackColour);
}

// Once the flag is set, updateTrackProperties no longer replaces ownSource.colour when the host
// reports another track colour.
void SorvelAudioProcessor::setMarkerColour (juce::Colour colour)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    const auto text = juce::String::toHexString (colour.getARGB());
    parameters.state.setProperty (StateProperties::hasCustomColour, true, nullptr);
    parameters.state.setProperty (StateProperties::customOverlayColour, text, nullptr);
    ownSource.colour = text;
    // ownSource must already hold the new colour here, because both calls are handed it as it
    // stands.
    updateSource (ownSource);
    connectionManager.sendSourceProperties (ownSource);
}

// Clears only the flag: the custom colour's text stays in the tree, but getMarkerColour no longer
// reads it.
void SorvelAudioProcessor::resetMarkerColour()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    parameters.state.setProperty (StateProperties::hasCustomColour, false, nullptr);
    ownSource.colour = juce::String::toHexString (trackColour);
    updateSource (ownSource);
    connectionManager.sendSourceProperties (ownSource);
}
