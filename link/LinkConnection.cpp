#include "link/LinkConnection.h"

#include <mutex>

#if JUCE_WINDOWS
    #include <winsock2.h>
#else
    #include <cerrno>
    #include <sys/socket.h>
#endif

namespace
{
#if JUCE_WINDOWS
using Handle = SOCKET;
constexpr int shutdownBoth = SD_BOTH;
constexpr int noSignal = 0;
#else
using Handle = int;
constexpr int shutdownBoth = SHUT_RDWR;
constexpr int noSignal = MSG_NOSIGNAL;
#endif

// JUCE's socket reads and writes switch the socket between blocking and non-blocking as they
// go, which would pull the rug from under the other thread. Both threads block on the socket's
// handle directly instead: a read returns whatever has arrived, and a write to a peer that has
// gone fails instead of raising SIGPIPE.
Handle handleOf (const juce::StreamingSocket& socket) { return (Handle) socket.getRawSocketHandle(); }

// A host's signal handler may interrupt either call; that is no reason to end the connection.
template <typename Call>
long retryingInterrupted (Call&& call)
{
    for (;;)
    {
        const auto result = (long) call();
#if ! JUCE_WINDOWS
        if (result < 0 && errno == EINTR)
            continue;
#endif
        return result;
    }
}

// Reads what has arrived without waiting: 0 when nothing has after all, -1 when the peer has
// closed or the socket is broken. Only called once the socket has shown something to read, so
// on Windows, whose sockets have no such flag, the read does not wait either.
long receiveWithoutWaiting (const juce::StreamingSocket& socket, char* buffer, size_t size)
{
#if JUCE_WINDOWS
    const auto received = (long) ::recv (handleOf (socket), buffer, (int) size, 0);
    return received > 0 ? received : -1;
#else
    const auto received = retryingInterrupted ([&] { return ::recv (handleOf (socket), buffer, size, MSG_DONTWAIT); });

    if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;

    return received > 0 ? received : -1;
#endif
}

long sendSome (const juce::StreamingSocket& socket, const char* data, size_t size)
{
    return retryingInterrupted ([&] { return ::send (handleOf (socket), data, size, noSignal); });
}

// Writes what the socket takes at once, without waiting: 0 when it takes nothing now, -1 when
// the peer has gone.
long sendWithoutWaiting (const juce::StreamingSocket& socket, const char* data, size_t size)
{
#if JUCE_WINDOWS
    juce::ignoreUnused (socket, data, size);
    return 0;
#else
    const auto sent =
        retryingInterrupted ([&] { return ::send (handleOf (socket), data, size, MSG_DONTWAIT | noSignal); });
    return sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : sent;
#endif
}

// Wakes both threads from a blocking read or write without closing the socket, whose handle
// they may still be using.
void shutdownBothWays (const juce::StreamingSocket& socket)
{
    if (socket.getRawSocketHandle() >= 0)
        ::shutdown (handleOf (socket), shutdownBoth);
}
} // namespace

// Carries callbacks of one connection to the message thread. Disconnecting revokes it, so a
// callback still queued then finds nobody to call; a callback that runs holds the lock, so
// revoking from another thread waits for it. The lock is recursive: a callback may disconnect
// or delete its own connection.
class LinkConnection::Delivery
{
public:
    explicit Delivery (LinkConnection& connection) : owner (&connection) {}

    template <typename Callback>
    void deliver (Callback&& callback)
    {
        const juce::ScopedLock lock (mutex);

        if (owner != nullptr)
            callback (*owner);
    }

    void revoke()
    {
        const juce::ScopedLock lock (mutex);
        owner = nullptr;
    }

private:
    juce::CriticalSection mutex;
    LinkConnection* owner;
};

// The callbacks of every connection in the process, in the order they arose, waiting for the
// message thread. Only the first of them posts to JUCE's queue, and the message thread then
// delivers all that wait in one go: a broadcast that a hundred connections receive together
// costs it one wake-up, not a hundred, and does not queue a hundred posts in front of the host's
// own work. One queue for all keeps each connection's order: made first, then its messages in
// order of arrival, then lost.
class LinkConnection::CallbackQueue : public std::enable_shared_from_this<CallbackQueue>
{
public:
    enum class Kind
    {
        made,
        message,
        lost
    };

    static std::shared_ptr<CallbackQueue> shared()
    {
        static std::mutex creation;
        static std::weak_ptr<CallbackQueue> current;

        const std::lock_guard<std::mutex> guard (creation);
        auto queue = current.lock();

        if (queue == nullptr)
        {
            queue = std::make_shared<CallbackQueue>();
            current = queue;
        }

        return queue;
    }

