// The built Halvane.vst3's editor, opened by halvane_test_host processes through JUCE's own
// VST3 hosting on the X display: its size, many openings in a row, one overlay window for two
// processes, and a picture of it taken from the X server.

#include "EditorOnDisplay.h"
#include "HostProcess.h"

#include "tests/link/LinkTestSupport.h"
#include "tests/support/XWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>

namespace
{
using EditorOnDisplay::waitFor;

const std::string hostPath = HALVANE_TEST_HOST_PATH;
const std::string bundlePath = HALVANE_VST3_BUNDLE_PATH;
const std::string overlayTitle = "Halvanix Overlay";

struct OpenedEditor
{
    int width = 0, height = 0;
    unsigned long window = 0;
    int processId = -1;
};

::testing::AssertionResult openEditor (HostProcess& host, OpenedEditor& opened)
{
    const auto reply = host.send ("openeditor");

    if (! reply.ok)
        return ::testing::AssertionFailure() << "openeditor: " << reply.error;

    const auto size = reply.find ("size");
    const auto window = reply.find ("window");
    const auto process = reply.find ("process");

    if (size.size() != 2 || window.size() != 1 || process.size() != 1)
        return ::testing::AssertionFailure() << "openeditor gave no size, window and process";

    opened = { std::stoi (size[0]), std::stoi (size[1]), std::stoul (window[0]), std::stoi (process[0]) };
    return ::testing::AssertionSuccess();
}

std::string describe (const std::multiset<int>& processes)
{
    std::string text = std::to_string (processes.size()) + " overlays, of processes";

    for (const auto process : processes)
        text += " " + std::to_string (process);

    return text;
}

std::multiset<int> overlayProcesses()
{
    std::multiset<int> processes;

    for (const auto& window : XWindows::viewableWindowsTitled (overlayTitle))
        processes.insert (window.processId);

    return processes;
}

// Waits until the editor's process shows the one overlay window on the display.
::testing::AssertionResult onlyOverlayOf (const OpenedEditor& editor)
{
    if (waitFor ([&] { return overlayProcesses() == std::multiset<int> { editor.processId }; }))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << describe (overlayProcesses()) << ", not one of process "
                                         << editor.processId;
}

// The plug-in's own state inside the state that JUCE's VST3 hosting saves for it: the component
// state, in base 64, holds the plug-in's blob (magic, little-endian length, XML, a zero byte)
// and then JUCE's own data.
::testing::AssertionResult withOverlayOpen (juce::MemoryBlock& hostState)
{
    auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;
    juce::MemoryBlock plugin;

    if (component == nullptr || ! plugin.fromBase64Encoding (component->getAllSubText()) || plugin.getSize() < 9)
        return ::testing::AssertionFailure() << "no component state in the host's state";

    const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (plugin.getData()) + 4);
    auto xml = juce::AudioProcessor::getXmlFromBinary (plugin.getData(), (int) plugin.getSize());

    if (xml == nullptr || length + 9 > plugin.getSize())
        return ::testing::AssertionFailure() << "no XML in the plug-in's state";

    xml->setAttribute ("overlayOpen", 1);
    xml->setAttribute ("overlayScreenPosX", 700);
    xml->setAttribute ("overlayScreenPosY", 200);
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*xml, edited);
    edited.append (static_cast<const char*> (plugin.getData()) + 8 + length + 1, plugin.getSize() - 8 - length - 1);

    component->deleteAllTextElements();
    component->addTextElement (edited.toBase64Encoding());
    juce::AudioProcessor::copyXmlToBinary (*host, hostState);
    return ::testing::AssertionSuccess();
}

// The host saves its instance's state and restores it with the overlay open.
::testing::AssertionResult restoreWithOverlayOpen (HostProcess& host, const juce::File& stateFile)
{
    const auto path = stateFile.getFullPathName().toStdString();
    juce::MemoryBlock state;

    if (! host.send ("savestate " + path).ok || ! stateFile.loadFileAsData (state))
        return ::testing::AssertionFailure() << "savestate failed";

    if (auto edited = withOverlayOpen (state); ! edited)
        return edited;

    if (! stateFile.replaceWithData (state.getData(), state.getSize()) || ! host.send ("loadstate " + path).ok)
        return ::testing::AssertionFailure() << "loadstate failed";

    return ::testing::AssertionSuccess();
}

class HostedEditorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        XWindows::surviveXErrors();
        ASSERT_TRUE (LinkTesting::isLinkPortFree()) << "Port 2037 on 127.0.0.1 is held by another program.";
        ASSERT_TRUE (overlayProcesses().empty()) << "another program shows an overlay on this display";
    }

    std::unique_ptr<HostProcess> startHost()
    {
        auto host = std::make_unique<HostProcess> (hostPath, bundlePath);
        EXPECT_EQ (host->startError(), "");
        return host;
    }

    juce::TemporaryFile stateFile { ".state" };
};
} // namespace

