// The manager's life, and the transport under every message: electing the hub, connecting to it,
// and taking the link down.

#include "link/InterPluginManager.h"

#include "link/BrokenPipeGuard.h"

InterPluginManager::InterPluginManager (LinkedProcessor& processorToUse) :
    processor (processorToUse), client (*this), server (*this)
{
    ignoreBrokenPipeSignals();
    instanceId = juce::Uuid().toString();
}

InterPluginManager::~InterPluginManager() { shutdown(); }

bool InterPluginManager::connect()
{
    // The server starts listening before the client connects, so a new hub's own client can reach
    // it.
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

    // This try counts: from 40, up to 39 more follow at 50 ms intervals, about two seconds plus
    // connecting time.
    if (isServer || client.isConnected() || attemptsLeft <= 1)
        return;

    // The weak reference turns null if the manager is deleted during the delay, and the retry then
    // does nothing.
    juce::Timer::callAfterDelay (reelectionRetryMilliseconds,
                                 [manager = juce::WeakReference<InterPluginManager> (this), attemptsLeft]
                                 {
                                     if (manager != nullptr)
                                         manager->electNewHub (attemptsLeft - 1);
                                 });
}

void InterPluginManager::shutdown()
{
    // Set before anything closes: connectionLost and createConnectionObject check it, so the
    // teardown neither starts an election nor takes in a new connection.
    shuttingDown = true;
    client.disconnect();
    server.stop();
    server.closeAllConnections();
}
