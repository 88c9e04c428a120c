/*
 * Drives the test ends of the link by polling, all on the thread that calls pumpUntil. Each round
 * reads the watched sockets, tests the condition and then lets the message loop run briefly, so
 * instances and hand-made peers advance in turn. Sent text goes through frame(), while poll()
 * undoes that framing and appends each payload to received, which the keyword search reads. A
 * FakeHub does the same for each connection it has accepted.
 */
#include "LinkTestSupport.h"

#include <sys/socket.h>

namespace LinkTesting
{
namespace
{
constexpr juce::uint32 magic = 0xf2b49e2cu;
}

bool pumpUntil (const Watched& watched, const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    for (;;)
    {
        // Sockets are read before the condition is tested, so it sees frames that came in during
        // the last dispatch. The deadline comes after the test, so even a timeout of 0 tests the
        // condition once.
        watched.poll();

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }
}

void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

juce::MemoryBlock frame (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt ((int) magic);
    // The length counts UTF-8 bytes, not characters, and leaves out the 8 header bytes: "ab" gives
    // length 2 and a frame of 10 bytes.
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out << text;
    return out.getMemoryBlock();
}

FramedSocket::FramedSocket (std::unique_ptr<juce::StreamingSocket> socketToUse) : socket (std::move (socketToUse)) {}

bool FramedSocket::connect (int port)
{
    socket = std::make_unique<juce::StreamingSocket>();
    return socket->connect ("127.0.0.1", port, 1000);
}

void FramedSocket::close()
{
    if (socket != nullptr)
        socket->close();
}

void FramedSocket::stopSending()
{
    if (socket != nullptr)
        ::shutdown (socket->getRawSocketHandle(), SHUT_WR);
}

bool FramedSocket::isConnected() const { return socket != nullptr && socket->isConnected(); }

void FramedSocket::send (const juce::String& text)
{
    const auto block = frame (text);
    sendRaw (block.getData(), block.getSize());
}

void FramedSocket::sendRaw (const void* data, size_t size)
{
    if (socket != nullptr)
        socket->write (data, (int) size);
}

bool FramedSocket::readExactly (void* destination, int numBytes)
{
    // Waits until numBytes have come; a smaller count or an error means the connection ended
    // first. The socket must not be null, which poll() ensures through isConnected().
    return socket->read (destination, numBytes, true) == numBytes;
}

void FramedSocket::poll()
{
    while (isConnected() && socket->waitUntilReady (true, 0) == 1)
    {
        juce::uint32 header[2] {};

        // A socket also turns readable when the other end closes. The read then falls short, and
        // closing here is what makes isConnected() false for a waiting test.
        if (! readExactly (header, (int) sizeof (header)))
        {
            socket->close();
            return;
        }

        juce::MemoryBlock payload (juce::ByteOrder::swapIfBigEndian (header[1]));

        if (payload.getSize() > 0 && ! readExactly (payload.getData(), (int) payload.getSize()))
        {
            socket->close();
            return;
        }

        received.push_back (payload.toString());
    }
}

std::vector<juce::String> FramedSocket::withKeyword (const juce::String& keyword) const
{
    std::vector<juce::String> matching;

    for (const auto& message : received)
        if (message == keyword || message.startsWith (keyword + " "))
            matching.push_back (message);

    return matching;
}

bool FakeHub::listen (int port) { return listener.createListener (port, "127.0.0.1"); }

void FakeHub::acceptPending()
{
    while (listener.waitUntilReady (true, 0) == 1)
        if (auto* accepted = listener.waitForNextConnection())
            clients.push_back (std::make_unique<FramedSocket> (std::unique_ptr<juce::StreamingSocket> (accepted)));
}

void FakeHub::pollAll()
{
    // Accepting first lets a new client's frames be read in the same pass.
    acceptPending();

    for (auto& client : clients)
        client->poll();
}

void FakeHub::broadcast (const juce::String& text)
{
    for (auto& client : clients)
        client->send (text);
}

void FakeHub::closeAll()
{
    for (auto& client : clients)
        client->close();

    listener.close();
}

void Watched::poll() const
{
    for (auto* socket : sockets)
        socket->poll();

    if (hub != nullptr)
        hub->pollAll();
}

juce::StringArray sourceIds (const SorvelAudioProcessor& processor)
{
    juce::StringArray ids;

    for (auto* entry : processor.sourceList)
        ids.add (entry->id.toString());

    return ids;
}
} // namespace LinkTesting
