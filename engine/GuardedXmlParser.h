#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// JUCE's XML parser, handed only text it reads safely and exactly: UTF-8 in its strict form,
// nothing but a declaration and elements, and only well-formed character references. Other text
// counts as text that does not parse (nullptr), as the restore must treat a blob it cannot trust.
std::unique_ptr<juce::XmlElement> parseGuardedXml (const char* utf8, int numBytes);
