#pragma once

// Counts heap allocations and mutex locks made by the calling thread while counting is on, to
// prove that a code path is safe for the audio thread.
namespace ThreadActivityCounters
{
void startCounting();
void stopCounting();
long allocations();
long mutexLocks();
} // namespace ThreadActivityCounters
