#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <vector>

// The frame every link message travels in: a little-endian magic number, a little-endian
// payload length, then the payload, the message text in UTF-8 without a terminator.
namespace LinkFrames
{
inline constexpr juce::uint32 magic = 0xf2b49e2cu;
inline constexpr size_t headerBytes = 8;

// Far above any real message (the longest is a "SourceProperties" with a long track name), and
// small enough that no peer can make an instance hold much for it.
inline constexpr size_t maxPayloadBytes = 64 * 1024;

// Appends the frame for the payload to the bytes.
void appendFrame (std::vector<char>& bytes, const juce::MemoryBlock& payload);
} // namespace LinkFrames

// Cuts a byte stream into frames without trusting what a header announces: the payload buffer
// grows only as payload bytes arrive, and a header that announces more than the cap, a wrong
// magic number or an empty payload breaks the stream for good. No message of this system is
// empty, so an empty frame is no message either.
class LinkFrameReader
{
public:
    // Adds bytes as they arrive and hands every frame they complete to the callback, in order.
    // Returns false once the stream is broken; nothing is handed on after that.
    template <typename FrameCallback>
    bool append (const char* data, size_t size, FrameCallback&& onFrame)
    {
        while (size > 0 && ! broken)
        {
            const auto used = consume (data, size);
            data += used;
            size -= used;

            if (payloadComplete())
                onFrame (takeFrame());
        }

        return ! broken;
    }

    bool isBroken() const noexcept { return broken; }

    // Bytes held for the frame that has begun: none between frames.
    size_t bytesHeld() const noexcept { return headerFill + payload.size(); }

private:
    size_t consume (const char* data, size_t size);
    bool payloadComplete() const noexcept
    {
        return ! broken && headerFill == LinkFrames::headerBytes && payload.size() == announced;
    }
    juce::MemoryBlock takeFrame();

    unsigned char header[LinkFrames::headerBytes] {};
    size_t headerFill = 0;
    size_t announced = 0;
    std::vector<char> payload;
    bool broken = false;
};
