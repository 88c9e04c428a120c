// Feeds arbitrary bytes to both message handlers of a real processor's link, the hub's side of a
// client's connection and the client's own, as if each message had arrived in a frame.
//
// One input holds one or more messages separated by the byte 0xff, which never occurs in UTF-8
// text, so that an input can be a whole exchange: a client announcing itself before it speaks, or
// the hub's greeting. The instance under test has a random id; LinkHandlerFeed's placeholder id
// stands for it, so that inputs can describe or address it.
//
// The seed corpus holds the messages as the instances write them (recorded by CorpusRecorder)
// and, named regression-*, inputs that once broke the handlers.

#include "tests/fuzz/LinkHandlerFeed.h"
#include "tests/fuzz/LinkedProcessorFixture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
constexpr std::uint8_t messageSeparator = 0xff;

LinkedProcessorFixture* fixture = nullptr;

std::vector<juce::MemoryBlock> splitMessages (const std::uint8_t* data, size_t size, const juce::String& selfId)
{
    std::vector<juce::MemoryBlock> messages;
    const auto* const end = data + size;

    for (const auto* start = data;;)
    {
        const auto* const stop = std::find (start, end, messageSeparator);
        std::vector<char> bytes (start, stop);
        LinkHandlerFeed::replaceSelfPlaceholder (bytes, selfId);
        messages.emplace_back (bytes.data(), bytes.size());

        if (stop == end)
            return messages;

        start = stop + 1;
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static LinkedProcessorFixture linkedProcessor;
    fixture = &linkedProcessor;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    LinkHandlerFeed::deliverToBothEnds (*fixture, splitMessages (data, size, fixture->processor().getInstanceId()));
    return 0;
}
