// The Windows build of Halvane.vst3, hosted by the Windows build of halvane_test_host under
// Wine, against the Linux build hosted by the Linux test host: the same commands must give the
// same replies and byte for byte the same rendered samples and saved states. Each host runs
// alone, one after the other, so neither sees the other on the instance link. The plug-in's
// window opens under Wine on the X display too, at its size and painted as on Linux.

#include "WindowsBuild.h"

#include "tests/hosts/EditorOnDisplay.h"
#include "tests/hosts/HostProcess.h"
#include "tests/support/XWindows.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace
{
constexpr int blockSize = 256;

struct Build
{
    std::string name, hostPath, bundlePath;

    // How this build's host names a file of the Linux file system: Wine shows it as drive Z:.
    std::string pathFor (const juce::File& file) const
    {
        return (name == "windows" ? "Z:" : "") + file.getFullPathName().toStdString();
    }
};

Build linuxBuild() { return { "linux", HALVANE_TEST_HOST_PATH, HALVANE_VST3_BUNDLE_PATH }; }

Build windowsBuild() { return { "windows", HALVANE_WINE_TEST_HOST, windowsBundlePath() }; }

// Everything a host answered to a list of commands, and every file it wrote.
struct Transcript
{
    std::string startError;
    std::vector<std::string> replies;
    std::map<std::string, juce::MemoryBlock> files;
};

class WindowsBuildUnderWine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (windowsBuildIsNamed())
            << "HALVANE_WINDOWS_BUILD names the Windows build folder; tests/windows/run-windows-checks.sh sets it";
        ASSERT_TRUE (folder.createDirectory());
        writeInput();
    }

    void TearDown() override { folder.deleteRecursively(); }

    // One block of stereo input: two unrelated full-scale waveforms.
    void writeInput()
    {
        juce::FileOutputStream samples (folder.getChildFile ("input.raw"));

        for (int channel = 0; channel < 2; ++channel)
            for (int k = 0; k < blockSize; ++k)
            {
                const float value =
                    channel == 0 ? (float) std::sin (0.05 * k) : (float) (std::fmod (k * 0.013, 2.0) - 1.0);
                samples.write (&value, sizeof (value));
            }
    }

    // Runs the commands on one build's host. In a command, {in} names the input file, {out} a
    // folder of the build's own for the files its host writes, and {shared} the test's folder.
    Transcript run (const Build& build, const std::vector<std::string>& commands)
    {
        const auto out = folder.getChildFile (build.name);
        out.deleteRecursively();
        out.createDirectory();

        Transcript transcript;
        {
            HostProcess host { build.hostPath, build.bundlePath };
            transcript.startError = host.startError();

            for (auto command : commands)
            {
                for (const auto& [placeholder, file] :
                     { std::pair { std::string ("{in}"), folder.getChildFile ("input.raw") },
                       std::pair { std::string ("{out}"), out },
                       std::pair { std::string ("{shared}"), folder } })
                    for (auto at = command.find (placeholder); at != std::string::npos; at = command.find (placeholder))
                        command.replace (at, placeholder.size(), build.pathFor (file));

                const auto reply = host.send (command);
                std::string text = reply.ok ? "ok" : "error " + reply.error;

                for (const auto& fields : reply.lines)
                {
                    text += "\n";

                    for (size_t index = 0; index < fields.size(); ++index)
                        text += (index > 0 ? "\t" : "") + fields[index];
                }

                transcript.replies.push_back (text);
            }
        }

        for (const auto& file : out.findChildFiles (juce::File::findFiles, false))
            file.loadFileAsData (transcript.files[file.getFileName().toStdString()]);

        return transcript;
    }

    // Runs the commands on both builds and expects the same of each; returns the Linux transcript.
    Transcript expectTheSame (const std::vector<std::string>& commands, const std::vector<std::string>& expectedFiles)
    {
        const auto onLinux = run (linuxBuild(), commands);
        const auto onWindows = run (windowsBuild(), commands);

        EXPECT_EQ (onLinux.startError, "");
        EXPECT_EQ (onWindows.startError, "");
        EXPECT_EQ (onWindows.replies, onLinux.replies);

        for (const auto& reply : onLinux.replies)
            EXPECT_EQ (reply.rfind ("ok", 0), 0u) << reply;

        for (const auto& name : expectedFiles)
        {
            const bool written = onLinux.files.count (name) == 1 && onWindows.files.count (name) == 1;
            EXPECT_TRUE (written) << name << " was not written by both hosts";

            if (! written)
                continue;

            EXPECT_GT (onLinux.files.at (name).getSize(), 0u) << name;
            EXPECT_TRUE (onWindows.files.at (name) == onLinux.files.at (name)) << name << " differs";
        }

        return onLinux;
    }

    juce::File folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("halvane-windows-" + juce::Uuid().toString());
};

TEST_F (WindowsBuildUnderWine, ShowsTheSameIdentityBusesAndParameters)
{
    const auto onLinux = expectTheSame ({ "info" }, {});

    ASSERT_EQ (onLinux.replies.size(), 1u);
    for (const auto* expected :
         { "\nname\tHalvane\n", "\nbus\toutput\t0\t1st Order Output\t4\t", "\nparameter\t2\tWidth\t" })
        EXPECT_NE (onLinux.replies[0].find (expected), std::string::npos) << expected;
}

