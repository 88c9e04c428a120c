/*
 * Brings up one processor as the hub of its own link, then lets a fuzz target drain the message
 * queue and test what an input left behind. Trouble during set-up exits with code 1, while a
 * broken rule aborts, so the two cannot be confused.
 */
#include "tests/fuzz/LinkedProcessorFixture.h"

#include "engine/ParameterIds.h"
#include "tests/support/LinkedInstanceTools.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
[[noreturn]] void fail (const char* reason)
{
    std::fprintf (stderr, "%s\n", reason);
    std::exit (1);
}

[[noreturn]] void unsound (const char* what)
{
    std::fprintf (stderr, "After this input: %s\n", what);
    std::abort();
}
} // namespace

LinkedProcessorFixture::LinkedProcessorFixture()
{
    using namespace LinkedInstanceTools;

    // Probed before the processor exists, because its own hub would otherwise be what holds the
    // port.
    if (! isLinkPortFree())
        fail ("Port 2037 on 127.0.0.1 is held by another program; the fuzz run needs it to itself.");

    instance = std::make_unique<SorvelAudioProcessor>();

    // Being the hub is not enough: the instance must also have its own list entry, or the first
    // input would meet a half-joined processor.
    if (! pumpUntil (
            [this] {
                return instance->connectionManager.isHub()
                       && entryFor (*instance, instance->getInstanceId()) != nullptr;
            }))
        fail ("The processor did not become the hub of its own link within 5 s.");
}

// The processor goes first, while juceInitialiser still keeps JUCE running.
LinkedProcessorFixture::~LinkedProcessorFixture() { instance.reset(); }

void LinkedProcessorFixture::deliverPendingCallbacks()
{
    // With a message of its own in the queue, the loop finds work at once and so returns after
    // one pass over everything queued, instead of sleeping for the next event.
    juce::MessageManager::callAsync ([] {});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (0);
}

void LinkedProcessorFixture::checkSoundness()
{
    auto& processor = *instance;

    if ((int) processor.sourceCount.getValue() != processor.sourceList.size())
        unsound ("the source count differs from the number of entries in the source list");

    juce::StringArray ids;

    for (auto* entry : processor.sourceList)
        if (! ids.addIfNotAlreadyThere (entry->id.toString()))
            unsound ("an id is listed twice");

    for (auto* id : ParameterIds::all)
    {
        const auto range = processor.parameters.getParameterRange (id);
        const float degrees = processor.getParameterValue (id);

        // NaN compares false with both bounds, so the range test alone would let it pass.
        if (! std::isfinite (degrees) || degrees < range.start || degrees > range.end)
            unsound ("a parameter left its range");
    }

    if (! processor.connectionManager.isHub() || ! processor.connectionManager.isClientConnected())
        unsound ("the link went down");
}
