/*
 * Writes a message as header and payload at the end of a buffer, and turns arriving bytes back
 * into messages. Each consume call fills only the header or only the payload, so
 * LinkFrameReader::append repeats it until the bytes run out or the stream breaks, taking each
 * frame as it completes.
 */
#include "link/LinkFrames.h"

#include <algorithm>

namespace LinkFrames
{
void appendFrame (std::vector<char>& bytes, const juce::MemoryBlock& payload)
{
    const juce::uint32 fields[] = { juce::ByteOrder::swapIfBigEndian (magic),
                                    juce::ByteOrder::swapIfBigEndian ((juce::uint32) payload.getSize()) };
    const auto* header = reinterpret_cast<const char*> (fields);
    const auto* text = static_cast<const char*> (payload.getData());

    bytes.insert (bytes.end(), header, header + headerBytes);
    bytes.insert (bytes.end(), text, text + payload.getSize());
}
} // namespace LinkFrames

size_t LinkFrameReader::consume (const char* data, size_t size)
{
    using namespace LinkFrames;

    if (headerFill < headerBytes)
    {
        // With 5 header bytes held and 10 arriving, 3 are taken and 7 stay for the payload.
        const auto taken = std::min (size, headerBytes - headerFill);
        std::copy (data, data + taken, header + headerFill);
        headerFill += taken;

        if (headerFill == headerBytes)
        {
            announced = juce::ByteOrder::littleEndianInt (header + 4);
            broken =
                juce::ByteOrder::littleEndianInt (header) != magic || announced == 0 || announced > maxPayloadBytes;
        }

        return taken;
    }

    // Stopping at the announced length leaves the next frame's first bytes for its header.
    const auto taken = std::min (size, announced - payload.size());
    payload.insert (payload.end(), data, data + taken);
    return taken;
}

juce::MemoryBlock LinkFrameReader::takeFrame()
{
    juce::MemoryBlock frame (payload.data(), payload.size());
    payload.clear();
    headerFill = 0;
    announced = 0;
    return frame;
}
