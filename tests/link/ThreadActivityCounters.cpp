/*
 * Replaces the global operator new and delete and wraps pthread_mutex_lock, so that a thread
 * between startCounting and stopCounting tallies its own allocations and locks in thread-local
 * counters before the real work goes to malloc or the real lock.
 */
#include "ThreadActivityCounters.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local bool counting = false;
thread_local long allocationCount = 0;
thread_local long lockCount = 0;
} // namespace

namespace ThreadActivityCounters
{
void startCounting()
{
    allocationCount = 0;
    lockCount = 0;
    counting = true;
}

void stopCounting() { counting = false; }
long allocations() { return allocationCount; }
long mutexLocks() { return lockCount; }
} // namespace ThreadActivityCounters

void* operator new (std::size_t size)
{
    if (counting)
        ++allocationCount;

    // malloc may return null for zero bytes, which would look like exhausted memory.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}

void operator delete (void* memory) noexcept { std::free (memory); }
void operator delete (void* memory, std::size_t) noexcept { std::free (memory); }

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFunction = int (*) (pthread_mutex_t*);
    // RTLD_NEXT finds the definition after this one; calling by name would recurse.
    static const auto realLock = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));

    if (counting)
        ++lockCount;

    return realLock (mutex);
}
