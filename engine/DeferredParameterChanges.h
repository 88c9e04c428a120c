#pragma once

#include "engine/WakeUpSignal.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>

// Parameter changes that arrive on a thread which may not touch the link (the audio thread
// during automation) are only flagged here; the message thread then publishes the latest values
// on a 20 ms tick, once a tick however many changes came in between.
//
// The tick runs only while changes come in: it stops itself when it finds nothing flagged, and
// the first change after that wakes it again. Starting a timer takes JUCE's timer lock and
// posting a message takes its queue's lock, so the audio thread does neither: it posts a
// semaphore, which a thread of this object sleeps on and which starts the tick. That post
// happens once per start of automation (every later change finds the tick running), takes no
// lock and allocates nothing. An instance whose parameters stand still therefore does no
// periodic work at all: the tick is stopped and the wake-up thread is blocked.
class DeferredParameterChanges : private juce::Timer, private juce::Thread
{
public:
    using Publisher = std::function<void (uint32_t changedParameterMask)>;

    explicit DeferredParameterChanges (Publisher publisherToUse) :
        juce::Thread ("Halvane parameter publication"), publisher (std::move (publisherToUse))
    {
    }

    ~DeferredParameterChanges() override { stop(); }

    void start() { startThread(); }

    // Message thread, or with its lock held; nothing is published after it returns.
    void stop()
    {
        signalThreadShouldExit();
        wakeUp.post();
        stopThread (-1);
        stopTimer();
    }

    // Lock-free and allocation-free: safe on the audio thread.
    void markChanged (int parameterIndex) noexcept
    {
        pending.fetch_or (uint32_t (1) << parameterIndex);

        // Sequentially consistent with the tick's "ticking = false, then look at pending": either
        // this sees the tick stopped and wakes it, or the tick sees this change and goes on.
        if (! ticking.load() && ! ticking.exchange (true))
            wakeUp.post();
    }

    static constexpr int tickMilliseconds = 20;

private:
    void run() override
    {
        for (;;)
        {
            wakeUp.wait();

            if (threadShouldExit())
                return;

            startTimer (tickMilliseconds);
        }
    }

    void timerCallback() override
    {
        if (const auto changed = pending.exchange (0); changed != 0)
        {
            publisher (changed);
            return;
        }

        stopTimer();
        ticking = false;

        // A change flagged since the exchange above saw the tick still running and woke
        // nothing; it must not wait for the next one.
        if (pending.load() != 0 && ! ticking.exchange (true))
            startTimer (tickMilliseconds);
    }

    Publisher publisher;
    WakeUpSignal wakeUp;
    std::atomic<uint32_t> pending { 0 };
    std::atomic<bool> ticking { false };

    JUCE_DECLARE_NON_COPYABLE (DeferredParameterChanges)
};
