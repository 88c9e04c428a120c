#pragma once

// The ambisonic order the processor encodes at; one source then feeds (order + 1)^2 channels.
class AmbisonicsBase
{
public:
    int order = 1;

    int numChannelsPerSource() const noexcept { return (order + 1) * (order + 1); }
};
