// The overlay of this process moves the source of an instance that another process hosts: the
// built VST3 in the test host, which hears the moved instance's edits as any host would.

#include "EditorTestSupport.h"

#include "engine/ParameterIds.h"
#include "tests/hosts/HostProcess.h"
#include "tests/link/LinkTestSupport.h"

#include <gtest/gtest.h>

using namespace EditorTesting;

namespace
{
// The hosted instance's normalised value of a parameter, or -1 when the host does not answer.
float hostedValue (HostProcess& host, const char* name)
{
    const auto reply = host.send (std::string ("get ") + name);
    const auto fields = reply.find ("value");
    return reply.ok && ! fields.empty() ? std::stof (fields[0]) : -1.0f;
}

// The host's record of one parameter's edits, one "begin", "value <normalised>" or "end" each.
juce::StringArray editsOf (const HostProcess::Reply& heard, const std::string& name)
{
    juce::StringArray edits;

    for (const auto& fields : heard.lines)
        if (fields.size() >= 2 && fields[1] == name)
            edits.add (juce::String (fields[0]) + (fields.size() > 2 ? " " + juce::String (fields[2]) : ""));

    return edits;
}
} // namespace

TEST (OverlayAcrossProcesses, DraggingAHostedInstancesSourceMovesItsParametersAsHostEdits)
{
    // This process's instance is the first on the link, and so its hub.
    EditorOnDesktop window;
    window.openOverlay (400, 200);
    // Its own source out of the way, at (100, 100).
    window.setDegrees (ParameterIds::azimuth, 90.0f);

    HostProcess host (HALVANE_TEST_HOST_PATH, HALVANE_VST3_BUNDLE_PATH);
    ASSERT_EQ (host.startError(), "");
    ASSERT_TRUE (pumpUntil ([&] { return window.processor.sourceList.size() == 2; }));

    auto ids = LinkTesting::sourceIds (window.processor);
    ids.removeString (window.processor.getInstanceId());
    const auto hostedId = ids[0];
    ASSERT_TRUE (host.send ("watch").ok);

    // The hosted instance's source, at 0 and 0, is at the centre.
    PeerMouse mouse (window.editor->overlayContent);
    mouse.press ({ 200, 100 }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    ASSERT_EQ (window.editor->overlayContent.getHandle().getDraggedSourceIndex(),
               LinkTesting::sourceIds (window.processor).indexOf (hostedId));
    mouse.drag ({ 100, 50 });  // azimuth 90, elevation 45
    mouse.drag ({ 300, 150 }); // azimuth -90, elevation -45
    mouse.release();

    // Normalised: -90 of -180..180 and -45 of -90..90 are both a quarter.
    ASSERT_TRUE (
        pumpUntil ([&] { return hostedValue (host, "Azimuth") == 0.25f && hostedValue (host, "Elevation") == 0.25f; }));

    // Each message a complete edit of each moved parameter, as the host records automation.
    const auto heard = host.send ("heard");
    ASSERT_TRUE (heard.ok) << heard.error;
    EXPECT_TRUE (
        editsOf (heard, "Azimuth").joinIntoString (", ").endsWith ("begin, value 0.75, end, begin, value 0.25, end"))
        << editsOf (heard, "Azimuth").joinIntoString (", ");
    EXPECT_TRUE (
        editsOf (heard, "Elevation").joinIntoString (", ").endsWith ("begin, value 0.75, end, begin, value 0.25, end"))
        << editsOf (heard, "Elevation").joinIntoString (", ");

    // This process's own parameters stay where they were.
    EXPECT_FLOAT_EQ (window.degrees (ParameterIds::azimuth), 90.0f);
    EXPECT_FLOAT_EQ (window.degrees (ParameterIds::elevation), 0.0f);
}
