/*
 * Swaps the placeholder id in raw input for the real one, then plays the messages into a processor
 * that outlives the call, so each delivery ends by undoing what they left in its source list and
 * overlay ownership.
 */
#include "tests/fuzz/LinkHandlerFeed.h"

#include "link/InterPluginClientConnection.h"
#include "link/InterPluginConnection.h"
#include "link/LinkMessages.h"

#include <algorithm>

namespace LinkHandlerFeed
{
// Overwrites in place, so lengths framed around an id stay true. The copy is unchecked: selfId
// must supply at least 32 bytes. After "NewConnection ", a match at offset 14 resumes the search
// at 46.
void replaceSelfPlaceholder (std::vector<char>& bytes, const juce::String& selfId)
{
    constexpr size_t idLength = sizeof (selfPlaceholder) - 1;
    const auto* self = selfId.toRawUTF8();

    for (auto at = bytes.begin();
         (at = std::search (at, bytes.end(), selfPlaceholder, selfPlaceholder + idLength)) != bytes.end();
         at += idLength)
        std::copy (self, self + idLength, at);
}

namespace
{
void restoreJoinedState (SorvelAudioProcessor& processor)
{
    const auto ownId = processor.getInstanceId();

    // Counts down so that a removal doesn't shift the entries still to be visited.
    for (int i = processor.sourceList.size(); --i >= 0;)
        if (const auto id = processor.sourceList[i]->id.toString(); id != ownId)
            processor.removeSource (id);

    processor.addSource (ownId);
    processor.connectionManager.setOverlayOwner (LinkMessages::noOwner);
}
} // namespace

void deliverToBothEnds (LinkedProcessorFixture& fixture, const std::vector<juce::MemoryBlock>& messages)
{
    auto& processor = fixture.processor();

    {
        // Both ends are destroyed when this block closes, before the pending callbacks run.
        InterPluginConnection hubSide (processor.connectionManager);
        InterPluginClientConnection clientSide (processor.connectionManager);

        for (const auto& message : messages)
        {
            hubSide.messageReceived (message);
            clientSide.messageReceived (message);
        }
    }

    // Callbacks come before the restore, or their late effects would reach the next input.
    LinkedProcessorFixture::deliverPendingCallbacks();
    fixture.checkSoundness();
    restoreJoinedState (processor);
}
} // namespace LinkHandlerFeed
