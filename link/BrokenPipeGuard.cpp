/*
 * Changes the process-wide handling of SIGPIPE at most once, and does nothing on Windows.
 */
#include "link/BrokenPipeGuard.h"

#include <csignal>
#include <mutex>

void ignoreBrokenPipeSignals()
{
#if ! defined(_WIN32)
    static std::once_flag once;
    std::call_once (once,
                    []
                    {
                        struct sigaction current
                        {
                        };

                        // A null new action only queries, so looking changes nothing.
                        if (sigaction (SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
                            std::signal (SIGPIPE, SIG_IGN);
                    });
#endif
}
