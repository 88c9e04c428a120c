#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <unordered_map>
#include <vector>

// One thread that waits on every link socket of the process at once and reads whichever has
// something. A host with a hundred instances holds some two hundred link sockets; a thread
// asleep on each would make every broadcast wake a hundred threads, one per frame, and the
// kernel's wake-ups alone would cost the broadcasting thread more than its writes. This thread
// wakes once for all the frames that arrive together.
class LinkSocketPoller : private juce::Thread
{
public:
    // What a socket's owner does when its socket has something to read, on the poller's thread:
    // reads it into the buffer and hands on what it completes. False once the socket is done with
    // (closed by the peer, or broken), after which it is not called again.
    class Reader
    {
    public:
        virtual ~Reader() = default;
        virtual bool readReady (char* buffer, size_t bufferSize) = 0;
    };

    // The poller this process's connections share; its thread runs while anyone holds it, so it
    // is gone before the code that holds it can be unloaded. Null when it cannot be started.
    static std::shared_ptr<LinkSocketPoller> shared();

    ~LinkSocketPoller() override;

    // Starts waiting on the socket for the reader; false when the system refuses to watch it.
    bool add (const juce::StreamingSocket& socket, Reader& reader);

    // Once this returns, the reader is not called again, and the socket may close.
    void remove (Reader& reader);

private:
    LinkSocketPoller();
    bool start();
    void run() override;
    void wake();
    void drainWake();
    struct Watched
    {
        juce::int64 handle;
        Reader* reader;
    };

    // Reads the sockets that the wait found ready, by serial. A serial no longer watched was
    // removed since the wait began: its reader is not called, its socket may be closing.
    void readWhatIsReady (const std::vector<juce::uint64>& ready, std::vector<char>& buffer);

    // Held while the thread reads, so that remove waits for a read in progress.
    juce::CriticalSection lock;
    std::unordered_map<juce::uint64, Watched> watched;
    juce::uint64 lastSerial = 0;

    // A pair of connected sockets: a byte written to one wakes the thread from its wait, to take
    // a change of the watched sockets into account or to end.
    juce::int64 wakeSend = -1;
    juce::int64 wakeReceive = -1;

    // Where the system has one, a kernel list of the watched sockets that reports only those
    // ready, whatever their number.
    int readiness = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkSocketPoller)
};
