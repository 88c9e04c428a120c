#pragma once

#include <juce_events/juce_events.h>

#include <optional>

// Hosts build, destroy, save, restore and describe the instance on threads of their own while
// the message thread runs link callbacks and value notifications. Holding the message manager's
// lock for such a call makes the two take turns; on the message thread itself it costs nothing.
class ScopedMessageThreadAccess
{
public:
    ScopedMessageThreadAccess()
    {
        if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
            lock.emplace();
    }

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE (ScopedMessageThreadAccess)
};
