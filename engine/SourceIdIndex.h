#pragma once

#include "link/SourceProperties.h"

#include <unordered_map>

// The source list's entries by id, kept next to the list so that a received message finds its
// entry without walking a list of a hundred instances. The list keeps the order; this only finds.
class SourceIdIndex
{
public:
    SourceProperties* find (const juce::String& id) const
    {
        const auto found = entries.find (id);
        return found != entries.end() ? found->second : nullptr;
    }

    void add (const juce::String& id, SourceProperties& entry) { entries.emplace (id, &entry); }
    void remove (const juce::String& id) { entries.erase (id); }

private:
    struct Hash
    {
        size_t operator() (const juce::String& id) const noexcept { return (size_t) id.hashCode64(); }
    };

    std::unordered_map<juce::String, SourceProperties*, Hash> entries;
};
