/*
 * Runs a hub inside the test and a processor that joins it as a client, so that a test can read
 * what the client sends. The hub has to be listening before the processor is built. SetUp ends by
 * checking and removing the client's first message, so a test starts with an empty record.
 */
#include "EditorOnLinkSupport.h"

#include "tests/support/XInput.h"
#include "tests/support/XWindows.h"

#include "tests/ui/RenderProbe.h"

namespace EditorTesting
{
void EditorOnLinkTest::SetUp()
{
    XWindows::surviveXErrors();
    ASSERT_TRUE (LinkTesting::isLinkPortFree()) << "Port 2037 on 127.0.0.1 is held by another program.";
    ASSERT_TRUE (hub.listen());
    processor = std::make_unique<SorvelAudioProcessor>();
    id = processor->getInstanceId();
    ASSERT_FALSE (processor->connectionManager.isHub());
    ASSERT_TRUE (pumpUntil ([&] { return ! hub.clients.empty() && ! fromInstance().empty(); }));
    ASSERT_EQ (fromInstance().front(), "NewConnection " + id);
    fromInstance().clear();
}

void EditorOnLinkTest::TearDown()
{
    // The editor was given references to the processor and its parameters, so it goes first.
    editor.reset();
    processor.reset();
    hub.closeAll();
    deliverPendingMessages();
}

void EditorOnLinkTest::openEditor()
{
    editor = std::make_unique<SorvelAudioProcessorEditor> (*processor, processor->parameters);
}

bool EditorOnLinkTest::pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return LinkTesting::pumpUntil (LinkTesting::Watched { {}, &hub }, condition, timeoutMilliseconds);
}

// Needs a connected client, which SetUp has waited for: front() of an empty list is undefined.
std::vector<juce::String>& EditorOnLinkTest::fromInstance() { return hub.clients.front()->received; }

bool EditorOnLinkTest::sendMarkerAndWait()
{
    SourceProperties marker;
    marker.id = "marker" + juce::String (++markers);
    // The closing space keeps "marker1" from matching "marker10".
    const auto prefix = "SourceProperties " + id + " " + marker.id.toString() + " ";
    processor->connectionManager.sendSourceProperties (marker);

    auto& received = fromInstance();

    if (! pumpUntil ([&] { return ! received.empty() && received.back().startsWith (prefix); }))
        return false;

    received.pop_back();
    return true;
}

void EditorOnLinkTest::announceOwner (const juce::String& owner)
{
    hub.broadcast ("OverlayOwner " + owner);
    pumpUntil ([&] { return processor->overlayState.ownerId.toString() == owner; });
    deliverPendingMessages();
}

void EditorOnLinkTest::deliverPendingMessages() { probe::dispatchPendingMessages(); }
} // namespace EditorTesting
