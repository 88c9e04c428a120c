#include "link/InterPluginConnectionServer.h"

#include "engine/SorvelAudioProcessor.h"
#include "link/InterPluginManager.h"
#include "link/LinkMessages.h"

InterPluginConnectionServer::InterPluginConnectionServer (InterPluginManager& managerToUse) : manager (managerToUse) {}

InterPluginConnectionServer::~InterPluginConnectionServer() { closeAllConnections(); }

juce::InterprocessConnection* InterPluginConnectionServer::createConnectionObject()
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
    if (manager.processor.suppressLinkMessages)
        return;

    const juce::ScopedLock lock (connectionsLock);

    for (int i = 0; i < connections.size(); ++i)
        if (auto* connection = connections[i]; connection->isConnected())
            connection->sendMessage (message);
}

void InterPluginConnectionServer::removeClosedConnections()
{
    juce::StringArray departedIds;

    {
        const juce::ScopedLock lock (connectionsLock);

        for (int i = connections.size(); --i >= 0;)
        {
            auto* connection = connections[i];

            // A connection still being set up by the accept thread is not closed, only new.
            if (connection == nullptr || connection->isConnected() || ! connection->hasBeenMade())
                continue;

            if (connection->needsRemovalAnnounced()
                && ! isIdAnnouncedByAnotherConnection (connection->getAnnouncedId(), *connection))
                departedIds.addIfNotAlreadyThere (connection->getAnnouncedId());

            connections.remove (i);
        }
    }

    // An instance whose host died never said goodbye; say it for it, or it would stay in
    // every source list.
    for (const auto& id : departedIds)
    {
        manager.processor.removeSource (id);
        broadcastMessage (LinkMessages::makeRemoveInstance (id));
    }
}

void InterPluginConnectionServer::closeAllConnections()
{
    const juce::ScopedLock lock (connectionsLock);

    for (auto* connection : connections)
        connection->disconnect();

    connections.clear();
}

bool InterPluginConnectionServer::isIdAnnouncedByAnotherConnection (const juce::String& id,
                                                                    const InterPluginConnection& except) const
{
    const juce::ScopedLock lock (connectionsLock);

    for (auto* connection : connections)
        if (connection != &except && connection->isConnected() && connection->getAnnouncedId() == id)
            return true;

    return false;
}

int InterPluginConnectionServer::getNumConnections() const
{
    const juce::ScopedLock lock (connectionsLock);
    return connections.size();
}
