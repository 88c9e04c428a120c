/*
 * Runs one thread that sleeps in a system wait over a wake socket and the watched sockets, then
 * calls the readers of those that are ready. Other threads change the map of watched sockets
 * through add and remove, under the lock that the thread also holds while it reads. On Linux these
 * calls edit a kernel list that lasts from wait to wait; elsewhere the thread builds its list anew
 * each round, so a change has to wake it. Wait results travel as serials and are looked up again
 * under the lock, because a socket can be removed between the wait and the read.
 */
#include "link/LinkSocketPoller.h"

#include <algorithm>
#include <mutex>

#if JUCE_WINDOWS
    #include <winsock2.h>
    #include <ws2tcpip.h>
#else
    #include <cerrno>
    #include <fcntl.h>
    #include <poll.h>
    #include <sys/socket.h>
    #if JUCE_LINUX
        #include <sys/epoll.h>
    #endif
    #include <unistd.h>
#endif

namespace
{
#if JUCE_WINDOWS
using Handle = SOCKET;
using PollEntry = WSAPOLLFD;
constexpr juce::int64 noHandle = (juce::int64) INVALID_SOCKET;

// The timeout of -1 waits without limit, so only a socket, the wake socket included, ends the
// wait.
int pollAll (PollEntry* entries, size_t count) { return WSAPoll (entries, (ULONG) count, -1); }
bool interrupted() { return false; }
void closeHandle (juce::int64 handle) { ::closesocket ((Handle) handle); }
void makeNonBlocking (juce::int64 handle)
{
    u_long nonBlocking = 1;
    ::ioctlsocket ((Handle) handle, FIONBIO, &nonBlocking);
}

// Windows has no socket pair: a datagram socket on the loopback address, connected to itself,
// serves as both ends.
bool makeWakePair (juce::int64& sendEnd, juce::int64& receiveEnd)
{
    const auto handle = ::socket (AF_INET, SOCK_DGRAM, IPPROTO_UDP);

    if (handle == INVALID_SOCKET)
        return false;

    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    int length = sizeof (address);

    // The port is still 0 here, so bind lets the system choose one, getsockname reads it back, and
    // connect aims the socket at it. The order matters: before getsockname the address holds no
    // port to connect to.
    if (::bind (handle, (sockaddr*) &address, sizeof (address)) != 0
        || ::getsockname (handle, (sockaddr*) &address, &length) != 0
        || ::connect (handle, (sockaddr*) &address, sizeof (address)) != 0)
    {
        ::closesocket (handle);
        return false;
    }

    sendEnd = receiveEnd = (juce::int64) handle;
    makeNonBlocking (receiveEnd);
    return true;
}

// Both ends are the same handle here, so it is closed once.
void closeWakePair (juce::int64 sendEnd, juce::int64) { closeHandle (sendEnd); }
#else
using Handle = int;
using PollEntry = pollfd;
constexpr juce::int64 noHandle = -1;

