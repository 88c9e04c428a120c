// Every message this instance builds and sends, and the route by which each leaves it.

#include "link/InterPluginManager.h"

#include "link/LinkMessages.h"

// The server role comes first: while isServer holds, the client is passed over even if connected.
// With neither route open the message is dropped, and the caller is not told.
void InterPluginManager::send (const juce::MemoryBlock& message)
{
    if (isServer)
        server.broadcastMessage (message);
    else if (client.isConnected())
        client.sendMessage (message);
}

void InterPluginManager::sendSourceProperties (const SourceProperties& source)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (processor.areLinkMessagesSuppressed())
        return;

    send (LinkMessages::makeSourceProperties (instanceId, source));
}

// Does not ask areLinkMessagesSuppressed, so the removal goes out even while suppression holds
// other messages back.
void InterPluginManager::sendRemoveInstance()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    send (LinkMessages::makeRemoveInstance (instanceId));
}

// Does nothing unless this instance is the current owner, so it cannot clear another's ownership.
// Suppression does not stop it.
void InterPluginManager::releaseOverlayOwnership()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (processor.getOverlayState().ownerId.toString() != instanceId)
        return;

    send (LinkMessages::makeOverlayOwner (LinkMessages::noOwner));
}

// Goes through the client even when this instance is the server, so the request is never broadcast
// from here.
void InterPluginManager::requestOverlayOwnership()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (processor.areLinkMessagesSuppressed() || ! client.isConnected())
        return;

    client.sendMessage (LinkMessages::makeOverlayOwner (instanceId));
}

void InterPluginManager::sendOverlayState()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (processor.areLinkMessagesSuppressed())
        return;

    send (LinkMessages::makeOverlay (instanceId, processor.getOverlayState()));
}

void InterPluginManager::sendOverlayOwner()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (processor.areLinkMessagesSuppressed() || ! client.isConnected())
        return;

    send (LinkMessages::makeOverlayOwner (processor.getOverlayState().ownerId.toString()));
}

// Calls the server directly instead of send, so there is no fallback to the client.
void InterPluginManager::sendAllNewConnections()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (processor.areLinkMessagesSuppressed())
        return;

    for (auto* entry : processor.getSourceList())
        server.broadcastMessage (LinkMessages::makeNewConnection (entry->id.toString()));
}

void InterPluginManager::sendAllSourceProperties()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    for (auto* entry : processor.getSourceList())
    {
        // This instance's own entry is sent from getOwnSource, not from the list. Suppression is
        // checked inside each sendSourceProperties call.
        if (entry->id.toString() != instanceId)
            sendSourceProperties (*entry);
        else
            sendSourceProperties (processor.getOwnSource());
    }
}

// Ignores suppression, and uses the client even while isServer holds.
void InterPluginManager::sendAnnouncement()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (client.isConnected())
        client.sendMessage (LinkMessages::makeNewConnection (instanceId));
}