    void push (std::shared_ptr<Delivery> delivery, Kind kind, juce::MemoryBlock&& message = {})
    {
        bool firstWaiting = false;

        {
            const juce::ScopedLock lock (waitingLock);
            firstWaiting = waiting.empty();
            waiting.push_back ({ std::move (delivery), kind, std::move (message) });
        }

        // Without a message loop to post to (one that is quitting), what waits could never be
        // delivered, and would keep every later callback from posting.
        if (firstWaiting
            && ! juce::MessageManager::callAsync ([queue = shared_from_this()] { queue->deliverWaiting(); }))
        {
            const juce::ScopedLock lock (waitingLock);
            waiting.clear();
        }
    }

private:
    struct Waiting
    {
        std::shared_ptr<Delivery> delivery;
        Kind kind;
        juce::MemoryBlock message;
    };

    // Each callback is handed on under its connection's lock on its own: a message may
    // disconnect or delete its connection, after which none of that connection's others is
    // delivered, and revoking from another thread waits for one callback at most. What arrives
    // meanwhile waits for the next pass, behind whatever the host has queued since.
    void deliverWaiting()
    {
        std::vector<Waiting> taken;

        {
            const juce::ScopedLock lock (waitingLock);
            taken.swap (waiting);
        }

        for (auto& callback : taken)
        {
            callback.delivery->deliver (
                [&] (LinkConnection& connection)
                {
                    switch (callback.kind)
                    {
                        case Kind::made:
                            connection.connectionMade();
                            break;
                        case Kind::message:
                            connection.messageReceived (callback.message);
                            break;
                        case Kind::lost:
                            connection.connectionLost();
                            break;
                    }
                });
        }
    }

    // The link's threads add to it while the message thread delivers what it took before.
    juce::CriticalSection waitingLock;
    std::vector<Waiting> waiting;
};

class LinkConnection::WriterThread : public juce::Thread
{
public:
    explicit WriterThread (LinkConnection& ownerToUse) : juce::Thread ("Halvane link writer"), owner (ownerToUse) {}

    void run() override { owner.writeUntilDone (*this); }

private:
    LinkConnection& owner;
};

LinkConnection::LinkConnection() : callbacks (CallbackQueue::shared()), poller (LinkSocketPoller::shared()) {}

LinkConnection::~LinkConnection() { disconnect(); }

bool LinkConnection::connectToSocket (const juce::String& hostName, int portNumber, int timeoutMilliseconds)
{
    disconnect();

    auto newSocket = std::make_unique<juce::StreamingSocket>();

    if (! newSocket->connect (hostName, portNumber, timeoutMilliseconds))
        return false;

    initialiseWithSocket (std::move (newSocket));
    return true;
}

void LinkConnection::initialiseWithSocket (std::unique_ptr<juce::StreamingSocket> newSocket)
{
    auto newDelivery = std::make_shared<Delivery> (*this);

    {
        const juce::ScopedLock lock (socketLock);
        socket = std::move (newSocket);
        delivery = newDelivery;
    }

    juce::Thread* writerToStart = nullptr;

    {
        const juce::ScopedLock lock (outputLock);
        pendingOutput.clear();
        bytesBeingWritten = 0;
        outputHeld = false;
        writer = std::make_unique<WriterThread> (*this);
        writerToStart = writer.get();
        connected = true;
    }

    // Nothing reads the socket yet, so connectionMade comes before anything read from it.
    frames = LinkFrameReader();
    callbacks->push (newDelivery, CallbackQueue::Kind::made);
    writerToStart->startThread();

    // A socket that nothing can read is of no use: the connection ends at once.
    if (poller == nullptr || ! poller->add (*socket, *this))
        drop();
}

void LinkConnection::disconnect()
{
    std::shared_ptr<Delivery> ending;

    {
        const juce::ScopedLock lock (socketLock);
        ending = delivery;
    }

    if (ending == nullptr)
        return;

    ending->revoke();

    // From here on nothing reads the socket.
    if (poller != nullptr)
        poller->remove (*this);

    bool outputWaiting = false;

    {
        const juce::ScopedLock lock (outputLock);
        outputWaiting = ! pendingOutput.empty() || bytesBeingWritten > 0;
    }

    // The messages queued last, an instance's "RemoveInstance" among them, still go out to a peer
    // that reads; one that does not gets no longer than this. JUCE polls for a thread's end, so
    // the wait is left out when there is nothing to hand on, and both threads end together.
    writer->signalThreadShouldExit();
    writer->notify();

    if (outputWaiting)
        writer->waitForThreadToExit (flushTimeoutMilliseconds);

    {
        const juce::ScopedLock lock (socketLock);
        connected = false;
        shutdownBothWays (*socket);
    }

    writer->stopThread (-1);

    std::unique_ptr<WriterThread> endedWriter;

    {
        const juce::ScopedLock lock (outputLock);
        endedWriter = std::move (writer);
        pendingOutput.clear();
        bytesBeingWritten = 0;
    }

    const juce::ScopedLock lock (socketLock);
    socket.reset();
    delivery.reset();
}

