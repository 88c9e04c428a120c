// Feeds arbitrary bytes to both message handlers of a real processor's link, the hub's side of a
// client's connection and the client's own, as if each message had arrived in a frame.
//
// One input holds one or more messages separated by the byte 0xff, which never occurs in UTF-8
// text, so that an input can be a whole exchange: a client announcing itself before it speaks, or
// the hub's greeting. The instance under test has a random id; the placeholder id below stands
// for it, so that inputs can describe or address it.
//
// The seed corpus holds the messages as the instances write them (recorded by CorpusRecorder)
// and, named regression-*, inputs that once broke the handlers.

#include "link/InterPluginClientConnection.h"
#include "link/InterPluginConnection.h"
#include "link/LinkMessages.h"
#include "tests/fuzz/LinkedProcessorFixture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint8_t messageSeparator = 0xff;
constexpr char selfPlaceholder[] = "00000000000040008000000000005e1f";
constexpr size_t idLength = sizeof (selfPlaceholder) - 1;

LinkedProcessorFixture* fixture = nullptr;

void replaceSelfPlaceholder (std::vector<char>& bytes, const juce::String& selfId)
{
    const auto* self = selfId.toRawUTF8();

    for (auto at = bytes.begin();
         (at = std::search (at, bytes.end(), selfPlaceholder, selfPlaceholder + idLength)) != bytes.end();
         at += idLength)
        std::copy (self, self + idLength, at);
}

std::vector<juce::MemoryBlock> splitMessages (const std::uint8_t* data, size_t size, const juce::String& selfId)
{
    std::vector<juce::MemoryBlock> messages;
    const auto* const end = data + size;

    for (const auto* start = data;;)
    {
        const auto* const stop = std::find (start, end, messageSeparator);
        std::vector<char> bytes (start, stop);
        replaceSelfPlaceholder (bytes, selfId);
        messages.emplace_back (bytes.data(), bytes.size());

        if (stop == end)
            return messages;

        start = stop + 1;
    }
}

// Inputs leave entries behind (a "NewConnection" for every random id); the next input starts from
// the joined instance again, with only its own entry and a free overlay.
void restoreJoinedState (SorvelAudioProcessor& processor)
{
    const auto ownId = processor.getInstanceId();

    for (int i = processor.sourceList.size(); --i >= 0;)
        if (const auto id = processor.sourceList[i]->id.toString(); id != ownId)
            processor.removeSource (id);

    processor.addSource (ownId);
    processor.connectionManager.setOverlayOwner (LinkMessages::noOwner);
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
    auto& processor = fixture->processor();
    auto& manager = processor.connectionManager;

    {
        // Fresh ends for every input, so that an input's first "NewConnection" is the hub side's
        // first, as on a new connection.
        InterPluginConnection hubSide (manager);
        InterPluginClientConnection clientSide (manager);

        for (const auto& message : splitMessages (data, size, processor.getInstanceId()))
        {
            hubSide.messageReceived (message);
            clientSide.messageReceived (message);
        }
    }

    // What the handlers relayed or sent through the real link comes back now or with a later input.
    LinkedProcessorFixture::deliverPendingCallbacks();
    fixture->checkSoundness();
    restoreJoinedState (processor);
    return 0;
}
