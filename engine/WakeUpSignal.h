#pragma once

#include <memory>

// A counting semaphore on the operating system's own primitive. Posting takes no lock and
// allocates nothing (at most one kernel call to wake a sleeping waiter), so the audio thread may
// post; waiting blocks the calling thread without any periodic wake-up.
class WakeUpSignal
{
public:
    WakeUpSignal();
    ~WakeUpSignal();

    void post() noexcept;
    void wait() noexcept;

private:
    struct Native;
    std::unique_ptr<Native> native;

    WakeUpSignal (const WakeUpSignal&) = delete;
    WakeUpSignal& operator= (const WakeUpSignal&) = delete;
};