    #if ! JUCE_LINUX
int pollAll (PollEntry* entries, size_t count) { return ::poll (entries, (nfds_t) count, -1); }
    #endif
bool interrupted() { return errno == EINTR; }
void closeHandle (juce::int64 handle) { ::close ((Handle) handle); }
void makeNonBlocking (juce::int64 handle)
{
    ::fcntl ((Handle) handle, F_SETFL, ::fcntl ((Handle) handle, F_GETFL) | O_NONBLOCK);
}

bool makeWakePair (juce::int64& sendEnd, juce::int64& receiveEnd)
{
    int ends[2];

    if (::socketpair (AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return false;

    sendEnd = ends[0];
    receiveEnd = ends[1];
    // A send that could block would hold up add, remove or the destructor when the buffer is full.
    // Failing instead loses nothing: the bytes already waiting wake the thread.
    makeNonBlocking (sendEnd);
    makeNonBlocking (receiveEnd);
    return true;
}

void closeWakePair (juce::int64 sendEnd, juce::int64 receiveEnd)
{
    closeHandle (sendEnd);
    closeHandle (receiveEnd);
}
#endif

constexpr size_t readBufferBytes = 16 * 1024;

// The wake socket's serial: no watched socket has it.
constexpr juce::uint64 wakeSerial = 0;
} // namespace

std::shared_ptr<LinkSocketPoller> LinkSocketPoller::shared()
{
    static std::mutex creation;
    // Weak, so that this variable does not keep the thread alive: the last outside holder ends it,
    // and the next call starts a new poller.
    static std::weak_ptr<LinkSocketPoller> current;

    const std::lock_guard<std::mutex> guard (creation);

    if (auto running = current.lock())
        return running;

    std::shared_ptr<LinkSocketPoller> poller (new LinkSocketPoller());

    // On failure the poller is destroyed on return, and its destructor closes whatever start had
    // opened.
    if (! poller->start())
        return nullptr;

    current = poller;
    return poller;
}

LinkSocketPoller::LinkSocketPoller() : juce::Thread ("Halvane link reader") {}

LinkSocketPoller::~LinkSocketPoller()
{
    // The flag is set before the wake-up, so the woken thread finds it when it tests its loop
    // condition. The sockets are closed only after the thread has ended, since it waits on them
    // until then.
    signalThreadShouldExit();
    wake();
    stopThread (-1);

    if (wakeSend != noHandle)
        closeWakePair (wakeSend, wakeReceive);

#if JUCE_LINUX
    if (readiness >= 0)
        ::close (readiness);
#endif
}

bool LinkSocketPoller::start()
{
    if (! makeWakePair (wakeSend, wakeReceive))
    {
        wakeSend = wakeReceive = noHandle;
        return false;
    }

#if JUCE_LINUX
    readiness = ::epoll_create1 (EPOLL_CLOEXEC);
    epoll_event event {};
    event.events = EPOLLIN;
    event.data.u64 = wakeSerial;

    if (readiness < 0 || ::epoll_ctl (readiness, EPOLL_CTL_ADD, (Handle) wakeReceive, &event) != 0)
        return false;
#endif

    return startThread();
}

bool LinkSocketPoller::add (const juce::StreamingSocket& socket, Reader& reader)
{
    {
        const juce::ScopedLock guard (lock);
        // Counts up before use, so the first serial is 1 and 0 stays with the wake socket. A
        // system may give a closed socket's handle to a new one; a serial is not reused, so an old
        // wait result cannot reach the new socket's reader.
        const auto serial = ++lastSerial;
        const auto handle = (juce::int64) socket.getRawSocketHandle();

#if JUCE_LINUX
        epoll_event event {};
        event.events = EPOLLIN;
        event.data.u64 = serial;

        // The thread may see the socket ready before the map has its entry, but readWhatIsReady
        // needs the lock held here and so finds the entry.
        if (::epoll_ctl (readiness, EPOLL_CTL_ADD, (Handle) handle, &event) != 0)
            return false;
#endif

        watched[serial] = { handle, &reader };
    }

#if ! JUCE_LINUX
    // The wait in progress does not include the new socket.
    wake();
#endif
    return true;
}

void LinkSocketPoller::remove (Reader& reader)
{
    {
        const juce::ScopedLock guard (lock);
        const auto found =
            std::find_if (watched.begin(), watched.end(), [&] (auto& entry) { return entry.second.reader == &reader; });

        // Also the case for a reader whose readReady returned false: the thread has already
        // dropped its entry.
        if (found == watched.end())
            return;

#if JUCE_LINUX
        ::epoll_ctl (readiness, EPOLL_CTL_DEL, (Handle) found->second.handle, nullptr);
#endif
        watched.erase (found);
    }

#if ! JUCE_LINUX
    // The wait in progress still includes the socket, which is about to close.
    wake();
#endif
}

void LinkSocketPoller::wake()
{
    const char byte = 0;
    ::send ((Handle) wakeSend, &byte, 1, 0);
}

void LinkSocketPoller::drainWake()
{
    char drained[64];

    // Takes all pending bytes, so several wake-ups cost one round. The receiving end does not
    // block, which ends the loop once it is empty; bytes left behind would make the next wait
    // return at once.
    while (::recv ((Handle) wakeReceive, drained, sizeof (drained), 0) > 0)
    {
    }
}

#if JUCE_LINUX
void LinkSocketPoller::run()
{
    // One wait reports at most 256 sockets. Others that are ready stay so and come with a later
    // wait.
    std::vector<epoll_event> events (256);
    std::vector<juce::uint64> ready;
    std::vector<char> buffer (readBufferBytes);

    while (! threadShouldExit())
    {
        const auto count = ::epoll_wait (readiness, events.data(), (int) events.size(), -1);

        if (count < 0)
        {
            if (! interrupted())
                wait (10);

            continue;
        }

        ready.clear();

        for (int i = 0; i < count; ++i)
        {
            if (events[(size_t) i].data.u64 == wakeSerial)
                drainWake();
            else
                ready.push_back (events[(size_t) i].data.u64);
        }

        readWhatIsReady (ready, buffer);
    }
}
#else
void LinkSocketPoller::run()
{
    std::vector<PollEntry> entries;
    std::vector<juce::uint64> serials;
    std::vector<juce::uint64> ready;
    std::vector<char> buffer (readBufferBytes);

    while (! threadShouldExit())
    {
        entries.assign (1, PollEntry {});
        entries[0].fd = (Handle) wakeReceive;
        entries[0].events = POLLIN;
        serials.assign (1, wakeSerial);

        {
            // Held only while the list is copied. Held through the wait, it would block add and
            // remove until some socket had data.
            const juce::ScopedLock guard (lock);

            for (const auto& [serial, entry] : watched)
            {
                PollEntry polled {};
                polled.fd = (Handle) entry.handle;
                polled.events = POLLIN;
                entries.push_back (polled);
                serials.push_back (serial);
            }
        }

        if (pollAll (entries.data(), entries.size()) < 0)
        {
            // Nothing to wait on that the system accepts: wait for a change instead of spinning.
            if (! interrupted())
                wait (10);

            continue;
        }

        if (entries[0].revents != 0)
            drainWake();

        ready.clear();

        // Entry i belongs to serials[i], and index 0 is the wake socket. Any result counts, not
        // just POLLIN, so a broken or closed connection also reaches its reader, which can then
        // return false.
        for (size_t i = 1; i < entries.size(); ++i)
            if (entries[i].revents != 0)
                ready.push_back (serials[i]);

        readWhatIsReady (ready, buffer);
    }
}
#endif

void LinkSocketPoller::readWhatIsReady (const std::vector<juce::uint64>& ready, std::vector<char>& buffer)
{
    const juce::ScopedLock guard (lock);

    for (const auto serial : ready)
    {
        const auto found = watched.find (serial);

        if (found == watched.end())
            continue;

        // Each ready socket gets one call per round; what it leaves unread is reported again by
        // the next wait. A finished socket must leave the list, because a closed connection stays
        // readable and would end each wait at once. The entry is erased through found, so
        // readReady must not have removed it itself.
        if (! found->second.reader->readReady (buffer.data(), buffer.size()))
        {
#if JUCE_LINUX
            ::epoll_ctl (readiness, EPOLL_CTL_DEL, (Handle) found->second.handle, nullptr);
#endif
            watched.erase (found);
        }
    }
}
