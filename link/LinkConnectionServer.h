#pragma once

#include "link/LinkConnection.h"

#include <juce_core/juce_core.h>

#include <memory>

// A listening socket and its accept thread, which hands every accepted socket to a connection
// that the derived class makes.
class LinkConnectionServer : private juce::Thread
{
public:
    LinkConnectionServer();
    ~LinkConnectionServer() override;

    // Stops listening first, then listens on the port at the numeric address; false when the bind
    // or the listen fails.
    bool beginWaitingForSocket (int portNumber, const juce::String& bindAddress);

    // Closes the listening socket and waits for the accept thread.
    void stop();

protected:
    // On the accept thread, once for every accepted socket: the connection to start on it, or
    // null to close the socket.
    virtual LinkConnection* createConnectionObject() = 0;

private:
    void run() override;

    std::unique_ptr<juce::StreamingSocket> listener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkConnectionServer)
};
