#pragma once

#include "link/InterPluginConnection.h"
#include "link/LinkConnectionServer.h"

class InterPluginManager;

// The hub's listening side and its connections, one per client, the hub's own client included.
class InterPluginConnectionServer : public LinkConnectionServer
{
public:
    explicit InterPluginConnectionServer (InterPluginManager& managerToUse);
    ~InterPluginConnectionServer() override;

    void broadcastMessage (const juce::MemoryBlock& message);
    void removeClosedConnections();

    // Disconnects and deletes every hub-side connection.
    void closeAllConnections();

    bool isIdAnnouncedByAnotherConnection (const juce::String& id, const InterPluginConnection& except) const;

    // While one of these lives, what is broadcast to each connection is gathered and written to
    // it in one go at the end: a greeting is hundreds of messages for every client. Message
    // thread only.
    class ScopedOutputHold
    {
    public:
        explicit ScopedOutputHold (InterPluginConnectionServer& serverToHold) : server (serverToHold)
        {
            server.setOutputHeld (true);
        }

        ~ScopedOutputHold() { server.setOutputHeld (false); }

    private:
        InterPluginConnectionServer& server;

        JUCE_DECLARE_NON_COPYABLE (ScopedOutputHold)
    };

protected:
    LinkConnection* createConnectionObject() override;

private:
    void setOutputHeld (bool shouldBeHeld);

    InterPluginManager& manager;

    // The accept thread appends, senders walk and the message thread removes.
    juce::CriticalSection connectionsLock;
    juce::OwnedArray<InterPluginConnection> connections;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterPluginConnectionServer)
};
