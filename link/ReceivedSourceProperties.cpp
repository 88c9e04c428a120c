// The record that a received "SourceProperties" describes, and what its empty fields mean.

#include "link/InterPluginManager.h"

#include "link/LinkMessages.h"

#include <cmath>

SourceProperties InterPluginManager::readSourceProperties (const LinkMessages::MessageTokens& tokens) const
{
    SourceProperties record;
    record.id = tokens[2];
    const bool describesThisInstance = record.id.getValue() == instanceId;
    const auto current = describesThisInstance ? processor.getParameterAngles() : LinkedProcessor::ParameterAngles();

    // An empty angle comes from a record that never had values (the hub's greeting sends one
    // for every such entry). About this instance it leaves the parameter where it is instead of
    // resetting it to 0; about another it stays empty, which still reads as 0 but is passed on
    // as empty, so a later greeting cannot turn it into a real 0 that resets its owner.
    // "nan" is no angle either: as a parameter it would make the audio path write NaN.
    const auto readAngle = [&] (int tokenIndex, float currentValue) -> juce::var
    {
        const auto angle = (float) tokens.getDoubleValue (tokenIndex);

        if (! tokens.isEmpty (tokenIndex) && ! std::isnan (angle))
            return (double) angle;

        if (describesThisInstance)
            return (double) currentValue;

        return {};
    };

    record.azimuth = readAngle (3, current.azimuth);
    record.elevation = readAngle (4, current.elevation);
    record.width = readAngle (5, current.width);

    const auto track = LinkMessages::readTrackFields (tokens);
    record.trackName = track.name;
    record.colour = track.colour;
    return record;
}
