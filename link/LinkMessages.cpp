#include "link/LinkMessages.h"

#include <cstring>

namespace LinkMessages
{
namespace
{
class MessageText
{
public:
    MessageText& operator<< (const char* literal)
    {
        stream << literal;
        return *this;
    }

    MessageText& operator<< (const juce::String& text)
    {
        stream << text;
        return *this;
    }

    MessageText& operator<< (const juce::Value& value)
    {
        stream << value.toString();
        return *this;
    }

    juce::MemoryBlock finish() const { return stream.getMemoryBlock(); }

private:
    juce::MemoryOutputStream stream;
};
} // namespace

juce::MemoryBlock makeNewConnection (const juce::String& id)
{
    return (MessageText() << newConnection << " " << id).finish();
}

juce::MemoryBlock makeRemoveInstance (const juce::String& id)
{
    return (MessageText() << removeInstance << " " << id).finish();
}

juce::MemoryBlock makeSourceProperties (const juce::String& senderId, const SourceProperties& source)
{
    return (MessageText() << sourceProperties << " " << senderId << " " << source.id << " " << source.azimuth << " "
                          << source.elevation << " " << source.width << " " << trackName << " " << source.trackName
                          << " " << trackColour << " " << source.colour)
        .finish();
}

juce::MemoryBlock makeOverlayOwner (const juce::String& ownerText)
{
    return (MessageText() << overlayOwner << " " << ownerText).finish();
}

juce::MemoryBlock makeOverlay (const juce::String& senderId, const OverlayState& state)
{
    return (MessageText() << overlay << " " << senderId << " " << state.open << " " << state.screenX << " "
                          << state.screenY << " " << state.width << " " << state.height)
        .finish();
}

juce::StringArray tokenise (const juce::MemoryBlock& payload)
{
    juce::StringArray tokens;
    const auto* text = static_cast<const char*> (payload.getData());
    const auto size = payload.getSize();

    // Every message this system writes is UTF-8 text without zero bytes. Anything else is not a
    // message, and JUCE's UTF-8 decoding would read past the end of a truncated sequence.
    if (size == 0 || std::memchr (text, 0, size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (text, (int) size))
        return tokens;

    tokens.addTokens (payload.toString(), " \n\r\t", "");
    return tokens;
}

OverlayFields readOverlayFields (const juce::StringArray& tokens)
{
    OverlayFields fields;
    fields.open = tokens[2].getIntValue() != 0;
    fields.position = { tokens[3].getIntValue(), tokens[4].getIntValue() };
    fields.width = (float) tokens[5].getDoubleValue();
    fields.height = (float) tokens[6].getDoubleValue();
    return fields;
}

TrackFields readTrackFields (const juce::StringArray& tokens)
{
    const int colourIndex = tokens.indexOf (trackColour, true);
    const int nameIndex = tokens.indexOf (trackName, true);

    TrackFields fields;

    // Without its keyword a field stays empty rather than picking up neighbouring tokens;
    // without a colour keyword the name runs to the end of the message.
    if (nameIndex >= 0)
    {
        const int nameEnd = colourIndex >= 0 ? colourIndex : tokens.size();

        for (int i = nameIndex + 1; i < nameEnd; ++i)
            fields.name << (i > nameIndex + 1 ? " " : "") << tokens[i];
    }

    if (colourIndex >= 0)
        fields.colour = tokens[colourIndex + 1];

    return fields;
}
} // namespace LinkMessages
