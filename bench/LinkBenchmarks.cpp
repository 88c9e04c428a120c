// The instance link's figures, with every instance in this one process as in one host. All of them
// share this thread as their message thread, so each figure includes the handling at every
// instance, one after another, as well as the loopback sockets and the link's reader thread.
//
// - linkLatency: a parameter moved on one member's message thread (a slider or a gesture) until
//   another instance's source list shows it (p50_us, p99_us), and until every other list does
//   (all_p50_us, all_p99_us).
// - joinOneMore: one instance joining a settled link of N - 1, built one at a time as a user
//   inserts them, until every list holds all N entries (the time), with the frames written on
//   the link until then and until the link is quiet again.
// - joinAllAtOnce: N instances built straight after one another, as a host opening a project
//   does, until every list holds all of them.
//
// Next to each join: the message thread's busy time from the start until the link is quiet
// (msg_thread_ms), and that time per frame written (msg_us_per_frame). Every frame written is
// received once, so it is also the time per received frame, its sending included. Of it, the part
// spent in the kernel's send calls made while delivering (send_us_per_frame); the rest is the
// handling and JUCE's delivery of the frame. Those are wall-clock times, so that they include
// waiting for the processor while other threads run; msg_cpu_us_per_frame is the message thread's
// own processor time per frame.
//
// Frames are counted where the link hands them to the kernel (send), by keyword. The link binds port
// 2037, so nothing else that uses it may run meanwhile.

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "tests/support/LinkedInstanceTools.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <time.h>
#include <unordered_map>
#include <vector>

namespace juce
{
// JUCE's Linux message loop step (juce_linux_Messaging.cpp): delivers what is pending and tells
// whether there was anything; with true it returns at once when nothing is.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using LinkedInstanceTools::entryFor;
using LinkedInstanceTools::isLinkPortFree;
using Clock = std::chrono::steady_clock;

constexpr const char* keywords[] = { "NewConnection ",
                                     "RemoveInstance ",
                                     "SourceProperties ",
                                     "OverlayOwner ",
                                     "Overlay " };
constexpr size_t numKeywords = std::size (keywords);
constexpr unsigned char frameMagic[] = { 0x2c, 0x9e, 0xb4, 0xf2 };
constexpr size_t frameHeaderSize = 8;

// Follows each socket's byte stream frame by frame: one send may carry many frames, or only part
// of one, so frames are counted where their headers are, not per send.
struct SentFrames
{
    std::atomic<long> frames { 0 };
    std::atomic<long> bytes { 0 };
    std::array<std::atomic<long>, numKeywords> byKeyword {};

    void reset()
    {
        frames = 0;
        bytes = 0;

        for (auto& count : byKeyword)
            count = 0;
    }

    void note (int socket, const void* data, size_t size)
    {
        const std::lock_guard<std::mutex> lock (streamsLock);
        auto& stream = streams[socket];
        const auto* next = static_cast<const char*> (data);
        const auto* end = next + size;
        bytes += (long) size;

        while (next < end)
        {
            if (stream.headerFill < frameHeaderSize)
            {
                const auto taken = std::min<size_t> (frameHeaderSize - stream.headerFill, (size_t) (end - next));
                std::memcpy (stream.header + stream.headerFill, next, taken);
                stream.headerFill += taken;
                next += taken;

                // Not a frame of the link: this socket carries something else.
                if (stream.headerFill == frameHeaderSize
                    && std::memcmp (stream.header, frameMagic, sizeof (frameMagic)) != 0)
                {
                    stream = {};
                    return;
                }

                if (stream.headerFill == frameHeaderSize)
                {
                    const auto* length = reinterpret_cast<const unsigned char*> (stream.header + 4);
                    stream.payloadLeft = (size_t) length[0] | (size_t) length[1] << 8 | (size_t) length[2] << 16
                                         | (size_t) length[3] << 24;
                    stream.prefixFill = 0;
                    ++frames;
                }

                continue;
            }

            const auto taken = std::min<size_t> (stream.payloadLeft, (size_t) (end - next));

            if (stream.prefixFill < sizeof (stream.prefix))
            {
                const auto copied = std::min (taken, sizeof (stream.prefix) - stream.prefixFill);
                std::memcpy (stream.prefix + stream.prefixFill, next, copied);
                stream.prefixFill += copied;
            }

            next += taken;
            stream.payloadLeft -= taken;

            if (stream.payloadLeft == 0)
            {
                noteKeyword (stream.prefix, stream.prefixFill);
                stream.headerFill = 0;
            }
        }
    }

private:
    struct Stream
    {
        char header[frameHeaderSize] {};
        size_t headerFill = 0;
        size_t payloadLeft = 0;
        char prefix[24] {};
        size_t prefixFill = 0;
    };

