#pragma once

#include "engine/SorvelAudioProcessor.h"
#include "tests/support/ParameterTools.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Small tools for the programs that drive real instances on the link from outside the test
// suites: the fuzz targets and their corpus recorder, the ThreadSanitizer exercise and the link
// benchmarks.
namespace LinkedInstanceTools
{
// True when nothing listens on the link's port, so that this program can have it.
inline bool isLinkPortFree()
{
    juce::StreamingSocket probe;
    return probe.createListener (InterPluginManager::port, InterPluginManager::address);
}

// Runs the message loop until the condition holds or the time runs out.
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    }

    return true;
}

// A host call made on a thread of the host's own, while this thread, the message thread, goes on
// delivering callbacks (the processor's host calls wait for it to let go). False when the call
// had not returned in time.
inline bool onHostThread (const std::function<void()>& call, int timeoutMilliseconds = 60000)
{
    std::atomic<bool> returned { false };
    std::thread host (
        [&]
        {
            call();
            returned = true;
        });

    const bool inTime = pumpUntil ([&] { return returned.load(); }, timeoutMilliseconds);
    host.join();
    return inTime;
}

// The first entry of the processor's source list with the given id, or null.
inline SourceProperties* entryFor (const SorvelAudioProcessor& processor, const juce::String& id)
{
    for (auto* entry : processor.sourceList)
        if (entry->id.toString() == id)
            return entry;

    return nullptr;
}

using Instances = std::vector<std::unique_ptr<SorvelAudioProcessor>>;

// Every instance lists every instance, and nothing else.
inline bool everyListHoldsExactly (const Instances& instances)
{
    for (auto& instance : instances)
    {
        if (instance->sourceList.size() != (int) instances.size())
            return false;

        for (auto& other : instances)
            if (entryFor (*instance, other->getInstanceId()) == nullptr)
                return false;
    }

    return true;
}

using ParameterTools::setDegrees;
} // namespace LinkedInstanceTools