// Blocks at rest and while the parameters glide from one setting to the next, at two rates.
TEST_F (WindowsBuildUnderWine, RendersTheSameSamples)
{
    std::vector<std::string> commands;
    std::vector<std::string> blocks;

    for (const auto* rate : { "44100", "96000" })
    {
        commands.push_back (std::string ("prepare ") + rate + " " + std::to_string (blockSize));
        const std::vector<std::vector<const char*>> settings {
            { "0.5", "0.5", "0" },
            { "0.8125", "0.625", "0.5" },
            { "0.1", "0.95", "1" },
            { "0", "0", "0.33" },
        };

        for (const auto& setting : settings)
        {
            commands.push_back (std::string ("set Azimuth ") + setting[0]);
            commands.push_back (std::string ("set Elevation ") + setting[1]);
            commands.push_back (std::string ("set Width ") + setting[2]);

            for (int block = 0; block < 2; ++block)
            {
                blocks.push_back (std::string ("block-") + rate + "-" + std::to_string (blocks.size()) + ".raw");
                commands.push_back ("render {in} {out}/" + blocks.back());
            }
        }
    }

    expectTheSame (commands, blocks);
}

TEST_F (WindowsBuildUnderWine, SavesTheSameState)
{
    expectTheSame ({ "set Azimuth 0.3", "set Elevation 0.7", "set Width 0.6", "savestate {out}/state.bin" },
                   { "state.bin" });
}

// Each build restores the state either build saved: the parameters, the state saved again and
// the samples rendered next come out the same on both.
TEST_F (WindowsBuildUnderWine, RestoresStateSavedByEitherBuildTheSame)
{
    for (const auto& saver : { linuxBuild(), windowsBuild() })
    {
        SCOPED_TRACE ("state saved by the " + saver.name + " build");
        const auto saved =
            run (saver, { "set Azimuth 0.9", "set Elevation 0.2", "set Width 0.45", "savestate {out}/saved.bin" });
        ASSERT_EQ (saved.files.count ("saved.bin"), 1u);
        const auto& state = saved.files.at ("saved.bin");
        ASSERT_TRUE (folder.getChildFile ("saved.bin").replaceWithData (state.getData(), state.getSize()));

        const auto restored = expectTheSame ({ "loadstate {shared}/saved.bin",
                                               "get Azimuth",
                                               "get Elevation",
                                               "get Width",
                                               "savestate {out}/restored.bin",
                                               "prepare 48000 256",
                                               "render {in} {out}/after-restore.raw" },
                                             { "restored.bin", "after-restore.raw" });

        EXPECT_EQ (restored.replies[1].rfind ("ok\nvalue\t0.899999976\t", 0), 0u) << restored.replies[1];
    }
}

// Wine gives the host's window an X window of its own with the same title, and the host names it
// by its Windows handle, so the test finds it by its title: no other host runs on this display.
TEST_F (WindowsBuildUnderWine, OpensTheEditorAtItsSizePaintedAsOnLinux)
{
    using EditorOnDisplay::waitFor;
    const std::string title = "halvane_test_host";
    XWindows::surviveXErrors();
    ASSERT_TRUE (XWindows::viewableWindowsTitled (title).empty()) << "another host shows a window on this display";

    const auto build = windowsBuild();
    HostProcess host { build.hostPath, build.bundlePath };
    ASSERT_EQ (host.startError(), "");

    const auto opened = host.send ("openeditor");
    ASSERT_TRUE (opened.ok) << opened.error;
    const std::vector<std::string> editorSize { std::to_string (EditorOnDisplay::width),
                                                std::to_string (EditorOnDisplay::height) };
    EXPECT_EQ (opened.find ("size"), editorSize);

    std::vector<XWindows::Mapped> shown;
    ASSERT_TRUE (waitFor ([&] { return ! (shown = XWindows::viewableWindowsTitled (title)).empty(); }))
        << "no window titled " << title << " shows";
    ASSERT_EQ (shown.size(), 1u);
    EXPECT_TRUE (EditorOnDisplay::showsAtItsSize (shown[0].window));

    // The picture stays in the Windows build's folder for whoever wants to see the window.
    const auto picture = juce::File (std::getenv ("HALVANE_WINDOWS_BUILD")).getChildFile ("editor-under-wine.png");
    EXPECT_TRUE (EditorOnDisplay::picturedPainted (shown[0].window, picture));

    const auto size = host.send ("editorsize");
    ASSERT_TRUE (size.ok) << size.error;
    EXPECT_EQ (size.find ("size"), editorSize);

    ASSERT_TRUE (host.send ("closeeditor").ok);
    EXPECT_TRUE (waitFor ([&] { return XWindows::viewableWindowsTitled (title).empty(); }));
    EXPECT_FALSE (host.send ("editorsize").ok);
    std::printf ("picture of the display under Wine: %s\n", picture.getFullPathName().toRawUTF8());
}
} // namespace