    void noteKeyword (const char* payload, size_t payloadSize)
    {
        // "OverlayOwner " comes before "Overlay ", which is a prefix of it.
        for (size_t i = 0; i < numKeywords; ++i)
        {
            const auto length = std::strlen (keywords[i]);

            if (payloadSize >= length && std::memcmp (payload, keywords[i], length) == 0)
            {
                ++byKeyword[i];
                return;
            }
        }
    }

    // Sockets are not reused until they close, and the link closes them between frames.
    std::mutex streamsLock;
    std::unordered_map<int, Stream> streams;
};

SentFrames sent;

// The time this thread, the message thread of every instance, spent delivering callbacks, and
// the part of it spent in send calls.
Clock::duration messageThreadBusy {};
Clock::duration messageThreadSending {};
std::chrono::nanoseconds messageThreadProcessorTime {};
bool delivering = false;

std::chrono::nanoseconds threadProcessorTime()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds (now.tv_sec) + std::chrono::nanoseconds (now.tv_nsec);
}

// Delivers whatever is queued for the message thread, without sleeping when nothing is.
// JUCE's own loop sleeps a millisecond whenever its queue is empty, which would blur the
// latencies; its one-step dispatch also says whether there was anything to deliver, so that
// only the delivering counts as busy time.
void deliverPending()
{
    const auto start = Clock::now();
    const auto processorStart = threadProcessorTime();
    delivering = true;
    const bool delivered = juce::dispatchNextMessageOnSystemQueue (true);
    delivering = false;

    if (delivered)
    {
        messageThreadBusy += Clock::now() - start;
        messageThreadProcessorTime += threadProcessorTime() - processorStart;
    }
}

bool spinUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 20000)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMilliseconds);

    while (! condition())
    {
        if (Clock::now() > deadline)
            return false;

        deliverPending();
    }

    return true;
}

// Until no frame has been written for the given time.
void pumpUntilQuiet (int quietMilliseconds = 100)
{
    auto lastCount = sent.frames.load();
    auto quietSince = Clock::now();

    while (Clock::now() - quietSince < std::chrono::milliseconds (quietMilliseconds))
    {
        deliverPending();

        if (const auto count = sent.frames.load(); count != lastCount)
        {
            lastCount = count;
            quietSince = Clock::now();
        }
    }
}

class Link
{
public:
    ~Link()
    {
        // Members first and the hub last, so that nobody re-elects on the way down.
        while (! instances.empty())
            instances.pop_back();

        pumpUntilQuiet();
    }

    void add() { instances.push_back (std::make_unique<SorvelAudioProcessor>()); }
    SorvelAudioProcessor& operator[] (size_t index) { return *instances[index]; }
    size_t size() const { return instances.size(); }

    // Every list has as many entries as there are instances; addSource never lists an id twice.
    bool everyListIsComplete() const
    {
        for (auto& instance : instances)
            if ((size_t) instance->sourceList.size() != instances.size())
                return false;

        return true;
    }

    bool everyListHoldsEveryInstance() const { return LinkedInstanceTools::everyListHoldsExactly (instances); }

private:
    LinkedInstanceTools::Instances instances;
};

double percentile (std::vector<double> samples, double fraction)
{
    std::sort (samples.begin(), samples.end());
    const auto rank = (size_t) std::ceil (fraction * (double) samples.size());
    return samples[std::clamp<size_t> (rank, 1, samples.size()) - 1];
}

double microsecondsBetween (Clock::time_point start, Clock::time_point end)
{
    return std::chrono::duration<double, std::micro> (end - start).count();
}

