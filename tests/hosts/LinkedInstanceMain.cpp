// halvane_linked_instance: one instance of the plug-in's own code in a process of its own, for
// the tests that need what no host shows, such as the overlay's owner. It speaks the test host's
// line protocol (see HostedPlugin.h): "ready" once the instance exists, then one reply per
// command, ended by "ok" or "error <reason>". Every command runs on the message thread.
//
//   id                  "id <instance id>"
//   hub                 "hub <1 or 0>": whether this instance is the hub
//   owner               "owner <id or none>": the overlay's owner as this instance knows it
//   claim               asks for the overlay if nobody owns it
//   azimuth <degrees>   moves the azimuth as a slider does
//   listed <id>         "azimuth <text>": the azimuth this instance's list holds for the id
//   quit                ends the process (so does the end of stdin)

#include "engine/ParameterIds.h"
#include "engine/SorvelAudioProcessor.h"
#include "tests/support/LinkedInstanceTools.h"

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
juce::StringArray execute (SorvelAudioProcessor& processor, const juce::StringArray& tokens)
{
    const auto& command = tokens[0];

    if (command == "id" && tokens.size() == 1)
        return { "id\t" + processor.getInstanceId(), "ok" };
    if (command == "hub" && tokens.size() == 1)
        return { juce::String ("hub\t") + (processor.connectionManager.isHub() ? "1" : "0"), "ok" };
    if (command == "owner" && tokens.size() == 1)
        return { "owner\t" + processor.overlayState.ownerId.toString(), "ok" };

    if (command == "claim" && tokens.size() == 1)
    {
        processor.requestOverlayIfFree();
        return { "ok" };
    }

    if (command == "azimuth" && tokens.size() == 2)
    {
        LinkedInstanceTools::setDegrees (processor, ParameterIds::azimuth, tokens[1].getFloatValue());
        return { "ok" };
    }

    if (command == "listed" && tokens.size() == 2)
    {
        if (const auto* entry = LinkedInstanceTools::entryFor (processor, tokens[1]))
            return { "azimuth\t" + entry->azimuth.toString(), "ok" };

        return { "error not listed: " + tokens[1] };
    }

    return { "error unknown command or wrong arguments: " + tokens.joinIntoString (" ") };
}
} // namespace

int main()
{
    // Replies go to a private copy of stdout, so that nothing else printed can be taken for one.
    std::fflush (stdout);
    FILE* out = fdopen (dup (STDOUT_FILENO), "w");
    dup2 (STDERR_FILENO, STDOUT_FILENO);

    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    auto processor = std::make_unique<SorvelAudioProcessor>();
    std::fprintf (out, "ready\n");
    std::fflush (out);

    std::thread reader (
        [&]
        {
            for (std::string text; std::getline (std::cin, text) && text != "quit";)
            {
                const auto tokens = juce::StringArray::fromTokens (juce::String (text), " ", {});
                juce::WaitableEvent done;
                juce::MessageManager::callAsync (
                    [&]
                    {
                        for (const auto& line : execute (*processor, tokens))
                            std::fprintf (out, "%s\n", line.toRawUTF8());

                        std::fflush (out);
                        done.signal();
                    });
                done.wait();
            }

            std::fprintf (out, "ok\n");
            std::fflush (out);
            juce::MessageManager::getInstance()->stopDispatchLoop();
        });

    juce::MessageManager::getInstance()->runDispatchLoop();
    reader.join();
    processor.reset();
    return 0;
}
