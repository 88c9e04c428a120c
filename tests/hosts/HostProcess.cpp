/*
 * Runs a host program as a child process and talks to it in lines over two pipes. The constructor
 * waits for the greeting "ready"; after that, send() writes one command and gathers lines until
 * "ok" or "error" ends the reply. Nothing but order ties a reply to its command. A non-empty
 * failure marks the host as unusable, and send() then returns an error without writing.
 */
#include "HostProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Empty fields are kept, and an empty text gives one empty field, so each line that send() stores
// has a front() for find() and every() to compare.
std::vector<std::string> splitAtTabs (const std::string& text)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;

    for (auto tab = text.find ('\t'); tab != std::string::npos; tab = text.find ('\t', start))
    {
        fields.push_back (text.substr (start, tab - start));
        start = tab + 1;
    }

    fields.push_back (text.substr (start));
    return fields;
}
} // namespace

// Only the first matching line counts: "value", "0.5" and "30.0" split from one line give the last
// two. An absent key and a key without values both give an empty result.
std::vector<std::string> HostProcess::Reply::find (const std::string& key) const
{
    for (const auto& fields : lines)
        if (fields.front() == key)
            return { fields.begin() + 1, fields.end() };

    return {};
}

// Unlike find(), this tells a key without values, which adds an empty entry, from an absent one.
std::vector<std::vector<std::string>> HostProcess::Reply::every (const std::string& key) const
{
    std::vector<std::vector<std::string>> found;

    for (const auto& fields : lines)
        if (fields.front() == key)
            found.emplace_back (fields.begin() + 1, fields.end());

    return found;
}

HostProcess::HostProcess (const std::string& hostPath, const std::string& bundlePath)
{
    // A host that dies must fail the test, not kill it with SIGPIPE on the next command.
    std::signal (SIGPIPE, SIG_IGN);

    int input[2], output[2];

    if (pipe (input) != 0 || pipe (output) != 0)
    {
        failure = "cannot create pipes";
        return;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_adddup2 (&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2 (&actions, output[1], STDOUT_FILENO);

    // The child must not keep its copy of input[1]: holding the write end of its own stdin, it
    // would never see the end of its input.
    for (const int descriptor : { input[0], input[1], output[0], output[1] })
        posix_spawn_file_actions_addclose (&actions, descriptor);

    std::string hostArgument = hostPath, bundleArgument = bundlePath;
    char* arguments[] = { hostArgument.data(), bundleArgument.data(), nullptr };
    const int spawnResult = posix_spawn (&pid, hostPath.c_str(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy (&actions);

    // The same holds on this side: with output[1] still open here, a read from a dead host would
    // wait instead of reporting the end.
    close (input[0]);
    close (output[1]);
    toHost = input[1];
    fromHost = output[0];

    if (spawnResult != 0)
    {
        // A failed spawn leaves pid unspecified, and the other methods take a positive pid as a
        // child to signal.
        pid = -1;
        failure = "cannot start " + hostPath;
        return;
    }

    std::string greeting;

    if (! readLine (greeting))
        failure = "the host gave no greeting";
    else if (greeting != "ready")
        failure = greeting;
}

HostProcess::~HostProcess() { stop(); }

void HostProcess::stop()
{
    // A stopped process cannot read "quit", so it has to run again first.
    resume();

    if (pid > 0 && failure.empty())
        send ("quit");

    // Closing the pipes also ends the input of a host that was never sent "quit".
    close (toHost);
    close (fromHost);

    if (pid <= 0)
        return;

    // A host that ignores "quit" or the end of its input is not left behind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (10);

    while (waitpid (pid, nullptr, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
            break;
        }

        usleep (10000);
    }
}

// SIGKILL gives the host no chance to clean up, and works on a suspended one too. Clearing pid
// keeps stop() from waiting for a child already reaped.
void HostProcess::crash()
{
    if (pid <= 0)
        return;

    kill (pid, SIGKILL);
    waitpid (pid, nullptr, 0);
    pid = -1;
    failure = "killed";
}

// The stopped host keeps its descriptors open but answers nothing, so a command sent now runs into
// the reply timeout.
void HostProcess::suspend()
{
    if (pid > 0 && kill (pid, SIGSTOP) == 0)
        suspended = true;
}

void HostProcess::resume()
{
    if (pid > 0 && suspended)
        kill (pid, SIGCONT);

    suspended = false;
}

long HostProcess::residentKilobytes() const
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");

    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::stol (line.substr (6));

    return -1;
}

bool HostProcess::readLine (std::string& line)
{
    // One deadline covers the whole line, so a host that trickles out bytes cannot extend it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (replyTimeoutMs);

    for (;;)
    {
        // One read may bring several lines; those after the first stay in pending for the next
        // call.
        if (const auto newline = pending.find ('\n'); newline != std::string::npos)
        {
            line = pending.substr (0, newline);
            pending.erase (0, newline + 1);
            return true;
        }

        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        pollfd descriptor { fromHost, POLLIN, 0 };

        if (left.count() <= 0 || poll (&descriptor, 1, (int) left.count()) <= 0)
            return false;

        char chunk[4096];
        const auto received = read (fromHost, chunk, sizeof (chunk));

        if (received < 0 && errno == EINTR)
            continue;
        if (received <= 0)
            return false;

        pending.append (chunk, (size_t) received);
    }
}

HostProcess::Reply HostProcess::send (const std::string& command)
{
    Reply reply;
    const auto text = command + "\n";

    if (! failure.empty())
    {
        reply.error = "host not running: " + failure;
        return reply;
    }

    // With SIGPIPE ignored, writing to a dead host returns -1 and ends up here.
    if (write (toHost, text.data(), text.size()) != (ssize_t) text.size())
    {
        reply.error = "the host is gone";
        return reply;
    }

    for (std::string line; readLine (line);)
    {
        if (line == "ok")
        {
            reply.ok = true;
            return reply;
        }

        if (line.rfind ("error", 0) == 0)
        {
            // "error no such file" becomes "no such file", while a bare "error" is kept whole so
            // that the text is not empty.
            reply.error = line.size() > 6 ? line.substr (6) : line;
            return reply;
        }

        reply.lines.push_back (splitAtTabs (line));
    }

    reply.error = "no reply to \"" + command + "\"";
    return reply;
}
