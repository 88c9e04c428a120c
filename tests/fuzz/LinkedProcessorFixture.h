#pragma once

#include "engine/SorvelAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <memory>

// What every fuzz target of the processor starts from: JUCE running with this thread as its
// message thread, and one processor that is the hub of its own link on the link's port, with its
// own client connected and its own entry in its source list, as an instance is once it has joined.
class LinkedProcessorFixture
{
public:
    // Ends the run with exit code 1 and the reason on stderr when the link cannot form there.
    LinkedProcessorFixture();
    ~LinkedProcessorFixture();

    SorvelAudioProcessor& processor() noexcept { return *instance; }

    // Delivers every callback already queued for the message thread, without waiting for more.
    static void deliverPendingCallbacks();

    // Aborts, so that libFuzzer keeps the input, unless the processor is still sound: its source
    // count matches its list, no id is listed twice, its parameters are finite and in range, and
    // its link is still up.
    void checkSoundness();

private:
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<SorvelAudioProcessor> instance;

    JUCE_DECLARE_NON_COPYABLE (LinkedProcessorFixture)
};
