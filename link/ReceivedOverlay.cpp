// What received messages write into the overlay that every instance shares: its owner, and its
// open flag, position and size.

#include "link/InterPluginManager.h"

#include "link/LinkMessages.h"
#include "link/PixelTruncation.h"

void InterPluginManager::setOverlayOwner (const juce::String& id) { processor.getOverlayState().ownerId = id; }

void InterPluginManager::freeOverlayOfDepartedInstance (const juce::String& id)
{
    if (id.isEmpty() || processor.getOverlayState().ownerId.toString() != id)
        return;

    setOverlayOwner (LinkMessages::noOwner);
    sendOverlayOwner();
}

void InterPluginManager::applyOverlayState (bool open, juce::Point<int> screenPosition, float width, float height)
{
    processor.setOverlayOpen (open, false);
    processor.setOverlayPosition (screenPosition, false);
    processor.setOverlaySize (truncateToPixels (width), truncateToPixels (height), false);
}
