// halvane_test_host BUNDLE.vst3: hosts one instance of the bundle and runs the commands that
// arrive on stdin, one per line, answering each on stdout (see HostedPlugin.h). It prints
// "ready" once the instance exists, or "error <reason>" and exits with status 1. Two commands
// of its own: "pump <ms>" and "quit" (so does the end of stdin).

#include "HostedPlugin.h"

#if ! defined(_WIN32)
    #include "tests/support/XWindows.h"
#endif

#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <unistd.h>

#if defined(_WIN32)
    #include <fcntl.h>
    #include <io.h>
#endif

namespace
{
// Replies go to a private copy of stdout, and stdout itself to stderr, so that nothing a
// loaded plug-in prints can be mistaken for a reply.
FILE* takeOverStdout()
{
    std::fflush (stdout);
    const int replies = dup (STDOUT_FILENO);
    dup2 (STDERR_FILENO, STDOUT_FILENO);
#if defined(_WIN32)
    // Lines end in "\n" alone on every platform, as the tests read them.
    _setmode (replies, _O_BINARY);
#endif
    return fdopen (replies, "w");
}

void reply (FILE* out, const juce::StringArray& lines)
{
    for (const auto& text : lines)
        std::fprintf (out, "%s\n", text.toRawUTF8());

    std::fflush (out);
}

juce::StringArray runOnMessageThread (std::function<juce::StringArray()> command)
{
    juce::StringArray result;
    juce::WaitableEvent done;
    juce::MessageManager::callAsync (
        [&]
        {
            result = command();
            done.signal();
        });
    done.wait();
    return result;
}

// "pump <ms>": the host's message thread keeps working while the reader sleeps, and the
// reply comes after everything queued until then has run.
juce::StringArray pump (const juce::String& milliseconds)
{
    if (! milliseconds.containsOnly ("0123456789") || milliseconds.isEmpty())
        return { "error not a time in milliseconds: " + milliseconds };

    juce::Thread::sleep (milliseconds.getIntValue());
    return runOnMessageThread ([] { return juce::StringArray { "ok" }; });
}

// Reads commands until "quit" or the end of stdin, so a host whose test has gone away ends too.
void readCommands (HostedPlugin& plugin, FILE* out)
{
    std::string text;

    while (std::getline (std::cin, text))
    {
        auto tokens = juce::StringArray::fromTokens (juce::String (text), " \t", {});
        tokens.removeEmptyStrings();

        if (tokens.isEmpty())
            continue;

        if (tokens[0] == "quit")
        {
            reply (out, { "ok" });
            break;
        }

        if (tokens[0] == "pump" && tokens.size() == 2)
            reply (out, pump (tokens[1]));
        else if (HostedPlugin::runsOnAudioThread (tokens[0]))
            reply (out, plugin.execute (tokens));
        else
            reply (out, runOnMessageThread ([&] { return plugin.execute (tokens); }));
    }

    juce::MessageManager::getInstance()->stopDispatchLoop();
}
} // namespace

int main (int argc, char* argv[])
{
    FILE* out = takeOverStdout();

    if (argc != 2)
    {
        reply (out, { "error usage: halvane_test_host BUNDLE.vst3" });
        return 1;
    }

    juce::ScopedJuceInitialiser_GUI juceInitialiser;
#if ! defined(_WIN32)
    // JUCE ignores X errors about windows already gone only in its own applications; a host
    // must do it itself, or Xlib ends the process at the first one.
    XWindows::surviveXErrors();
#endif
    juce::String error;
    auto plugin = HostedPlugin::load (juce::String::fromUTF8 (argv[1]), error);

    if (plugin == nullptr)
    {
        reply (out, { "error " + error });
        return 1;
    }

    reply (out, { "ready" });
    std::thread reader ([&] { readCommands (*plugin, out); });
    juce::MessageManager::getInstance()->runDispatchLoop();
    reader.join();

    // The instance goes on the message thread, as a host unloads it.
    plugin.reset();
    return 0;
}
