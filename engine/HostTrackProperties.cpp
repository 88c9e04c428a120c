// The host's track name and colour, which become ownSource's name and default marker colour.

#include "engine/MessageThreadAccess.h"
#include "engine/SorvelAudioProcessor.h"

void SorvelAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    const ScopedMessageThreadAccess messageThreadAccess;

    ownSource.trackName = properties.name;
    trackColour = properties.colour.getARGB();

    if (! hasCustomMarkerColour())
        ownSource.colour = juce::String::toHexString (trackColour);

    updateSource (ownSource);
    connectionManager.sendSourceProperties (ownSource);
}
