#include "link/InterPluginClientConnection.h"

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "link/InterPluginManager.h"
#include "link/LinkMessages.h"

InterPluginClientConnection::InterPluginClientConnection (InterPluginManager& managerToUse) : manager (managerToUse) {}

InterPluginClientConnection::~InterPluginClientConnection() { disconnect(); }

void InterPluginClientConnection::connectionMade() { manager.sendAnnouncement(); }

void InterPluginClientConnection::connectionLost()
{
    if (manager.isHub() || manager.isShuttingDown())
        return;

    // The hub is gone, possibly without a "RemoveInstance": drop its entry before re-electing.
    if (hubId.isNotEmpty() && hubId != manager.getInstanceId())
        manager.processor.removeSource (hubId);

    hubId.clear();
    manager.connect();
}

void InterPluginClientConnection::messageReceived (const juce::MemoryBlock& message)
{
    using namespace LinkMessages;

    const auto tokens = tokenise (message);
    const auto& keyword = tokens[0];
    const auto& instanceId = manager.getInstanceId();

    if (keyword == overlay)
    {
        hubId = tokens[1];

        if (tokens[1] != instanceId)
        {
            const auto fields = readOverlayFields (tokens);
            manager.applyOverlayState (fields.open, fields.position, fields.width, fields.height);
        }
    }
    else if (keyword == overlayOwner)
    {
        manager.setOverlayOwner (tokens[1]);
    }
    else if (keyword == sourceProperties)
    {
        if (tokens[1] != instanceId)
            applySourceProperties (tokens);
    }
    else if (keyword == newConnection)
    {
        manager.processor.addSource (tokens[1]);
    }
    else if (keyword == removeInstance)
    {
        manager.processor.removeSource (tokens[1]);
    }
}

void InterPluginClientConnection::applySourceProperties (const juce::StringArray& tokens)
{
    auto& processor = manager.processor;
    const bool describesThisInstance = tokens[2] == manager.getInstanceId();

    SourceProperties record;
    record.id = tokens[2];

    // An empty angle comes from a record that never had values (the hub's greeting sends one
    // for every such entry). About this instance it leaves the parameter where it is instead of
    // resetting it to 0; about another it stays empty, which still reads as 0 but is passed on
    // as empty, so a later greeting cannot turn it into a real 0 that resets its owner.
    const auto readAngle = [&] (int tokenIndex, const char* parameterId) -> juce::var
    {
        const auto& text = tokens[tokenIndex];

        if (text.isNotEmpty())
            return (double) text.getFloatValue();

        if (describesThisInstance)
            return (double) processor.getParameterValue (parameterId);

        return {};
    };

    record.azimuth = readAngle (3, ParameterIds::azimuth);
    record.elevation = readAngle (4, ParameterIds::elevation);
    record.width = readAngle (5, ParameterIds::width);

    const auto track = LinkMessages::readTrackFields (tokens);
    record.trackName = track.name;
    record.colour = track.colour;

    processor.updateSource (record);
}
