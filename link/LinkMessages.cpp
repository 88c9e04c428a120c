#include "link/LinkMessages.h"

#include <algorithm>
#include <cstring>
#include <string>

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

MessageTokens::MessageTokens (const juce::MemoryBlock& payload)
{
    const auto* data = static_cast<const char*> (payload.getData());
    const auto size = (int) payload.getSize();

    // Every message this system writes is UTF-8 text without zero bytes. Anything else is not a
    // message, and JUCE's UTF-8 decoding would read past the end of a truncated sequence.
    if (size == 0 || std::memchr (data, 0, (size_t) size) != nullptr
        || ! juce::CharPointer_UTF8::isValidString (data, size))
        return;

    text = data;
    int start = 0;

    const auto addToken = [this] (Token token)
    {
        if (numTokens < inlineCapacity)
            inlineTokens[(size_t) numTokens] = token;
        else
            moreTokens.push_back (token);

        ++numTokens;
    };

    // The break characters are ASCII, so they never occur inside a multi-byte sequence.
    for (int i = 0; i < size; ++i)
    {
        const auto c = data[i];

        if (c == ' ' || c == '\n' || c == '\r' || c == '\t')
        {
            addToken ({ start, i - start });
            start = i + 1;
        }
    }

    addToken ({ start, size - start });
}

MessageTokens::Token MessageTokens::get (int index) const noexcept
{
    if (index < 0 || index >= numTokens)
        return {};

    return index < inlineCapacity ? inlineTokens[(size_t) index] : moreTokens[(size_t) (index - inlineCapacity)];
}

bool MessageTokens::is (int index, const char* literal) const noexcept
{
    const auto token = get (index);
    const auto length = std::strlen (literal);
    return index < numTokens && (size_t) token.length == length
           && std::memcmp (text + token.start, literal, length) == 0;
}

juce::String MessageTokens::operator[] (int index) const
{
    const auto token = get (index);

    if (token.length == 0)
        return {};

    return juce::String::fromUTF8 (text + token.start, token.length);
}

namespace
{
// JUCE's number readers skip leading white space, so they must see the token alone: a copy
// ended by a zero, on the stack for any token a number can be written in.
template <typename Read>
auto readNumber (const char* start, int length, Read read)
{
    char buffer[64];

    if (length < (int) sizeof (buffer))
    {
        if (length > 0)
            std::memcpy (buffer, start, (size_t) length);

        buffer[length] = 0;
        return read (juce::CharPointer_UTF8 (buffer));
    }

    const auto copy = juce::String::fromUTF8 (start, length);
    return read (copy.getCharPointer());
}
} // namespace

int MessageTokens::getIntValue (int index) const
{
    const auto token = get (index);
    return readNumber (text + token.start, token.length, [] (juce::CharPointer_UTF8 t) { return t.getIntValue32(); });
}

double MessageTokens::getDoubleValue (int index) const
{
    const auto token = get (index);
    return readNumber (text + token.start, token.length, [] (juce::CharPointer_UTF8 t) { return t.getDoubleValue(); });
}

bool MessageTokens::equalsIgnoringCase (int index, const char* literal) const
{
    const auto token = get (index);
    const auto* start = text + token.start;

    // Only text outside ASCII can have a length in bytes of its own and still match; it is rare
    // enough to be compared the long way.
    if (std::any_of (start, start + token.length, [] (char c) { return (c & 0x80) != 0; }))
        return (*this)[index].equalsIgnoreCase (literal);

    const auto length = (int) std::strlen (literal);
    return token.length == length
           && juce::CharPointer_UTF8 (start).compareIgnoreCaseUpTo (juce::CharPointer_UTF8 (literal), length) == 0;
}

int MessageTokens::indexOfIgnoringCase (const char* literal) const
{
    for (int i = 0; i < numTokens; ++i)
        if (equalsIgnoringCase (i, literal))
            return i;

    return -1;
}

juce::String MessageTokens::join (int first, int last) const
{
    last = std::min (last, numTokens);

    if (first >= last)
        return {};

    const auto* from = text + get (first).start;
    const auto lastToken = get (last - 1);
    const auto* to = text + lastToken.start + lastToken.length;
    const auto isOtherBreak = [] (char c) { return c == '\n' || c == '\r' || c == '\t'; };

    // Neighbouring tokens are one break character apart in the text: the run between them with
    // each break character read as a space is the joined text.
    if (std::none_of (from, to, isOtherBreak))
        return juce::String::fromUTF8 (from, (int) (to - from));

    std::string joined (from, to);
    std::replace_if (joined.begin(), joined.end(), isOtherBreak, ' ');
    return juce::String::fromUTF8 (joined.data(), (int) joined.size());
}

OverlayFields readOverlayFields (const MessageTokens& tokens)
{
    OverlayFields fields;
    fields.open = tokens.getIntValue (2) != 0;
    fields.position = { tokens.getIntValue (3), tokens.getIntValue (4) };
    fields.width = (float) tokens.getDoubleValue (5);
    fields.height = (float) tokens.getDoubleValue (6);
    return fields;
}

TrackFields readTrackFields (const MessageTokens& tokens)
{
    const int colourIndex = tokens.indexOfIgnoringCase (trackColour);
    const int nameIndex = tokens.indexOfIgnoringCase (trackName);

    TrackFields fields;

    // Without its keyword a field stays empty rather than picking up neighbouring tokens;
    // without a colour keyword the name runs to the end of the message.
    if (nameIndex >= 0)
        fields.name = tokens.join (nameIndex + 1, colourIndex >= 0 ? colourIndex : tokens.size());

    if (colourIndex >= 0)
        fields.colour = tokens[colourIndex + 1];

    return fields;
}
} // namespace LinkMessages
