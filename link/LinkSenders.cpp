// Every message this instance builds and sends, and the route by which each leaves it.

#include "link/InterPluginManager.h"

#include "link/LinkMessages.h"

void InterPluginManager::send (const juce::MemoryBlock& message)
{
    if (isServer)
        server.broadcastMessage (message);
    else if (client.isConnected())
        client.sendMessage (message);
}

void InterPluginManager::sendSourceProperties (const SourceProperties& source)
{
    if (processor.areLinkMessagesSuppressed())
        return;

    send (LinkMessages::makeSourceProperties (instanceId, source));
}

void InterPluginManager::sendRemoveInstance() { send (LinkMessages::makeRemoveInstance (instanceId)); }

void InterPluginManager::releaseOverlayOwnership()
{
    if (processor.getSharedOverlay().ownerId.toString() != instanceId)
        return;

    send (LinkMessages::makeOverlayOwner (LinkMessages::noOwner));
}

void InterPluginManager::requestOverlayOwnership()
{
    if (processor.areLinkMessagesSuppressed() || ! client.isConnected())
        return;

    client.sendMessage (LinkMessages::makeOverlayOwner (instanceId));
}

void InterPluginManager::sendOverlayState()
{
    if (processor.areLinkMessagesSuppressed())
        return;

    send (LinkMessages::makeOverlay (instanceId, processor.getSharedOverlay()));
}

void InterPluginManager::sendOverlayOwner()
{
    if (processor.areLinkMessagesSuppressed() || ! client.isConnected())
        return;

    send (LinkMessages::makeOverlayOwner (processor.getSharedOverlay().ownerId.toString()));
}

void InterPluginManager::sendAllNewConnections()
{
    if (processor.areLinkMessagesSuppressed())
        return;

    for (auto* entry : processor.getSourceList())
        server.broadcastMessage (LinkMessages::makeNewConnection (entry->id.toString()));
}

void InterPluginManager::sendAllSourceProperties()
{
    for (auto* entry : processor.getSourceList())
    {
        if (entry->id.toString() != instanceId)
            sendSourceProperties (*entry);
        else
            sendSourceProperties (processor.getOwnSource());
    }
}

void InterPluginManager::sendAnnouncement()
{
    if (client.isConnected())
        client.sendMessage (LinkMessages::makeNewConnection (instanceId));
}
