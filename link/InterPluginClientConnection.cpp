#include "link/InterPluginClientConnection.h"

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
        if (manager.processor.getOverlayState().ownerId.toString() == hubId)
            manager.setOverlayOwner (LinkMessages::noOwner);
    }

    hubId.clear();
    manager.electNewHub();
}

void InterPluginClientConnection::messageReceived (const juce::MemoryBlock& message)
{
    using namespace LinkMessages;

    const MessageTokens tokens (message);
    const auto& instanceId = manager.getInstanceId();

    if (tokens.is (0, overlay))
    {
        // The hub's id, the same in every one of its "Overlay" messages, is kept without being
        // made again each time.
        if (! tokens.is (1, hubId.toRawUTF8()))
            hubId = tokens[1];

        if (hubId != instanceId)
        {
            const auto fields = readOverlayFields (tokens);
            manager.applyOverlayState (fields.open, fields.position, fields.width, fields.height);
        }
    }
    else if (tokens.is (0, overlayOwner))
    {
        manager.setOverlayOwner (tokens[1]);
    }
    else if (tokens.is (0, sourceProperties))
    {
        if (! tokens.is (1, instanceId.toRawUTF8()))
            manager.processor.updateSource (manager.readSourceProperties (tokens));
    }
    else if (tokens.is (0, newConnection) || tokens.is (0, removeInstance))
    {
        // The hub's own list took every arrival and departure when its hub side passed it on. Its
        // copy of the relay comes later, and a late "NewConnection" of an instance that has left
        // since would bring it back, for every instance, with the next greeting.
        if (manager.isHub())
            return;

        if (tokens.is (0, newConnection))
            manager.processor.addSource (tokens[1]);
        else
            manager.processor.removeSource (tokens[1]);
    }
}
