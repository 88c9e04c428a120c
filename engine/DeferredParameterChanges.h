#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <functional>

// Parameter changes that arrive on a thread which may not touch the link (the audio thread
// during automation) are only flagged here; the message thread picks them up on its next tick
// and publishes the latest values once, however many changes came in between.
class DeferredParameterChanges : private juce::Timer
{
public:
    using Publisher = std::function<void (uint32_t changedParameterMask)>;

    explicit DeferredParameterChanges (Publisher publisherToUse) : publisher (std::move (publisherToUse)) {}

    ~DeferredParameterChanges() override { stop(); }

    void start() { startTimer (tickMilliseconds); }
    void stop() { stopTimer(); }

    // Lock-free and allocation-free: safe on the audio thread.
    void markChanged (int parameterIndex) noexcept
    {
        pending.fetch_or (uint32_t (1) << parameterIndex, std::memory_order_release);
    }

    static constexpr int tickMilliseconds = 20;

private:
    void timerCallback() override
    {
        if (const auto changed = pending.exchange (0, std::memory_order_acquire); changed != 0)
            publisher (changed);
    }

    Publisher publisher;
    std::atomic<uint32_t> pending { 0 };

    JUCE_DECLARE_NON_COPYABLE (DeferredParameterChanges)
};
