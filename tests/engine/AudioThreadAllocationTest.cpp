// Every heap allocation of this program passes through the counters below, both operator new
// and the C allocator (which juce::HeapBlock, and so juce::AudioBuffer, uses). A test arms the
// counter on its own thread around processBlock alone; JUCE's threads are not counted.

#include "engine/SorvelAudioProcessor.h"
#include "tests/engine/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

// glibc's own entry points. The replacements below forward to them, since calling malloc from
// inside malloc would recurse without end.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
std::atomic<int> allocations { 0 };
// Each thread has its own flag while the counter is shared, so threads that never arm theirs add
// nothing. The constant initial value matters, because malloc can run before any dynamic
// initialiser.
thread_local bool counting = false;

void noteAllocation()
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

// Goes to __libc_malloc directly, not through the malloc below, so one new counts once instead of
// twice. A size of 0 becomes 1 because operator new must return a non-null pointer even then.
void* allocateOrThrow (size_t size)
{
    noteAllocation();

    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

// Same rules as above for types whose alignment exceeds what plain new guarantees.
void* allocateAlignedOrThrow (size_t size, std::align_val_t alignment)
{
    noteAllocation();

    if (void* p = __libc_memalign ((size_t) alignment, size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}
} // namespace

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    // Counts whenever it is called, also when the block shrinks or stays where it is, since the
    // caller cannot rely on that.
    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    // Releasing is not counted; the tests below measure allocations alone.
    void free (void* p) { __libc_free (p); }
}

void* operator new (size_t size) { return allocateOrThrow (size); }
void* operator new[] (size_t size) { return allocateOrThrow (size); }
void* operator new (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }
void* operator new[] (size_t size, std::align_val_t alignment) { return allocateAlignedOrThrow (size, alignment); }

// The nothrow forms count too, but report failure by returning null instead of throwing.
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

// Plain and aligned new both take their memory from glibc's allocator, so all the delete forms can
// hand it back the same way and ignore size and alignment.
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }

namespace
{
// Counts the allocations made on this thread while it lives.
class AllocationWatch
{
public:
    // Resets the shared counter before arming this thread. Watches must not overlap: a second one
    // would wipe the first one's count, and its destructor would disarm the thread while the first
    // still lives.
    AllocationWatch()
    {
        allocations = 0;
        counting = true;
    }

    ~AllocationWatch() { counting = false; }

    int count() const { return allocations.load(); }
};

// Reads the count while the watch is still alive, after the function and its locals are finished,
// so whatever the function allocates on this thread is included.
template <typename Function>
int allocationsDuring (Function&& function)
{
    const AllocationWatch watch;
    function();
    return watch.count();
}

// Keeps the compiler from eliding the allocations that prove the counter works.
void* volatile sink = nullptr;

TEST (AllocationCounter, SeesOperatorNewAndTheCAllocator)
{
    EXPECT_EQ (allocationsDuring (
                   []
                   {
                       sink = new int (1);
                       delete static_cast<int*> (sink);
                   }),
               1);
    EXPECT_EQ (allocationsDuring (
                   []
                   {
                       sink = std::malloc (16);
                       std::free (sink);
                   }),
               1);
    // The buffer keeps its channel pointers and its samples in one block, hence a single
    // allocation for two channels.
    EXPECT_EQ (allocationsDuring ([] { juce::AudioBuffer<float> scratch (2, 512); }), 1);
}

// One call of processBlock: the buffer's shape, the direction set just before it, and whether that
// goes through the parameter objects or straight into the raw values.
struct Block
{
    int channels;
    int numSamples;
    harness::Direction direction;
    bool rawValues;
};

// Plays the blocks in order on one processor and adds up what processBlock allocates.
// Construction, preparation, parameter changes and the test buffers lie outside the counted part,
// so they may allocate freely.
template <typename T>
int allocationsWhileProcessing (int inputs, bool prepared, const std::vector<Block>& blocks)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    SorvelAudioProcessor processor;
    EXPECT_TRUE (harness::useInputChannels (processor, inputs));

    if (prepared)
        processor.prepareToPlay (44100.0, 512);

    int total = 0;

    for (const auto& b : blocks)
    {
        if (b.rawValues)
            harness::storeRawParameters (processor, b.direction);
        else
            harness::setParameters (processor, b.direction);

        harness::FencedBlock<T> block (b.channels, b.numSamples);

        // A small sawtooth from -0.05 to 0.05 that repeats every 101 samples: k = 0 gives -0.05, k
        // = 50 gives 0 and k = 100 gives 0.05.
        for (int c = 0; c < b.channels; ++c)
            for (int k = 0; k < b.numSamples; ++k)
                block.channel (c)[k] = T (0.001 * (k % 101) - 0.05);

        juce::MidiBuffer midi;
        total += allocationsDuring ([&] { processor.processBlock (block.buffer(), midi); });
        EXPECT_TRUE (block.fencesIntact());
    }

    return total;
}

const std::vector<Block> unchangedBlocks = {
    { 4, 512, {}, false },
    { 4, 512, {}, false },
    { 4, 100, {}, false },
};

// The last two entries share a direction, so the final block goes back from two channels to four
// without a new parameter change.
const std::vector<Block> changingBlocks = {
    { 4, 512, { 30, 10, 60 }, false },       { 4, 512, { -150, -45, 180 }, false }, { 4, 0, { 10, 0, 0 }, false },
    { 4, 64, { 10.25f, 0.1f, 3.3f }, true }, { 6, 256, { 90, 90, 90 }, false },     { 4, 4096, { -90, 0, 20 }, false },
    { 2, 128, { 120, -30, 10 }, false },     { 4, 512, { 120, -30, 10 }, false },
};

template <typename T>
class AudioThread : public testing::Test
{
};

using SampleTypes = testing::Types<float, double>;
TYPED_TEST_SUITE (AudioThread, SampleTypes);

TYPED_TEST (AudioThread, UnchangedParametersAllocateNothing)
{
    EXPECT_EQ (allocationsWhileProcessing<TypeParam> (2, true, unchangedBlocks), 0);
    EXPECT_EQ (allocationsWhileProcessing<TypeParam> (1, true, unchangedBlocks), 0);
}

// Includes a zero-sample block, a block beyond the prepared size and buffers of two and six channels.
TYPED_TEST (AudioThread, ChangingParametersAllocateNothing)
{
    EXPECT_EQ (allocationsWhileProcessing<TypeParam> (2, true, changingBlocks), 0);
    EXPECT_EQ (allocationsWhileProcessing<TypeParam> (1, true, changingBlocks), 0);
}

// Without prepareToPlay no block size is ever announced, so processing must not make up for
// missing storage by allocating it, even at 4096 samples.
TYPED_TEST (AudioThread, BlocksBeforePrepareToPlayAllocateNothing)
{
    EXPECT_EQ (allocationsWhileProcessing<TypeParam> (2, false, changingBlocks), 0);
}
} // namespace
