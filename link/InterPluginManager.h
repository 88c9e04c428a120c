#pragma once

#include "link/InterPluginClientConnection.h"
#include "link/InterPluginConnectionServer.h"
#include "link/LinkMessages.h"
#include "link/LinkedProcessor.h"
#include "link/SourceProperties.h"

#include <juce_graphics/juce_graphics.h>

#include <atomic>

// This instance's part in the loopback link: elects the hub on 127.0.0.1:2037, keeps the
// client connection to it, and builds and sends every link message.
//
// Files: InterPluginManager.cpp (its life, the hub election and connecting), LinkSenders.cpp
// (the senders and the route every message leaves by), ReceivedSourceProperties.cpp (the record
// a received "SourceProperties" describes) and ReceivedOverlay.cpp (what received messages write
// into the shared overlay).
class InterPluginManager
{
public:
    static constexpr int port = 2037;
    static constexpr const char* address = "127.0.0.1";
    static constexpr int connectTimeoutMilliseconds = 500;

    explicit InterPluginManager (LinkedProcessor& processorToUse);
    ~InterPluginManager();

    // Tries to become the hub, then connects the client unless it is connected already.
    bool connect();

    // The re-election after the hub was lost: connect, and while that leaves this instance
    // unlinked, try again a few times. A hub whose host crashed or was killed does not close its
    // listening socket before its connections, as a hub that shuts down does; members that see
    // their connection drop meanwhile find the port still held, and then their connection
    // refused. Message thread only.
    void electNewHub (int attemptsLeft = reelectionAttempts);
    static constexpr int reelectionAttempts = 40;
    static constexpr int reelectionRetryMilliseconds = 50;

    // Takes the link down for good: no callback reaches the processor afterwards.
    void shutdown();

    const juce::String& getInstanceId() const noexcept { return instanceId; }
    bool isHub() const noexcept { return isServer.load(); }
    bool isShuttingDown() const noexcept { return shuttingDown.load(); }
    bool isClientConnected() const { return client.isConnected(); }

    // The senders. Message thread only, or a thread that holds the message manager's lock: they
    // read the processor's shared values and write to the connections without a lock of their
    // own. Debug builds check it. A parameter moved on the audio thread reaches them through the
    // processor's deferred publication.
    void sendSourceProperties (const SourceProperties& source);
    void sendRemoveInstance();
    void releaseOverlayOwnership();
    void requestOverlayOwnership();
    void sendOverlayState();
    void sendOverlayOwner();
    void sendAllNewConnections();
    void sendAllSourceProperties();
    void sendAnnouncement();

    // What the connections' handlers read and write, on the message thread.

    // The record a received "SourceProperties" describes.
    SourceProperties readSourceProperties (const LinkMessages::MessageTokens& tokens) const;

    void setOverlayOwner (const juce::String& id);

    // An instance that leaves while it owns the overlay can never release it: on the hub, which
    // announces the departure, the overlay becomes free and everyone is told so.
    void freeOverlayOfDepartedInstance (const juce::String& id);
    void applyOverlayState (bool open, juce::Point<int> screenPosition, float width, float height);

    LinkedProcessor& processor;
    InterPluginConnectionServer& getServer() noexcept { return server; }

private:
    void send (const juce::MemoryBlock& message);

    juce::String instanceId;
    std::atomic<bool> isServer { false };
    InterPluginClientConnection client;
    InterPluginConnectionServer server;
    std::atomic<bool> shuttingDown { false };

    JUCE_DECLARE_WEAK_REFERENCEABLE (InterPluginManager)
    JUCE_DECLARE_NON_COPYABLE (InterPluginManager)
};
