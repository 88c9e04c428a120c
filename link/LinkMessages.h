#pragma once

#include "link/OverlayState.h"
#include "link/SourceProperties.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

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

// A received message split at every single space, tab, line feed or carriage return, keeping
// empty tokens; a token asked for beyond the last one reads as empty text. The tokens point into
// the payload, which must outlive them, so that reading a message makes no text it does not need.
class MessageTokens
{
public:
    // Anything that is not UTF-8 text without zero bytes gives no tokens at all.
    explicit MessageTokens (const juce::MemoryBlock& payload);

    int size() const noexcept { return numTokens; }

    // Exact comparison, letter case included.
    bool is (int index, const char* literal) const noexcept;

    juce::String operator[] (int index) const;
    bool isEmpty (int index) const noexcept { return get (index).length == 0; }

    // As juce::String::getIntValue and getDoubleValue read the token.
    int getIntValue (int index) const;
    double getDoubleValue (int index) const;

    // The first token equal to the literal without regard to case, or -1.
    int indexOfIgnoringCase (const char* literal) const;

    // Tokens first to last - 1 joined with one space between neighbours.
    juce::String join (int first, int last) const;

private:
    struct Token
    {
        int start = 0;
        int length = 0;
    };

    Token get (int index) const noexcept;
    bool equalsIgnoringCase (int index, const char* literal) const;

    const char* text = nullptr;
    int numTokens = 0;

    // Messages of this system have about a dozen tokens; only longer ones need the heap.
    static constexpr int inlineCapacity = 32;
    std::array<Token, (size_t) inlineCapacity> inlineTokens;
    std::vector<Token> moreTokens;
};

struct OverlayFields
{
    bool open = false;
    juce::Point<int> position;
    float width = 0.0f;
    float height = 0.0f;
};

OverlayFields readOverlayFields (const MessageTokens& tokens);

// The track name and colour of a "SourceProperties" message, found by their keywords.
struct TrackFields
{
    juce::String name;
    juce::String colour;
};

TrackFields readTrackFields (const MessageTokens& tokens);
} // namespace LinkMessages
