#pragma once

#include "engine/SorvelAudioProcessor.h"
#include "tests/fuzz/LinkedProcessorFixture.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the link fuzz targets share: inputs name the instance under test by a placeholder id,
// messages go to fresh ends of both kinds, and each input starts from the joined instance.
namespace LinkHandlerFeed
{
// Stands for the id of the instance under test, which is random, so that inputs can describe
// or address it.
inline constexpr char selfPlaceholder[] = "00000000000040008000000000005e1f";

void replaceSelfPlaceholder (std::vector<char>& bytes, const juce::String& selfId);

// Both message handlers of a real processor's link, the hub's side of a client's connection and
// the client's own, take every message in turn. The ends are fresh for every call, so that the
// first "NewConnection" is the hub side's first, as on a new connection.
// Then what the handlers relayed or sent through the real link comes back, the processor must
// still be sound, and it is brought back to the joined instance: inputs leave entries behind (a
// "NewConnection" for every random id), and the next input starts with only its own entry and a
// free overlay.
void deliverToBothEnds (LinkedProcessorFixture& fixture, const std::vector<juce::MemoryBlock>& messages);
} // namespace LinkHandlerFeed
