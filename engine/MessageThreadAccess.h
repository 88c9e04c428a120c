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

// The first base of an object that a host destroys on a thread of its own: once holdMessageThreadUntilDestroyed() has run in
// the object's destructor, the message thread stays held off until every member and every later
// base is gone too. Members such as the parameter tree run timers on the message thread, and
// stopping a JUCE timer does not wait for a callback that is already running.
class MessageThreadAccessUntilDestroyed
{
public:
    void holdMessageThreadUntilDestroyed() { access.emplace(); }

private:
    std::optional<ScopedMessageThreadAccess> access;
};
