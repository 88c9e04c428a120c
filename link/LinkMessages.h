#pragma once

#include "engine/OverlayState.h"
#include "engine/SourceProperties.h"

#include <juce_graphics/juce_graphics.h>

// The texts the instances exchange: a keyword, then fields, each after exactly one space.
namespace LinkMessages
{
inline constexpr const char* newConnection = "NewConnection";
inline constexpr const char* removeInstance = "RemoveInstance";
inline constexpr const char* sourceProperties = "SourceProperties";
inline constexpr const char* overlayOwner = "OverlayOwner";
inline constexpr const char* overlay = "Overlay";
inline constexpr const char* trackName = "TrackName";
inline constexpr const char* trackColour = "TrackColour";
inline constexpr const char* noOwner = "none";

juce::MemoryBlock makeNewConnection (const juce::String& id);
juce::MemoryBlock makeRemoveInstance (const juce::String& id);
juce::MemoryBlock makeSourceProperties (const juce::String& senderId, const SourceProperties& source);
juce::MemoryBlock makeOverlayOwner (const juce::String& ownerText);
juce::MemoryBlock makeOverlay (const juce::String& senderId, const OverlayState& state);

// Splits at every single space, tab, line feed or carriage return, keeping empty tokens;
// a token asked for beyond the last one reads as empty text.
juce::StringArray tokenise (const juce::MemoryBlock& payload);

struct OverlayFields
{
    bool open = false;
    juce::Point<int> position;
    float width = 0.0f;
    float height = 0.0f;
};

OverlayFields readOverlayFields (const juce::StringArray& tokens);

// The track name and colour of a "SourceProperties" message, found by their keywords.
struct TrackFields
{
    juce::String name;
    juce::String colour;
};

TrackFields readTrackFields (const juce::StringArray& tokens);
} // namespace LinkMessages
