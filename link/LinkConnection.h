#pragma once

#include "link/LinkFrames.h"
#include "link/LinkSocketPoller.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <vector>

// One end of a link connection over a loopback TCP socket, carrying one message per frame.
//
// One thread of the process waits on every connection's socket and cuts what arrives into
// frames (LinkSocketPoller, LinkFrameReader). A sender's frame goes into the socket at once when
// the socket has room and nothing is queued before it; otherwise it is queued for a writer thread
// of the connection's own, so no sender ever waits for the peer, and the queue is bounded, so no
// peer can make it grow without end. Callbacks reach the message thread in the order of arrival:
// connectionMade first, then every message, then, if the peer closes, breaks the frame protocol
// or cannot keep up, connectionLost. Callbacks of all connections that arise while the message
// thread is busy wait for it together and are delivered one after another in one go. A
// connection ends without delivering anything of a frame that was cut short or broken.
class LinkConnection : private LinkSocketPoller::Reader
{
public:
    // What may wait for one peer, beyond what the sockets hold: a peer that lets this much pile
    // up is not reading (stopped, hung or hostile) and is dropped.
    static constexpr size_t maxPendingOutputBytes = 1024 * 1024;

    // How long disconnecting waits for the writer to hand what is queued to the socket.
    static constexpr int flushTimeoutMilliseconds = 100;

    LinkConnection();

    // Derived classes must call disconnect in their destructors, so that no callback reaches
    // them half destroyed.
    ~LinkConnection() override;

    // Disconnects first, then connects with the time-out for each address the name resolves to.
    bool connectToSocket (const juce::String& hostName, int portNumber, int timeoutMilliseconds);

    // Takes over an accepted socket and starts the connection on it.
    void initialiseWithSocket (std::unique_ptr<juce::StreamingSocket> newSocket);

    // Hands what is queued to the socket (for a short while at most), closes it and waits for
    // both threads. Callbacks not yet delivered are dropped, and no new ones come.
    void disconnect();

    bool isConnected() const noexcept { return connected.load(); }

    // Sends the message as one frame without waiting, on any thread. False when it was not sent
    // or queued: not connected, larger than any peer accepts, or the peer is too far behind, in
    // which case the connection is dropped.
    bool sendMessage (const juce::MemoryBlock& message);

    // While output is held, messages sent are queued (within the same bound) without being
    // written; releasing writes what was queued in one go. A sender with many messages for one
    // peer at once holds the output around them, so they cost one write instead of one each.
    // The bytes the peer receives are the same either way. Message thread only.
    void holdOutput();
    void releaseOutput();

    virtual void connectionMade() = 0;
    virtual void connectionLost() = 0;
    virtual void messageReceived (const juce::MemoryBlock& message) = 0;

private:
    class Delivery;
    class CallbackQueue;
    class WriterThread;

    // On the poller's thread, whenever the socket has something to read.
    bool readReady (char* buffer, size_t bufferSize) override;
    void writeUntilDone (juce::Thread& thread);
    void drop();
    bool writeQueuedWithoutWaiting();

    // The socket exists from the start of a connection until disconnect has taken it from the
    // poller and stopped the writer; the lock keeps drop (on any thread) and disconnect apart.
    juce::CriticalSection socketLock;
    std::unique_ptr<juce::StreamingSocket> socket;
    std::shared_ptr<Delivery> delivery;
    std::atomic<bool> connected { false };

    juce::CriticalSection outputLock;
    std::vector<char> pendingOutput;
    size_t bytesBeingWritten = 0;
    bool outputHeld = false;

    std::unique_ptr<WriterThread> writer;

    // Held for the connection's whole life: the queue and the poller's thread last as long as
    // any connection of the process does, and no longer.
    const std::shared_ptr<CallbackQueue> callbacks;
    const std::shared_ptr<LinkSocketPoller> poller;

    // Only the poller's thread reads into it, between the connection's start and its end.
    LinkFrameReader frames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkConnection)
};
