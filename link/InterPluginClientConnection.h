#pragma once

#include "link/LinkConnection.h"

class InterPluginManager;

// Every instance's connection to the hub (the hub's own included): applies what arrives.
class InterPluginClientConnection : public LinkConnection
{
public:
    explicit InterPluginClientConnection (InterPluginManager& managerToUse);
    ~InterPluginClientConnection() override;

    void connectionMade() override;
    void connectionLost() override;
    void messageReceived (const juce::MemoryBlock& message) override;

private:
    InterPluginManager& manager;

    // The hub never relays "Overlay" messages, so their sender is the hub itself. Message thread only.
    juce::String hubId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterPluginClientConnection)
};
