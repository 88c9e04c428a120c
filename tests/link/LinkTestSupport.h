#pragma once

#include "engine/SorvelAudioProcessor.h"
#include "tests/support/LinkedInstanceTools.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <vector>

namespace LinkTesting
{
inline constexpr int linkPort = 2037;

using LinkedInstanceTools::isLinkPortFree;
using LinkedInstanceTools::pumpUntil;
using LinkedInstanceTools::setDegrees;

void pumpFor (int milliseconds);

// A frame on the wire: little-endian magic, little-endian length, payload.
juce::MemoryBlock frame (const juce::String& text);

// One end of a loopback TCP connection that speaks the link's frame protocol by hand, to watch
// what the instances send and to inject messages of any content.
class FramedSocket
{
public:
    explicit FramedSocket (std::unique_ptr<juce::StreamingSocket> socketToUse = {});

    bool connect (int port = linkPort);
    void close();
    // Ends what this side sends, as a host that dies does, and goes on reading: the other end
    // sees the connection lost, and this side sees when that end is closed.
    void stopSending();
    bool isConnected() const;

    void send (const juce::String& text);
    void sendRaw (const void* data, size_t size);

    // Reads every complete frame that has arrived, without blocking.
    void poll();

    std::vector<juce::String> received;

    // Messages received so far that are the given text, or start with it and a space.
    std::vector<juce::String> withKeyword (const juce::String& keyword) const;
    void clearReceived() { received.clear(); }

private:
    bool readExactly (void* destination, int numBytes);

    std::unique_ptr<juce::StreamingSocket> socket;
};

// Listens on the link's port in place of a hub, to act as one.
class FakeHub
{
public:
    bool listen (int port = linkPort);
    void acceptPending();
    void pollAll();
    void broadcast (const juce::String& text);
    void closeAll();

    juce::StreamingSocket listener;
    std::vector<std::unique_ptr<FramedSocket>> clients;
};

// Everything that runs the message loop also reads the test sockets.
struct Watched
{
    std::vector<FramedSocket*> sockets;
    FakeHub* hub = nullptr;
    void poll() const;
};

bool pumpUntil (const Watched& watched, const std::function<bool()>& condition, int timeoutMilliseconds = 3000);

juce::StringArray sourceIds (const SorvelAudioProcessor& processor);
} // namespace LinkTesting
