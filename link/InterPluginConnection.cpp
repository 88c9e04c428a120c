#include "link/InterPluginConnection.h"

#include "link/InterPluginManager.h"
#include "link/LinkMessages.h"

InterPluginConnection::InterPluginConnection (InterPluginManager& managerToUse) : manager (managerToUse) {}

InterPluginConnection::~InterPluginConnection() { disconnect(); }

void InterPluginConnection::connectionMade()
{
    made = true;

    // The greeting goes to every client, not only the new one, each client's part in one write.
    const InterPluginConnectionServer::ScopedOutputHold gathered (manager.getServer());
    manager.sendOverlayState();
    manager.sendOverlayOwner();
    manager.sendAllNewConnections();
    manager.sendAllNewConnections();
    manager.sendAllSourceProperties();
}

void InterPluginConnection::connectionLost()
{
    // May delete this connection: nothing may touch it afterwards.
    if (manager.isHub())
        manager.getServer().removeClosedConnections();
}

bool InterPluginConnection::speaksFor (const juce::String& senderId) const
{
    return announcedId.isNotEmpty() && senderId == announcedId;
}

void InterPluginConnection::messageReceived (const juce::MemoryBlock& message)
{
    using namespace LinkMessages;

    const MessageTokens tokens (message);
    const auto sender = tokens[1];
    const auto owner = manager.processor.getOverlayState().ownerId.toString();

    if (tokens.is (0, newConnection))
    {
        // The first announcement tells who is at the other end; the hub then trusts this
        // connection to speak for that instance only.
        if (announcedId.isEmpty() && sender.isNotEmpty())
            announcedId = sender;

        if (speaksFor (sender))
        {
            // The hub's list must hold everything it has passed on before the next greeting is
            // built from it; its own client's copy of the relay then finds the entry present.
            manager.processor.addSource (sender);
            manager.getServer().broadcastMessage (message);
        }
    }
    else if (tokens.is (0, overlay))
    {
        if (speaksFor (sender) && sender != manager.getInstanceId() && sender == owner)
        {
            const auto fields = readOverlayFields (tokens);
            manager.applyOverlayState (fields.open, fields.position, fields.width, fields.height);
            manager.sendOverlayState();
        }
    }
    else if (tokens.is (0, overlayOwner))
    {
        const bool isRelease = sender == noOwner;
        const bool accepted = isRelease ? speaksFor (owner) : (speaksFor (sender) && owner == noOwner);

        if (accepted)
        {
            manager.setOverlayOwner (sender);
            manager.sendOverlayOwner();
        }
    }
    else if (tokens.is (0, sourceProperties) || tokens.is (0, removeInstance))
    {
        if (! speaksFor (sender))
            return;

        if (tokens.is (0, removeInstance))
        {
            removalRelayed = true;
            manager.processor.removeSource (sender);
        }
        else
        {
            manager.processor.updateListEntry (manager.readSourceProperties (tokens));
        }

        manager.getServer().broadcastMessage (message);

        if (tokens.is (0, removeInstance))
            manager.freeOverlayOfDepartedInstance (sender);
    }
}
