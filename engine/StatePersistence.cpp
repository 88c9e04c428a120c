// Saving and restoring the state tree that the host keeps with its project, and with it the
// overlay's geometry and the marker colour.

#include "engine/GuardedXmlParser.h"
#include "engine/MessageThreadAccess.h"
#include "engine/SorvelAudioProcessor.h"
#include "engine/StateProperties.h"
#include "link/PixelTruncation.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <memory>

namespace
{
// The XML of a blob that copyXmlToBinary wrote, read as getXmlFromBinary reads it, except that
// text which JUCE's parser would mishandle counts as text that does not parse (parseGuardedXml).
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

    return textBytes > 0 ? parseGuardedXml (text, textBytes) : nullptr;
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

    // All five values come from one source: the restored tree when the blob stored the geometry,
    // otherwise the overlay as it stands. A property the tree lacks reads as 0, or false.
    const auto overlayValue = [&] (const char* property, const juce::Value& current) -> juce::var
    { return geometryStored ? state.getProperty (property) : current.getValue(); };

    const int x = (int) overlayValue (StateProperties::overlayScreenPosX, overlayState.screenX);
    const int y = (int) overlayValue (StateProperties::overlayScreenPosY, overlayState.screenY);
    const auto w = (float) (double) overlayValue (StateProperties::overlayWidth, overlayState.width);
    const auto h = (float) (double) overlayValue (StateProperties::overlayHeight, overlayState.height);
    const bool open = (bool) overlayValue (StateProperties::overlayOpen, overlayState.open);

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
