// Reading a received message in place must give what JUCE's own splitting and number readers give
// for the whole text: the tokens at every position (and beyond the last), their numbers, the
// keyword search without regard to case and the joined track name. Checked for a table of awkward
// texts and for every message of the link fuzzer's seed corpus.

#include "link/LinkMessages.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using LinkMessages::MessageTokens;

// Decides whether any tokens are expected at all: an empty payload, one with a zero byte or one
// that is not valid UTF-8 must read as no tokens. The size is tested first, so memchr never
// searches an empty block.
bool isReadableText (const juce::MemoryBlock& payload)
{
    const auto* data = static_cast<const char*> (payload.getData());
    return payload.getSize() > 0 && std::memchr (data, 0, payload.getSize()) == nullptr
           && juce::CharPointer_UTF8::isValidString (data, (int) payload.getSize());
}

juce::String joinedByJuce (const juce::StringArray& tokens, int first, int last)
{
    juce::String joined;

    for (int i = first; i < last; ++i)
        joined << (i > first ? " " : "") << tokens[i];

    return joined;
}

// NaN compares unequal to itself, so two NaN results, as a "nan" token can give, need a case of
// their own.
bool sameNumber (double a, double b) { return a == b || (std::isnan (a) && std::isnan (b)); }

// Builds the expected tokens with JUCE and compares each way of reading them. An unreadable
// payload leaves expected empty, so the same checks then require zero tokens and empty results. A
// wrong token count ends this call only, and the calling test goes on with its next text.
void expectReadAsJuceReadsTheText (const juce::MemoryBlock& payload)
{
    const MessageTokens tokens (payload);
    juce::StringArray expected;

    // Adjacent separators give empty tokens, so "My  Track" becomes "My", "" and "Track", and
    // positions count the empty one.
    if (isReadableText (payload))
        expected.addTokens (payload.toString(), " \n\r\t", "");

    ASSERT_EQ (tokens.size(), expected.size());

    // Runs two positions past the last token, where StringArray gives an empty string.
    for (int i = 0; i <= expected.size() + 1; ++i)
    {
        SCOPED_TRACE ("token " + juce::String (i));
        EXPECT_EQ (tokens[i], expected[i]);
        EXPECT_EQ (tokens.isEmpty (i), expected[i].isEmpty());
        // Past the end the text compared is empty, yet is() must still return false: a missing
        // token differs from an empty one.
        EXPECT_EQ (tokens.is (i, expected[i].toRawUTF8()), i < expected.size());
        EXPECT_EQ (tokens.getIntValue (i), expected[i].getIntValue());
        EXPECT_TRUE (sameNumber (tokens.getDoubleValue (i), expected[i].getDoubleValue()));
    }

    // The first match must agree when a keyword occurs more than once, and so must the result when
    // it is absent.
    for (const auto* keyword : { LinkMessages::trackName, LinkMessages::trackColour })
        EXPECT_EQ (tokens.indexOfIgnoringCase (keyword), expected.indexOf (keyword, true)) << keyword;

    // Covers each range, including first == last, which joins to an empty string.
    for (int first = 0; first <= expected.size(); ++first)
        for (int last = first; last <= expected.size(); ++last)
            EXPECT_EQ (tokens.join (first, last), joinedByJuce (expected, first, last)) << first << " to " << last;
}

// Passing the size keeps bytes after an embedded zero, which a plain C string would lose.
juce::MemoryBlock payloadOf (const std::string& text) { return { text.data(), text.size() }; }

juce::String manyWords (int count)
{
    juce::StringArray words;

    for (int i = 0; i < count; ++i)
        words.add ("w" + juce::String (i));

    return words.joinIntoString (" ");
}

TEST (MessageReading, GivesWhatJuceGivesForAwkwardTexts)
{
    // Beyond odd spacing, the rows try signs, exponents and digit runs of 70 and 80 characters,
    // keywords in other cases or in reverse order, non-ASCII text, and payloads that must give no
    // tokens. The explicit length 17 keeps the zero byte and the "b" after it in the string.
    const std::vector<std::string> texts = {
        "SourceProperties a b 1.5 -2 3 TrackName My  Track\tX\r\nY TrackColour ff00ff00",
        "SourceProperties a b    TrackName  TrackColour ",
        "",
        " leading",
        "trailing ",
        "  ",
        "Overlay id 2 +12abc -0x10 500.9 1e3",
        "Overlay id word  \v12 \f-3.5e2 - +",
        "SourceProperties a b nan inf -inf TrackName trackcolour x TRACKCOLOUR y",
        "SourceProperties a b 1 2 3 TrackColour c TrackName after",
        "SourceProperties a b 1 2 3 TrackName Grüße ſ TRACKNAME \xc5\xbftrack TrackColour ff",
        "Overlay id 1 " + std::string (70, '1') + ".5 " + std::string (80, '9'),
        "NewConnection \xe2\x80\x83id",
        ("SourceProperties a b 1 2 3 TrackName " + manyWords (40) + " TrackColour c").toStdString(),
        std::string ("NewConnection a\0b", 17),
        "NewConnection \xc3",
        "NewConnection \xff\xfe",
    };

    for (const auto& text : texts)
    {
        SCOPED_TRACE (juce::String::fromUTF8 (text.data(), (int) text.size()));
        expectReadAsJuceReadsTheText (payloadOf (text));
    }
}

TEST (MessageReading, GivesWhatJuceGivesForEveryRecordedMessage)
{
    const auto corpus = juce::File (HALVANE_LINK_CORPUS_DIR);
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    // Without this, an empty or absent directory would pass with nothing compared.
    ASSERT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (file.loadFileAsData (bytes));
        const auto* data = static_cast<const char*> (bytes.getData());
        const auto* end = data + bytes.getSize();

        // The fuzzer's inputs hold several messages, separated by the byte 0xff.
        for (const auto* start = data;;)
        {
            // The byte 0xff never occurs in valid UTF-8, so a split here cannot cut a character in
            // two. With no separator left, stop equals end and the rest is the last message; a
            // file that ends in 0xff therefore also yields an empty one.
            const auto* stop = std::find (start, end, '\xff');
            SCOPED_TRACE (file.getFileName());
            expectReadAsJuceReadsTheText (juce::MemoryBlock (start, (size_t) (stop - start)));

            if (stop == end)
                break;

            start = stop + 1;
        }
    }
}
} // namespace
