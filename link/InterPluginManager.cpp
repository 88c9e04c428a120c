#include "link/InterPluginManager.h"

#include "engine/SorvelAudioProcessor.h"
#include "link/BrokenPipeGuard.h"
#include "link/LinkMessages.h"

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

void InterPluginManager::setOverlayOwner (const juce::String& id) { processor.overlayState.ownerId = id; }

void InterPluginManager::applyOverlayState (bool open, juce::Point<int> screenPosition, float width, float height)
{
    processor.setOverlayOpen (open, false);
    processor.setOverlayPosition (screenPosition, false);
    processor.setOverlaySize (truncateToPixels (width), truncateToPixels (height), false);
}
