// Saving and restoring the state tree that the host keeps with its project, and with it the
// overlay's geometry and the marker colour.

#include "engine/MessageThreadAccess.h"
#include "engine/SorvelAudioProcessor.h"
#include "engine/StateProperties.h"
#include "link/PixelTruncation.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <memory>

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

// The XML of a blob that copyXmlToBinary wrote, read as getXmlFromBinary reads it, except that
// text which JUCE's parser would mishandle counts as text that does not parse: text that is not
// valid UTF-8, over whose end the parser steps, and text with more than saved state holds.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != juce::ByteOrder::littleEndianInt ("VC2!"))
        return {};

    const auto length = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return {};

    // Text ends at its first zero byte, as the string made of it would.
    const auto* text = static_cast<const char*> (data) + 8;
    const auto* end = std::find (text, text + juce::jmin (sizeInBytes - 8, (int) length), '\0');
    const auto textBytes = (int) (end - text);

    if (textBytes == 0 || ! isStrictUtf8 (text, textBytes))
        return {};

    const auto xml = juce::String::fromUTF8 (text, textBytes);
    return holdsOnlyDeclarationAndElements (xml) && referencesAreWellFormed (xml) ? juce::parseXML (xml) : nullptr;
}

bool hasAnyAttribute (const juce::XmlElement& element, std::initializer_list<const char*> names)
{
    for (auto* name : names)
        if (element.hasAttribute (name))
            return true;

    return false;
}

// JUCE's number reader takes "nan" for a number, and a parameter restored from it would make the
// audio path write NaN. Such a stored value counts as missing, so that the parameter takes its
// default as it does when the blob lacks the value. Every child is looked at, since the parameter
// tree binds a child to its parameter by id alone.
juce::ValueTree withoutNaNParameterValues (juce::ValueTree tree)
{
    static const juce::Identifier storedValue ("value");

    for (auto child : tree)
        while (child.hasProperty (storedValue) && std::isnan ((double) child.getProperty (storedValue)))
            child.removeProperty (storedValue, nullptr);

    return tree;
}
} // namespace

void SorvelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const ScopedMessageThreadAccess messageThreadAccess;

    // The live tree takes the parameters' values only on the parameter tree's timer, so a value
    // changed just now may not be in it yet; the copy is brought up to date first and writes the
    // same XML.
    if (const auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void SorvelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const ScopedMessageThreadAccess messageThreadAccess;

    const auto root = readStateXml (data, sizeInBytes);

    if (root == nullptr)
        return;

    // Letter case is ignored, and the restored tree keeps the stored tag's case as its type.
    // (hasTagName would compare the same way, but asserts on exactly the case accepted here.)
    if (root->getTagName().equalsIgnoreCase (parameters.state.getType().toString()))
        parameters.replaceState (withoutNaNParameterValues (juce::ValueTree::fromXml (*root)));

    const auto& state = parameters.state;
    const bool geometryStored = hasAnyAttribute (*root,
                                                 { StateProperties::overlayScreenPosX,
                                                   StateProperties::overlayScreenPosY,
                                                   StateProperties::overlayWidth,
                                                   StateProperties::overlayHeight });

    const int x = geometryStored ? (int) state.getProperty (StateProperties::overlayScreenPosX)
                                 : (int) overlayState.screenX.getValue();
    const int y = geometryStored ? (int) state.getProperty (StateProperties::overlayScreenPosY)
                                 : (int) overlayState.screenY.getValue();
    const auto w = (float) (double) (geometryStored ? state.getProperty (StateProperties::overlayWidth)
                                                    : overlayState.width.getValue());
    const auto h = (float) (double) (geometryStored ? state.getProperty (StateProperties::overlayHeight)
                                                    : overlayState.height.getValue());
    const bool open =
        geometryStored ? (bool) state.getProperty (StateProperties::overlayOpen) : (bool) overlayState.open.getValue();

    setOverlayPosition ({ x, y }, false);
    setOverlaySize (truncateToPixels (w), truncateToPixels (h), false);
    setOverlayOpen (open, true);

    if (root->hasAttribute (StateProperties::customOverlayColour)
        && root->hasAttribute (StateProperties::hasCustomColour) && hasCustomMarkerColour())
    {
        setMarkerColour (getMarkerColour());
    }

    parameters.state.setProperty (StateProperties::isFirstLoad, false, nullptr);
}
