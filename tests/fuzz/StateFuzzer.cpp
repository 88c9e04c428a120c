// Feeds arbitrary bytes to a real processor's setStateInformation, as a host does with the state
// it kept in a project, which may be damaged or written by another version. The seed corpus is
// state that getStateInformation wrote, and the same damaged in each way the restore absorbs. The
// restore also sends its "Overlay" and "SourceProperties" messages through the processor's real
// link.
//
// After every input, besides the fixture's soundness, the state must be sound: the overlay's five
// values in the tree are the processor's own, and what the processor saves now it restores to the
// same state again. Then the instance is restored to the state it had at the start, so that every
// input meets the same instance.

#include "engine/StateProperties.h"
#include "tests/fuzz/LinkedProcessorFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace
{
LinkedProcessorFixture* fixture = nullptr;
juce::MemoryBlock startingState;

[[noreturn]] void unsound (const char* what)
{
    std::fprintf (stderr, "After this input: %s\n", what);
    std::abort();
}

juce::MemoryBlock saved (SorvelAudioProcessor& processor)
{
    juce::MemoryBlock blob;
    processor.getStateInformation (blob);
    return blob;
}

void restore (SorvelAudioProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
}

void checkStateSoundness (SorvelAudioProcessor& processor)
{
    const auto& state = processor.parameters.state;
    const auto& overlay = processor.overlayState;
    const std::pair<const char*, const juce::Value*> overlayValues[] = {
        { StateProperties::overlayScreenPosX, &overlay.screenX },
        { StateProperties::overlayScreenPosY, &overlay.screenY },
        { StateProperties::overlayWidth, &overlay.width },
        { StateProperties::overlayHeight, &overlay.height },
        { StateProperties::overlayOpen, &overlay.open },
    };

    for (const auto& [name, value] : overlayValues)
        if (state.getProperty (name) != value->getValue())
            unsound ("an overlay value in the state tree differs from the processor's");

    // One restore brings any accepted input into the form that saving writes; from then on a save
    // and a restore must keep the state exactly.
    const auto first = saved (processor);
    restore (processor, first);
    const auto second = saved (processor);
    restore (processor, second);

    if (saved (processor) != second)
        unsound ("restoring what the processor saved changed its state");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    static LinkedProcessorFixture linkedProcessor;
    fixture = &linkedProcessor;
    startingState = saved (fixture->processor());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    // Hosts pass the size as an int; no saved state comes near that limit.
    if (size > (size_t) 0x7fffffff)
        return 0;

    auto& processor = fixture->processor();
    processor.setStateInformation (data, (int) size);
    LinkedProcessorFixture::deliverPendingCallbacks();
    fixture->checkSoundness();
    checkStateSoundness (processor);

    restore (processor, startingState);
    LinkedProcessorFixture::deliverPendingCallbacks();
    return 0;
}
