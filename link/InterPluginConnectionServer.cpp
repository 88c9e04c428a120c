#include "link/InterPluginConnectionServer.h"

#include "link/InterPluginManager.h"
#include "link/LinkMessages.h"

InterPluginConnectionServer::InterPluginConnectionServer (InterPluginManager& managerToUse) : manager (managerToUse) {}

InterPluginConnectionServer::~InterPluginConnectionServer()
{
    // The accept thread makes connections through this object: it goes first.
    stop();
    closeAllConnections();
}

LinkConnection* InterPluginConnectionServer::createConnectionObject()
{
    if (manager.isShuttingDown())
        return nullptr;

    auto* connection = new InterPluginConnection (manager);
    const juce::ScopedLock lock (connectionsLock);
    connections.add (connection);
    return connection;
}

void InterPluginConnectionServer::broadcastMessage (const juce::MemoryBlock& message)
{
    if (manager.processor.areLinkMessagesSuppressed())
        return;

    const juce::ScopedLock lock (connectionsLock);

    // A connection that JUCE has not yet delivered as made may still be being set up by the
    // accept thread; it gets everything sent before then in its greeting.
    for (int i = 0; i < connections.size(); ++i)
        if (auto* connection = connections[i]; connection->hasBeenMade() && connection->isConnected())
            connection->sendMessage (message);
}

void InterPluginConnectionServer::setOutputHeld (bool shouldBeHeld)
{
    const juce::ScopedLock lock (connectionsLock);

    // The same connections as a broadcast reaches; one made meanwhile had nothing held.
    for (auto* connection : connections)
    {
        if (! connection->hasBeenMade())
            continue;

        if (shouldBeHeld)
            connection->holdOutput();
        else
            connection->releaseOutput();
    }
}

void InterPluginConnectionServer::removeClosedConnections()
{
    juce::StringArray departedIds;
    juce::OwnedArray<InterPluginConnection> closed;

    {
        const juce::ScopedLock lock (connectionsLock);

        for (int i = connections.size(); --i >= 0;)
        {
            auto* connection = connections[i];

            // A connection still being set up by the accept thread is not closed, only new.
            if (connection == nullptr || ! connection->hasBeenMade() || connection->isConnected())
                continue;

            if (connection->needsRemovalAnnounced()
                && ! isIdAnnouncedByAnotherConnection (connection->getAnnouncedId(), *connection))
                departedIds.addIfNotAlreadyThere (connection->getAnnouncedId());

            closed.add (connections.removeAndReturn (i));
        }
    }

    // Deleting a connection takes JUCE's own locks; never while holding the list's.
    closed.clear();

    // An instance whose host died never said goodbye; say it for it, or it would stay in
    // every source list.
    for (const auto& id : departedIds)
    {
        manager.processor.removeSource (id);
        broadcastMessage (LinkMessages::makeRemoveInstance (id));
        manager.freeOverlayOfDepartedInstance (id);
    }
}

void InterPluginConnectionServer::closeAllConnections()
{
    juce::OwnedArray<InterPluginConnection> closing;

    {
        const juce::ScopedLock lock (connectionsLock);
        closing.swapWith (connections);
    }

    for (auto* connection : closing)
        connection->disconnect();
}

bool InterPluginConnectionServer::isIdAnnouncedByAnotherConnection (const juce::String& id,
                                                                    const InterPluginConnection& except) const
{
    const juce::ScopedLock lock (connectionsLock);

    for (auto* connection : connections)
        if (connection != &except && connection->hasBeenMade() && connection->isConnected()
            && connection->getAnnouncedId() == id)
            return true;

    return false;
}
