#include "link/InterPluginManager.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "link/BrokenPipeGuard.h"
#include "link/LinkMessages.h"

#include <cmath>

InterPluginManager::InterPluginManager (SorvelAudioProcessor& processorToUse) :
    processor (processorToUse), client (*this), server (*this)
{
    ignoreBrokenPipeSignals();
    instanceId = juce::Uuid().toString();
}

InterPluginManager::~InterPluginManager() { shutdown(); }

bool InterPluginManager::connect()
{
    isServer = server.beginWaitingForSocket (port, address);

    if (! client.isConnected())
        client.connectToSocket (address, port, connectTimeoutMilliseconds);

    return isServer;
}

void InterPluginManager::electNewHub (int attemptsLeft)
{
    if (shuttingDown || isServer || client.isConnected())
        return;

    connect();

    if (isServer || client.isConnected() || attemptsLeft <= 1)
        return;

    juce::Timer::callAfterDelay (reelectionRetryMilliseconds,
                                 [manager = juce::WeakReference<InterPluginManager> (this), attemptsLeft]
                                 {
                                     if (manager != nullptr)
                                         manager->electNewHub (attemptsLeft - 1);
                                 });
}

void InterPluginManager::shutdown()
{
    shuttingDown = true;
    client.disconnect();
    server.stop();
    server.closeAllConnections();
}

void InterPluginManager::send (const juce::MemoryBlock& message)
{
    if (isServer)
        server.broadcastMessage (message);
    else if (client.isConnected())
        client.sendMessage (message);
}

void InterPluginManager::sendSourceProperties (const SourceProperties& source)
{
    if (processor.suppressLinkMessages)
        return;

    send (LinkMessages::makeSourceProperties (instanceId, source));
}

void InterPluginManager::sendRemoveInstance() { send (LinkMessages::makeRemoveInstance (instanceId)); }

void InterPluginManager::releaseOverlayOwnership()
{
    if (processor.overlayState.ownerId.toString() != instanceId)
        return;

    send (LinkMessages::makeOverlayOwner (LinkMessages::noOwner));
}

void InterPluginManager::requestOverlayOwnership()
{
    if (processor.suppressLinkMessages || ! client.isConnected())
        return;

    client.sendMessage (LinkMessages::makeOverlayOwner (instanceId));
}

void InterPluginManager::sendOverlayState()
{
    if (processor.suppressLinkMessages)
        return;

    send (LinkMessages::makeOverlay (instanceId, processor.overlayState));
}

void InterPluginManager::sendOverlayOwner()
{
    if (processor.suppressLinkMessages || ! client.isConnected())
        return;

    send (LinkMessages::makeOverlayOwner (processor.overlayState.ownerId.toString()));
}

void InterPluginManager::sendAllNewConnections()
{
    if (processor.suppressLinkMessages)
        return;

    for (auto* entry : processor.sourceList)
        server.broadcastMessage (LinkMessages::makeNewConnection (entry->id.toString()));
}

void InterPluginManager::sendAllSourceProperties()
{
    for (auto* entry : processor.sourceList)
    {
        if (entry->id.toString() != instanceId)
            sendSourceProperties (*entry);
        else
            sendSourceProperties (SourceProperties (processor.ownSource));
    }
}

void InterPluginManager::sendAnnouncement()
{
    if (client.isConnected())
        client.sendMessage (LinkMessages::makeNewConnection (instanceId));
}

SourceProperties InterPluginManager::readSourceProperties (const LinkMessages::MessageTokens& tokens) const
{
    SourceProperties record;
    record.id = tokens[2];
    const bool describesThisInstance = record.id.getValue() == instanceId;

    // An empty angle comes from a record that never had values (the hub's greeting sends one
    // for every such entry). About this instance it leaves the parameter where it is instead of
    // resetting it to 0; about another it stays empty, which still reads as 0 but is passed on
    // as empty, so a later greeting cannot turn it into a real 0 that resets its owner.
    // "nan" is no angle either: as a parameter it would make the audio path write NaN.
    const auto readAngle = [&] (int tokenIndex, const char* parameterId) -> juce::var
    {
        const auto angle = (float) tokens.getDoubleValue (tokenIndex);

        if (! tokens.isEmpty (tokenIndex) && ! std::isnan (angle))
            return (double) angle;

        if (describesThisInstance)
            return (double) processor.getParameterValue (parameterId);

        return {};
    };

    record.azimuth = readAngle (3, ParameterIds::azimuth);
    record.elevation = readAngle (4, ParameterIds::elevation);
    record.width = readAngle (5, ParameterIds::width);

    const auto track = LinkMessages::readTrackFields (tokens);
    record.trackName = track.name;
    record.colour = track.colour;
    return record;
}

void InterPluginManager::setOverlayOwner (const juce::String& id) { processor.overlayState.ownerId = id; }

void InterPluginManager::freeOverlayOfDepartedInstance (const juce::String& id)
{
    if (id.isEmpty() || processor.overlayState.ownerId.toString() != id)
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
