/*
 * Selects one operating-system semaphore at compile time and hides it behind Native, so that the
 * public methods merely forward to it. The count starts at zero and keeps posts made before anyone
 * waits: two early posts let two waits through.
 */
#include "engine/WakeUpSignal.h"

#if defined(_WIN32)
    #ifndef NOMINMAX
        #define NOMINMAX
    #endif
    #include <climits>
    #include <windows.h>

struct WakeUpSignal::Native
{
    HANDLE semaphore = CreateSemaphoreW (nullptr, 0, LONG_MAX, nullptr);
    ~Native() { CloseHandle (semaphore); }
    void post() noexcept { ReleaseSemaphore (semaphore, 1, nullptr); }
    void wait() noexcept { WaitForSingleObject (semaphore, INFINITE); }
};
#elif defined(__APPLE__)
    #include <dispatch/dispatch.h>

struct WakeUpSignal::Native
{
    dispatch_semaphore_t semaphore = dispatch_semaphore_create (0);
    ~Native() { dispatch_release (semaphore); }
    void post() noexcept { dispatch_semaphore_signal (semaphore); }
    void wait() noexcept { dispatch_semaphore_wait (semaphore, DISPATCH_TIME_FOREVER); }
};
#else
    #include <cerrno>
    #include <semaphore.h>

struct WakeUpSignal::Native
{
    Native() { sem_init (&semaphore, 0, 0); }
    ~Native() { sem_destroy (&semaphore); }
    void post() noexcept { sem_post (&semaphore); }

    void wait() noexcept
    {
        // A signal handler can interrupt sem_wait although nothing was posted; returning then
        // would look like a wake-up, so the wait resumes.
        while (sem_wait (&semaphore) != 0 && errno == EINTR)
        {
        }
    }

    sem_t semaphore;
};
#endif

WakeUpSignal::WakeUpSignal() : native (std::make_unique<Native>()) {}
// Defaulted here because unique_ptr can delete Native only where its type is complete.
WakeUpSignal::~WakeUpSignal() = default;

void WakeUpSignal::post() noexcept { native->post(); }
void WakeUpSignal::wait() noexcept { native->wait(); }