bool LinkConnection::sendMessage (const juce::MemoryBlock& message)
{
    // A peer drops the connection for a frame above the cap, so it is not sent at all.
    if (message.getSize() > LinkFrames::maxPayloadBytes)
        return false;

    {
        const juce::ScopedLock lock (outputLock);

        if (! connected)
            return false;

        const bool idle = pendingOutput.empty() && bytesBeingWritten == 0;
        const auto frameBytes = LinkFrames::headerBytes + message.getSize();

        if (idle && ! outputHeld)
        {
            // With nothing queued the frame usually goes into the socket at once, before the
            // sender returns; the writer thread takes over whatever the socket has no room for.
            LinkFrames::appendFrame (pendingOutput, message);

            if (writeQueuedWithoutWaiting())
                return true;
        }
        else if (pendingOutput.size() + bytesBeingWritten + frameBytes <= maxPendingOutputBytes)
        {
            LinkFrames::appendFrame (pendingOutput, message);

            // Held output waits for its release, unless the writer is busy and takes it anyway.
            if (! outputHeld)
                writer->notify();

            return true;
        }
    }

    drop();
    return false;
}

void LinkConnection::holdOutput()
{
    const juce::ScopedLock lock (outputLock);
    outputHeld = true;
}

void LinkConnection::releaseOutput()
{
    {
        const juce::ScopedLock lock (outputLock);
        outputHeld = false;

        if (! connected || pendingOutput.empty())
            return;

        // The writer, busy with earlier output, goes on with this when it is done.
        if (bytesBeingWritten > 0)
        {
            writer->notify();
            return;
        }

        if (writeQueuedWithoutWaiting())
            return;
    }

    drop();
}

// Writes what is queued as far as the socket takes it now and leaves the rest to the writer.
// False when the peer has gone. Called with the output lock held and nothing being written, so
// nothing else writes to the socket meanwhile.
bool LinkConnection::writeQueuedWithoutWaiting()
{
    const auto sent = sendWithoutWaiting (*socket, pendingOutput.data(), pendingOutput.size());

    if (sent < 0)
    {
        pendingOutput.clear();
        return false;
    }

    pendingOutput.erase (pendingOutput.begin(), pendingOutput.begin() + sent);

    if (! pendingOutput.empty())
        writer->notify();

    return true;
}

void LinkConnection::drop()
{
    const juce::ScopedLock lock (socketLock);

    if (! connected.exchange (false))
        return;

    shutdownBothWays (*socket);
    callbacks->push (delivery, CallbackQueue::Kind::lost);
}

bool LinkConnection::readReady (char* buffer, size_t bufferSize)
{
    const auto received = receiveWithoutWaiting (*socket, buffer, bufferSize);

    if (received == 0)
        return true;

    const bool intact =
        received > 0
        && frames.append (buffer,
                          (size_t) received,
                          [this] (juce::MemoryBlock&& message)
                          { callbacks->push (delivery, CallbackQueue::Kind::message, std::move (message)); });

    if (intact)
        return true;

    // The peer closed (perhaps mid-frame, whose part is dropped), or broke the frame protocol.
    drop();
    return false;
}

void LinkConnection::writeUntilDone (juce::Thread& thread)
{
    std::vector<char> batch;

    for (;;)
    {
        {
            const juce::ScopedLock lock (outputLock);
            batch.clear();
            batch.swap (pendingOutput);
            bytesBeingWritten = batch.size();
        }

        if (batch.empty())
        {
            if (thread.threadShouldExit())
                return;

            thread.wait (-1);
            continue;
        }

        for (size_t written = 0; written < batch.size();)
        {
            const auto sent = sendSome (*socket, batch.data() + written, batch.size() - written);

            if (sent <= 0)
            {
                drop();
                return;
            }

            written += (size_t) sent;
        }

        const juce::ScopedLock lock (outputLock);
        bytesBeingWritten = 0;
    }
}
