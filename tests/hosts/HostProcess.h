#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// A running halvane_test_host, driven through its stdin and stdout from a test.
class HostProcess
{
public:
    struct Reply
    {
        bool ok = false;
        std::string error;                           // the reason after "error", or why no reply came
        std::vector<std::vector<std::string>> lines; // the data lines, split at tabs

        // The fields after the first data line whose first field is key; empty when there is none.
        std::vector<std::string> find (const std::string& key) const;

        // The fields after key of every data line that starts with it, in order.
        std::vector<std::vector<std::string>> every (const std::string& key) const;
    };

    // Starts the host on the bundle and waits for its "ready"; startError() says why it failed.
    HostProcess (const std::string& hostPath, const std::string& bundlePath);
    ~HostProcess();

    const std::string& startError() const { return failure; }

    // Sends one command line and waits for its reply (at most replyTimeoutMs).
    Reply send (const std::string& command);

    // Ends the host with SIGKILL, as a crash would: its instance is never unloaded, so it says
    // nothing to anyone. Later commands fail.
    void crash();

    // Stops the host with SIGSTOP, as a debugger or a suspended shell job does, and lets it go on
    // with SIGCONT. A host that ends is let go on first.
    void suspend();
    void resume();

    // The host's resident memory (VmRSS) in kilobytes, or -1 when it cannot be read.
    long residentKilobytes() const;

    static constexpr int replyTimeoutMs = 30000;

private:
    bool readLine (std::string& line);
    void stop();

    pid_t pid = -1;
    bool suspended = false;
    int toHost = -1;
    int fromHost = -1;
    std::string pending;
    std::string failure;

    HostProcess (const HostProcess&) = delete;
    HostProcess& operator= (const HostProcess&) = delete;
};
