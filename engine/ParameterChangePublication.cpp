// How a change of the three parameters reaches ownSource and the link: at once on the message
// thread, through DeferredParameterChanges from any other.

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"

void SorvelAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    juce::Value* fields[] = { &ownSource.azimuth, &ownSource.elevation, &ownSource.width };

    for (int i = 0; i < (int) std::size (fields); ++i)
    {
        if (parameterID != ParameterIds::all[i])
            continue;

        // The audio thread (automation) may not touch values or sockets: it only flags the
        // change, and the message thread publishes the latest value on its next tick.
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
        {
            deferredParameterChanges.markChanged (i);
            return;
        }

        *fields[i] = (double) newValue;
        connectionManager.sendSourceProperties (ownSource);
        return;
    }
}

void SorvelAudioProcessor::publishDeferredParameterChanges (uint32_t changedParameterMask)
{
    juce::Value* fields[] = { &ownSource.azimuth, &ownSource.elevation, &ownSource.width };

    for (int i = 0; i < (int) std::size (fields); ++i)
        if ((changedParameterMask & (uint32_t (1) << i)) != 0)
            *fields[i] = (double) getParameterValue (ParameterIds::all[i]);

    connectionManager.sendSourceProperties (ownSource);
}

void SorvelAudioProcessor::catchUpOwnSourceWithParameters()
{
    juce::Value* fields[] = { &ownSource.azimuth, &ownSource.elevation, &ownSource.width };

    for (size_t i = 0; i < std::size (fields); ++i)
    {
        const auto degrees = (double) getParameterValue (ParameterIds::all[i]);

        if ((double) fields[i]->getValue() != degrees)
            *fields[i] = degrees;
    }
}
