#include "link/LinkConnection.h"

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

long receiveSome (const juce::StreamingSocket& socket, char* buffer, size_t size)
{
    return retryingInterrupted ([&] { return ::recv (handleOf (socket), buffer, size, 0); });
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
    static void post (std::shared_ptr<Delivery> delivery, Callback callback)
    {
        juce::MessageManager::callAsync (
            [delivery = std::move (delivery), callback = std::move (callback)]
            {
                const juce::ScopedLock lock (delivery->mutex);

                if (delivery->owner != nullptr)
                    callback (*delivery->owner);
            });
    }

    // Called by the reader for every message, in order of arrival. Messages wait here for the
    // message thread, and only the first of them posts a callback: one that finds several
    // waiting delivers them all, so a busy message thread is not handed a callback per message.
    static void postMessage (const std::shared_ptr<Delivery>& delivery, juce::MemoryBlock&& message)
    {
        bool firstWaiting = false;

        {
            const juce::ScopedLock lock (delivery->waitingLock);
            firstWaiting = delivery->waiting.empty();
            delivery->waiting.push_back (std::move (message));
        }

        if (firstWaiting)
            juce::MessageManager::callAsync ([delivery] { delivery->deliverWaiting(); });
    }

    void revoke()
    {
        const juce::ScopedLock lock (mutex);
        owner = nullptr;
    }

private:
    // Each message is handed on under the lock on its own, as a callback of its own would be: a
    // message may disconnect or delete its connection, after which none of the others is
    // delivered, and revoking from another thread waits for one message at most.
    void deliverWaiting()
    {
        std::vector<juce::MemoryBlock> messages;

        {
            const juce::ScopedLock lock (waitingLock);
            messages.swap (waiting);
        }

        for (const auto& message : messages)
        {
            const juce::ScopedLock lock (mutex);

            if (owner == nullptr)
                return;

            owner->messageReceived (message);
        }
    }

    juce::CriticalSection mutex;
    LinkConnection* owner;

    // The reader adds to it while the message thread delivers what it took before.
    juce::CriticalSection waitingLock;
    std::vector<juce::MemoryBlock> waiting;
};

class LinkConnection::ReaderThread : public juce::Thread
{
public:
    ReaderThread (LinkConnection& ownerToUse, std::shared_ptr<Delivery> deliveryToUse) :
        juce::Thread ("Halvane link reader"), owner (ownerToUse), delivery (std::move (deliveryToUse))
    {
    }

    void run() override { owner.readUntilClosed (delivery, *this); }

private:
    LinkConnection& owner;
    const std::shared_ptr<Delivery> delivery;
};

class LinkConnection::WriterThread : public juce::Thread
{
public:
    explicit WriterThread (LinkConnection& ownerToUse) : juce::Thread ("Halvane link writer"), owner (ownerToUse) {}

    void run() override { owner.writeUntilDone (*this); }

private:
    LinkConnection& owner;
};

LinkConnection::LinkConnection() = default;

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

    juce::Thread* readerToStart = nullptr;
    juce::Thread* writerToStart = nullptr;

    {
        const juce::ScopedLock lock (outputLock);
        pendingOutput.clear();
        bytesBeingWritten = 0;
        outputHeld = false;
        reader = std::make_unique<ReaderThread> (*this, newDelivery);
        writer = std::make_unique<WriterThread> (*this);
        readerToStart = reader.get();
        writerToStart = writer.get();
        connected = true;
    }

    writerToStart->startThread();

    // The reader announces the connection before anything it reads, so connectionMade comes first.
    readerToStart->startThread();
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

    reader->signalThreadShouldExit();

    {
        const juce::ScopedLock lock (socketLock);
        connected = false;
        shutdownBothWays (*socket);
    }

    reader->stopThread (-1);
    writer->stopThread (-1);

    std::unique_ptr<ReaderThread> endedReader;
    std::unique_ptr<WriterThread> endedWriter;

    {
        const juce::ScopedLock lock (outputLock);
        endedReader = std::move (reader);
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
    Delivery::post (delivery, [] (LinkConnection& connection) { connection.connectionLost(); });
}

void LinkConnection::readUntilClosed (const std::shared_ptr<Delivery>& ownDelivery, juce::Thread& thread)
{
    Delivery::post (ownDelivery, [] (LinkConnection& connection) { connection.connectionMade(); });

    LinkFrameReader frames;
    char buffer[16 * 1024];

    for (;;)
    {
        const auto received = receiveSome (*socket, buffer, sizeof (buffer));

        if (received <= 0 || thread.threadShouldExit())
            break;

        const bool intact = frames.append (buffer,
                                           (size_t) received,
                                           [&] (juce::MemoryBlock&& message)
                                           { Delivery::postMessage (ownDelivery, std::move (message)); });

        if (! intact)
            break;
    }

    // The peer closed (perhaps mid-frame, whose part is dropped), or broke the frame protocol.
    if (! thread.threadShouldExit())
        drop();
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