bool linkUp (benchmark::State& state, Link& link, size_t count)
{
    if (! isLinkPortFree())
    {
        state.SkipWithError ("port 2037 on 127.0.0.1 is held by another program");
        return false;
    }

    // One at a time, as a user inserts them, each one settled before the next.
    while (link.size() < count)
    {
        link.add();

        // The exact check walks every list for every id: once the counts are right is enough.
        if (! spinUntil ([&] { return link.everyListIsComplete(); }, 60000) || ! link.everyListHoldsEveryInstance())
        {
            state.SkipWithError ("the link did not form");
            return false;
        }

        pumpUntilQuiet (20);
    }

    return true;
}

void linkLatency (benchmark::State& state)
{
    Link link;

    if (! linkUp (state, link, (size_t) state.range (0)))
        return;

    auto& mover = link[link.size() - 1];
    const auto moverId = mover.getInstanceId();
    auto* azimuth = mover.parameters.getParameter (ParameterIds::azimuth);

    // The mover's entry in every other list, found once: the lists do not change meanwhile, and
    // looking each one up on every poll would cost more than the delivery being timed.
    std::vector<SourceProperties*> othersEntries;

    for (size_t i = 0; i + 1 < link.size(); ++i)
        othersEntries.push_back (entryFor (link[i], moverId));

    auto* observerEntry = othersEntries[link.size() > 2 ? 1 : 0];

    std::vector<double> toObserver, toEveryone;
    int step = 0;

    const auto showsEverywhere = [&] (double degrees)
    {
        return std::all_of (othersEntries.begin(),
                            othersEntries.end(),
                            [degrees] (auto* entry) { return (double) entry->azimuth.getValue() == degrees; });
    };

    for (auto _ : state)
    {
        // Every step lands on another 0.5 degree, so each one is a change.
        const double degrees = -179.5 + (double) (step++ % 719) * 0.5;
        const auto start = Clock::now();
        azimuth->setValueNotifyingHost (azimuth->convertTo0to1 ((float) degrees));

        const bool observed = spinUntil ([&] { return (double) observerEntry->azimuth.getValue() == degrees; });
        const auto seen = Clock::now();
        const bool everywhere = observed && spinUntil ([&] { return showsEverywhere (degrees); });
        const auto seenEverywhere = Clock::now();

        if (! everywhere)
        {
            state.SkipWithError ("a change did not arrive");
            return;
        }

        toObserver.push_back (microsecondsBetween (start, seen));
        toEveryone.push_back (microsecondsBetween (start, seenEverywhere));
        state.SetIterationTime (toObserver.back() / 1.0e6);
    }

    state.counters["p50_us"] = percentile (toObserver, 0.5);
    state.counters["p99_us"] = percentile (toObserver, 0.99);
    state.counters["all_p50_us"] = percentile (toEveryone, 0.5);
    state.counters["all_p99_us"] = percentile (toEveryone, 0.99);
}

struct JoinTotals
{
    double framesUntilComplete = 0;
    double framesInAll = 0;
    double bytesInAll = 0;
    double busyMicroseconds = 0;
    double sendingMicroseconds = 0;
    double processorMicroseconds = 0;
};

void reportFrames (benchmark::State& state, const JoinTotals& totals)
{
    const auto perIteration = benchmark::Counter::kAvgIterations;
    state.counters["frames_until_complete"] = benchmark::Counter (totals.framesUntilComplete, perIteration);
    state.counters["frames"] = benchmark::Counter (totals.framesInAll, perIteration);
    state.counters["bytes"] = benchmark::Counter (totals.bytesInAll, perIteration);
    state.counters["msg_thread_ms"] = benchmark::Counter (totals.busyMicroseconds / 1000.0, perIteration);
    const auto perFrame = [&] (double microseconds)
    { return totals.framesInAll > 0 ? microseconds / totals.framesInAll : 0.0; };
    state.counters["msg_us_per_frame"] = perFrame (totals.busyMicroseconds);
    state.counters["send_us_per_frame"] = perFrame (totals.sendingMicroseconds);
    state.counters["msg_cpu_us_per_frame"] = perFrame (totals.processorMicroseconds);
}

void noteKeywords (std::array<double, numKeywords>& totals)
{
    for (size_t i = 0; i < numKeywords; ++i)
        totals[i] += (double) sent.byKeyword[i].load();
}

