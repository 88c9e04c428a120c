#pragma once

// The ambisonic order the processor encodes at; one source then feeds (order + 1)^2 channels.
// Both are fixed when the program is built, so that the audio path's gain sets and kernels can
// be sized from them.
class AmbisonicsBase
{
public:
    static constexpr int order = 1;

    static constexpr int numChannelsPerSource() noexcept { return (order + 1) * (order + 1); }
};
