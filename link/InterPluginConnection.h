#pragma once

#include "link/LinkConnection.h"

#include <atomic>

class InterPluginManager;

// The hub's end of one client's connection: arbitrates the overlay and relays source messages.
class InterPluginConnection : public LinkConnection
{
public:
    explicit InterPluginConnection (InterPluginManager& managerToUse);
    ~InterPluginConnection() override;

    void connectionMade() override;
    void connectionLost() override;
    void messageReceived (const juce::MemoryBlock& message) override;

    // The id this connection's instance announced in its first "NewConnection"; empty until then.
    // Message thread only.
    const juce::String& getAnnouncedId() const noexcept { return announcedId; }

    // True once JUCE has delivered connectionMade, that is, once the accept thread is done with it.
    bool hasBeenMade() const noexcept { return made.load(); }

    // An instance that announced itself and has not yet had its own "RemoveInstance" relayed.
    bool needsRemovalAnnounced() const noexcept { return announcedId.isNotEmpty() && ! removalRelayed; }

private:
    bool speaksFor (const juce::String& senderId) const;

    InterPluginManager& manager;
    juce::String announcedId;
    std::atomic<bool> made { false };
    bool removalRelayed = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InterPluginConnection)
};