TEST_F (HostedEditorTest, OpensAtItsSizeOnTheDisplayAndCloses)
{
    auto host = startHost();

    for (int round = 0; round < 2; ++round)
    {
        OpenedEditor editor;
        ASSERT_TRUE (openEditor (*host, editor));
        EXPECT_EQ (editor.width, 490);
        EXPECT_EQ (editor.height, 375);
        EXPECT_TRUE (EditorOnDisplay::showsAtItsSize (editor.window));

        const auto size = host->send ("editorsize");
        ASSERT_TRUE (size.ok) << size.error;
        EXPECT_EQ (size.find ("size"), (std::vector<std::string> { "490", "375" }));

        ASSERT_TRUE (host->send ("closeeditor").ok);
        XWindows::Bounds bounds;
        EXPECT_TRUE (waitFor ([&] { return ! XWindows::screenBounds (editor.window, bounds); }));
        EXPECT_FALSE (host->send ("editorsize").ok);
    }
}

TEST_F (HostedEditorTest, OpensAndClosesFiftyTimesInARowOnALiveLink)
{
    auto hub = startHost();
    auto member = startHost();
    LinkTesting::FramedSocket peer;
    ASSERT_TRUE (peer.connect());
    peer.send ("NewConnection peer");

    auto slowest = std::chrono::steady_clock::duration::zero();

    for (int round = 0; round < 50; ++round)
    {
        for (auto* host : { hub.get(), member.get() })
        {
            const auto start = std::chrono::steady_clock::now();
            OpenedEditor editor;
            ASSERT_TRUE (openEditor (*host, editor)) << "round " << round;
            ASSERT_EQ (editor.width, 490) << "round " << round;
            ASSERT_TRUE (host->send ("closeeditor").ok) << "round " << round;
            slowest = std::max (slowest, std::chrono::steady_clock::now() - start);
        }

        // The link goes on meanwhile: the instances hear of a parameter change each round.
        ASSERT_TRUE (member->send ("set 0 " + std::to_string ((round % 10) / 10.0)).ok);
    }

    // Both message threads still answer, and so does the link.
    EXPECT_TRUE (hub->send ("pump 0").ok);
    EXPECT_TRUE (member->send ("pump 0").ok);
    EXPECT_TRUE (LinkTesting::pumpUntil (LinkTesting::Watched { { &peer } },
                                         [&] { return ! peer.withKeyword ("SourceProperties").empty(); }));
    std::printf ("slowest open and close: %lld ms\n",
                 (long long) std::chrono::duration_cast<std::chrono::milliseconds> (slowest).count());
}

TEST_F (HostedEditorTest, TwoProcessesShowOneOverlayWhichMovesWhenItsOwnerCloses)
{
    auto first = startHost();
    auto second = startHost();

    ASSERT_TRUE (restoreWithOverlayOpen (*first, stateFile.getFile()));
    ASSERT_TRUE (restoreWithOverlayOpen (*second, stateFile.getFile()));

    // The first editor claims the free overlay and shows it.
    OpenedEditor firstEditor, secondEditor;
    ASSERT_TRUE (openEditor (*first, firstEditor));
    ASSERT_TRUE (onlyOverlayOf (firstEditor));

    // The overlay is owned, so the second editor keeps its own overlay window hidden.
    ASSERT_TRUE (openEditor (*second, secondEditor));
    ASSERT_NE (firstEditor.processId, secondEditor.processId);
    ASSERT_TRUE (waitFor ([&] { return XWindows::showsAnotherClientsWindowAt (secondEditor.window, 30, 355); }));
    EXPECT_TRUE (onlyOverlayOf (firstEditor));
    ASSERT_TRUE (second->send ("editorsize").ok);
    EXPECT_EQ (overlayProcesses(), std::multiset<int> { firstEditor.processId });

    // The owner's editor closes: it releases the overlay and the other editor takes it over.
    ASSERT_TRUE (first->send ("closeeditor").ok);
    EXPECT_TRUE (onlyOverlayOf (secondEditor));
    ASSERT_TRUE (first->send ("pump 0").ok);
    EXPECT_EQ (overlayProcesses(), std::multiset<int> { secondEditor.processId });

    ASSERT_TRUE (second->send ("closeeditor").ok);
    EXPECT_TRUE (waitFor ([&] { return overlayProcesses().empty(); }));
}

TEST_F (HostedEditorTest, LooksOnTheDisplayAsItPaintsItself)
{
    auto host = startHost();
    OpenedEditor editor;
    ASSERT_TRUE (openEditor (*host, editor));
    ASSERT_TRUE (waitFor ([&] { return XWindows::isViewable (editor.window); }));

    const juce::File picture (HALVANE_HOSTED_EDITOR_PICTURE_PATH);
    EXPECT_TRUE (EditorOnDisplay::picturedPainted (editor.window, picture));
    std::printf ("picture of the display: %s\n", picture.getFullPathName().toRawUTF8());
}
