#include "link/InterPluginClientConnection.h"

#include "engine/SorvelAudioProcessor.h"
#include "link/InterPluginManager.h"
#include "link/LinkMessages.h"

InterPluginClientConnection::InterPluginClientConnection (InterPluginManager& managerToUse) : manager (managerToUse) {}

InterPluginClientConnection::~InterPluginClientConnection() { disconnect(); }

void InterPluginClientConnection::connectionMade() { manager.sendAnnouncement(); }

void InterPluginClientConnection::connectionLost()
{
    if (manager.isHub() || manager.isShuttingDown())
        return;

    // The hub is gone, possibly without a "RemoveInstance": drop its entry before re-electing.
    if (hubId.isNotEmpty() && hubId != manager.getInstanceId())
    {
        manager.processor.removeSource (hubId);

        // Nobody could release an overlay that the lost hub owned; the new hub starts it free.
        if (manager.processor.overlayState.ownerId.toString() == hubId)
            manager.setOverlayOwner (LinkMessages::noOwner);
    }

    hubId.clear();
    manager.connect();
}

void InterPluginClientConnection::messageReceived (const juce::MemoryBlock& message)
{
    using namespace LinkMessages;

    const auto tokens = tokenise (message);
    const auto& keyword = tokens[0];
    const auto& instanceId = manager.getInstanceId();

    if (keyword == overlay)
    {
        hubId = tokens[1];

        if (tokens[1] != instanceId)
        {
            const auto fields = readOverlayFields (tokens);
            manager.applyOverlayState (fields.open, fields.position, fields.width, fields.height);
        }
    }
    else if (keyword == overlayOwner)
    {
        manager.setOverlayOwner (tokens[1]);
    }
    else if (keyword == sourceProperties)
    {
        if (tokens[1] != instanceId)
            manager.processor.updateSource (manager.readSourceProperties (tokens));
    }
    else if (keyword == newConnection)
    {
        manager.processor.addSource (tokens[1]);
    }
    else if (keyword == removeInstance)
    {
        manager.processor.removeSource (tokens[1]);
    }
}