void reportKeywords (benchmark::State& state, const std::array<double, numKeywords>& totals)
{
    const char* const names[] = { "NewConnection", "RemoveInstance", "SourceProperties", "OverlayOwner", "Overlay" };

    for (size_t i = 0; i < numKeywords; ++i)
        state.counters[names[i]] = benchmark::Counter (totals[i], benchmark::Counter::kAvgIterations);
}

// A join, timed from the first instance built for it until every list holds every instance.
template <typename BuildLinkBeforehand, typename Join>
void joinCost (benchmark::State& state, BuildLinkBeforehand buildBeforehand, Join join)
{
    JoinTotals totals;
    std::array<double, numKeywords> keywordTotals {};

    for (auto _ : state)
    {
        Link link;

        if (! buildBeforehand (link))
            return;

        sent.reset();
        messageThreadBusy = {};
        messageThreadSending = {};
        messageThreadProcessorTime = {};
        const auto start = Clock::now();
        join (link);

        if (! spinUntil ([&] { return link.everyListIsComplete(); }, 600000))
        {
            state.SkipWithError ("the join did not complete");
            return;
        }

        const auto complete = Clock::now();
        totals.framesUntilComplete += (double) sent.frames.load();
        pumpUntilQuiet();
        totals.framesInAll += (double) sent.frames.load();
        totals.bytesInAll += (double) sent.bytes.load();
        totals.busyMicroseconds += std::chrono::duration<double, std::micro> (messageThreadBusy).count();
        totals.sendingMicroseconds += std::chrono::duration<double, std::micro> (messageThreadSending).count();
        totals.processorMicroseconds += std::chrono::duration<double, std::micro> (messageThreadProcessorTime).count();
        noteKeywords (keywordTotals);

        if (! link.everyListHoldsEveryInstance())
        {
            state.SkipWithError ("a list holds a wrong entry");
            return;
        }

        state.SetIterationTime (microsecondsBetween (start, complete) / 1.0e6);
    }

    reportFrames (state, totals);
    reportKeywords (state, keywordTotals);
}

void joinOneMore (benchmark::State& state)
{
    const auto count = (size_t) state.range (0);
    joinCost (
        state,
        [&] (Link& link) { return linkUp (state, link, count - 1); },
        [] (Link& link) { link.add(); });
}

void joinAllAtOnce (benchmark::State& state)
{
    const auto count = (size_t) state.range (0);
    joinCost (
        state,
        [&] (Link&)
        {
            if (isLinkPortFree())
                return true;

            state.SkipWithError ("port 2037 on 127.0.0.1 is held by another program");
            return false;
        },
        [count] (Link& link)
        {
            while (link.size() < count)
                link.add();
        });
}
} // namespace

extern "C" ssize_t send (int socket, const void* data, size_t size, int flags)
{
    using Send = ssize_t (*) (int, const void*, size_t, int);
    static const auto realSend = reinterpret_cast<Send> (dlsym (RTLD_NEXT, "send"));

    // Only the message thread sets the flag, and only while it delivers.
    const bool timed = juce::MessageManager::existsAndIsCurrentThread() && delivering;
    const auto start = Clock::now();
    const auto result = realSend (socket, data, size, flags);

    if (timed)
        messageThreadSending += Clock::now() - start;

    // Only what the kernel took: the link writes the rest again later.
    if (result > 0)
        sent.note (socket, data, (size_t) result);

    return result;
}

// Large sessions put a panner on every track: 64 to 128 of them. Their link takes long to build,
// so they run fewer times.
BENCHMARK (linkLatency)
    ->Arg (2)
    ->Arg (8)
    ->Arg (32)
    ->Arg (64)
    ->Arg (128)
    ->Iterations (1000)
    ->UseManualTime()
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (joinOneMore)->Arg (8)->Arg (32)->Iterations (20)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (joinOneMore)->Arg (64)->Arg (128)->Iterations (3)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (joinAllAtOnce)->Arg (8)->Arg (32)->Iterations (10)->UseManualTime()->Unit (benchmark::kMillisecond);
BENCHMARK (joinAllAtOnce)->Arg (64)->Arg (128)->Iterations (2)->UseManualTime()->Unit (benchmark::kMillisecond);
