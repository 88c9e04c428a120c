#include "link/LinkConnectionServer.h"

LinkConnectionServer::LinkConnectionServer() : juce::Thread ("Halvane link accept") {}

LinkConnectionServer::~LinkConnectionServer() { stop(); }

bool LinkConnectionServer::beginWaitingForSocket (int portNumber, const juce::String& bindAddress)
{
    stop();

    auto newListener = std::make_unique<juce::StreamingSocket>();

    if (! newListener->createListener (portNumber, bindAddress))
        return false;

    listener = std::move (newListener);
    startThread();
    return true;
}

void LinkConnectionServer::stop()
{
    signalThreadShouldExit();

    // Closing wakes the accept thread from its wait for the next connection.
    if (listener != nullptr)
        listener->close();

    stopThread (-1);
    listener.reset();
}

void LinkConnectionServer::run()
{
    while (! threadShouldExit())
    {
        std::unique_ptr<juce::StreamingSocket> accepted (listener->waitForNextConnection());

        if (threadShouldExit())
            break;

        if (accepted == nullptr)
        {
            // Out of descriptors, say: the hub goes on serving the connections it has.
            wait (10);
            continue;
        }

        if (auto* connection = createConnectionObject())
            connection->initialiseWithSocket (std::move (accepted));
    }
}
