// How a change of the three parameters reaches ownSource and the link: at once on the message
// thread, through DeferredParameterChanges from any other.

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

#include <iterator>

void SorvelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    for (size_t i = 0; i < std::size (ParameterIds::all); ++i)
    {
        if (parameterID != ParameterIds::all[i])
            continue;

        // The audio thread (automation) may not touch values or sockets: it only flags the
        // change, and the message thread publishes the latest value on its next tick.
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
        {
            deferredParameterChanges.markChanged ((int) i);
            return;
        }

        ownSource.*parameterFields[i] = (double) newValue;
        connectionManager.sendSourceProperties (ownSource);
        return;
    }
}

void SorvelAudioProcessor::publishDeferredParameterChanges (uint32_t changedParameterMask)
{
    for (size_t i = 0; i < std::size (ParameterIds::all); ++i)
        if ((changedParameterMask & (uint32_t (1) << i)) != 0)
            ownSource.*parameterFields[i] = (double) currentParameterValue (i);

    connectionManager.sendSourceProperties (ownSource);
}

void SorvelAudioProcessor::catchUpOwnSourceWithParameters()
{
    for (size_t i = 0; i < std::size (ParameterIds::all); ++i)
    {
        auto& field = ownSource.*parameterFields[i];
        const auto degrees = (double) currentParameterValue (i);

        if ((double) field.getValue() != degrees)
            field = degrees;
    }
}
