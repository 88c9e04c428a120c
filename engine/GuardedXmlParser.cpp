#include "engine/GuardedXmlParser.h"

namespace
{
// Saved state holds nothing but the XML declaration and the tree's element. Two other things
// JUCE's XML parser cannot be given: a processing instruction inside an element followed by text
// makes it loop for ever, and it expands the entities of a document type declaration by recursion.
bool holdsOnlyDeclarationAndElements (const juce::String& text)
{
    auto body = text.trimStart();

    if (body.startsWith ("<?"))
        body = body.fromFirstOccurrenceOf ("?>", false, false);

    return ! body.contains ("<?") && ! body.contains ("<!DOCTYPE");
}

// JUCE's reader steps past the end of text inside a malformed character reference, and reads an
// unknown entity's name as more XML. What this processor writes holds only the five named
// references and numeric ones, each closed by ';'.
bool referencesAreWellFormed (const juce::String& xml)
{
    static const char* const named[] = { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" };

    for (int i = xml.indexOfChar ('&'); i >= 0; i = xml.indexOfChar (i + 1, '&'))
    {
        const auto reference = xml.substring (i, i + 16);
        bool wellFormed = false;

        for (auto* name : named)
            wellFormed = wellFormed || reference.startsWithIgnoreCase (name);

        if (! wellFormed && reference.startsWith ("&#"))
        {
            const bool hex = reference[2] == 'x' || reference[2] == 'X';
            const int digitsStart = hex ? 3 : 2;
            int end = digitsStart;

            while (hex ? juce::CharacterFunctions::getHexDigitValue (reference[end]) >= 0
                       : juce::CharacterFunctions::isDigit (reference[end]))
                ++end;

            wellFormed = end > digitsStart && reference[end] == ';';
        }

        if (! wellFormed)
            return false;
    }

    return true;
}

// UTF-8 as the standard defines it: every character in its shortest form, no surrogate halves,
// nothing above U+10FFFF. JUCE's own check lets longer forms through; its strings decode them,
// and the XML writer then writes the name or text back one byte shorter on every save.
bool isStrictUtf8 (const char* text, int numBytes)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    int i = 0;

    while (i < numBytes)
    {
        const auto lead = bytes[i];
        int continuationBytes = 0;
        unsigned char lowest = 0x80, highest = 0xbf; // limits of the byte after the lead

        if (lead < 0x80)
            continuationBytes = 0;
        else if (lead >= 0xc2 && lead <= 0xdf)
            continuationBytes = 1;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            continuationBytes = 2;
            lowest = lead == 0xe0 ? 0xa0 : 0x80;
            highest = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            continuationBytes = 3;
            lowest = lead == 0xf0 ? 0x90 : 0x80;
            highest = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (numBytes - i - 1 < continuationBytes)
            return false;

        for (int k = 1; k <= continuationBytes; ++k)
        {
            const auto byte = bytes[i + k];
            const auto low = k == 1 ? lowest : (unsigned char) 0x80;
            const auto high = k == 1 ? highest : (unsigned char) 0xbf;

            if (byte < low || byte > high)
                return false;
        }

        i += continuationBytes + 1;
    }

    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> parseGuardedXml (const char* utf8, int numBytes)
{
    if (! isStrictUtf8 (utf8, numBytes))
        return {};

    const auto xml = juce::String::fromUTF8 (utf8, numBytes);
    return holdsOnlyDeclarationAndElements (xml) && referencesAreWellFormed (xml) ? juce::parseXML (xml) : nullptr;
}
