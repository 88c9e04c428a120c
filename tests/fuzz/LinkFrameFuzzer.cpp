// Feeds arbitrary bytes, as a peer would send them on a link connection, through the frame reader
// in pieces and hands the frames it cuts to both message handlers of a real processor's link.
//
// The first byte of an input also sets the size of the pieces (1 to 97 bytes), so that headers and
// payloads arrive split at every point. Besides the processor's soundness, every input checks the
// reader: it hands on no empty frame and none above the cap, holds no more than has arrived of one
// frame, and hands on nothing once the stream is broken.
//
// The seed corpus holds the link target's messages in their frames and, named hostile-*, headers
// that announce too much, nothing, or come with a wrong magic number.

#include "link/LinkFrames.h"
#include "tests/fuzz/LinkHandlerFeed.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
void check (bool condition, const char* what)
{
    if (condition)
        return;

    std::fprintf (stderr, "Frame reader: %s\n", what);
    std::abort();
}

std::vector<juce::MemoryBlock> readFrames (const std::vector<char>& bytes)
{
    std::vector<juce::MemoryBlock> frames;
    LinkFrameReader reader;
    const size_t piece = bytes.empty() ? 1 : 1 + (size_t) (std::uint8_t) bytes[0] % 97;
    size_t framedBytes = 0;

    for (size_t at = 0; at < bytes.size(); at += piece)
    {
        const bool wasBroken = reader.isBroken();
        const auto count = frames.size();
        const auto size = std::min (piece, bytes.size() - at);

        reader.append (bytes.data() + at,
                       size,
                       [&] (juce::MemoryBlock&& frame)
                       {
                           check (frame.getSize() > 0, "an empty frame");
                           check (frame.getSize() <= LinkFrames::maxPayloadBytes, "a frame above the cap");
                           framedBytes += LinkFrames::headerBytes + frame.getSize();
                           frames.push_back (std::move (frame));
                       });

        check (! wasBroken || frames.size() == count, "a frame after the stream broke");
        check (reader.bytesHeld() <= LinkFrames::headerBytes + LinkFrames::maxPayloadBytes, "more than one frame held");
        check (framedBytes + reader.bytesHeld() <= at + size, "more held than has arrived");
    }

    return frames;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    static LinkedProcessorFixture fixture;
    std::vector<char> bytes (data, data + size);
    LinkHandlerFeed::replaceSelfPlaceholder (bytes, fixture.processor().getInstanceId());
    LinkHandlerFeed::deliverToBothEnds (fixture, readFrames (bytes));
    return 0;
}
