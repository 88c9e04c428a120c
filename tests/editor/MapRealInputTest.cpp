// The map's gestures once more, with the X server's own pointer: events travel through the X
// server and JUCE's X event handling, as a user's do.

#include "EditorTestSupport.h"

#include "engine/ParameterIds.h"
#include "tests/support/XInput.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EditorTesting;

namespace
{
enum class Act
{
    moveTo,
    leftDown,
    leftUp,
    controlDown,
    controlUp
};

struct Step
{
    Act act;
    int x = 0, y = 0;
};

struct RealInputCase
{
    const char* name;
    bool inOverlay;
    float startAzimuth, startElevation;
    std::vector<Step> steps;
    const char* heard;
};

const RealInputCase realInputCases[] = {
    { "press at (100, 50), then drag above the view",
      false,
      0,
      0,
      { { Act::moveTo, 100, 50 }, { Act::leftDown }, { Act::moveTo, 100, -30 }, { Act::leftUp } },
      "begin azimuth, begin elevation, elevation 45, azimuth 90, elevation 90, end azimuth, end elevation" },
    { "Ctrl drag up 100 pixels",
      false,
      0,
      0,
      { { Act::controlDown },
        { Act::moveTo, 200, 150 },
        { Act::leftDown },
        { Act::moveTo, 200, 50 },
        { Act::leftUp },
        { Act::controlUp } },
      "begin width, width 90, end width" },
    { "double-click",
      false,
      30,
      20,
      { { Act::moveTo, 300, 50 }, { Act::leftDown }, { Act::leftUp }, { Act::leftDown }, { Act::leftUp } },
      "begin azimuth, begin elevation, elevation 45, azimuth -90, end azimuth, end elevation, "
      "begin azimuth, begin elevation, end azimuth, end elevation, "
      "begin azimuth, azimuth 0, end azimuth, begin elevation, elevation 0, end elevation" },
    { "overlay: drag this instance's source",
      true,
      0,
      0,
      { { Act::moveTo, 200, 100 }, { Act::leftDown }, { Act::moveTo, 100, 50 }, { Act::leftUp } },
      "begin azimuth, begin elevation, elevation 45, azimuth 90, end azimuth, end elevation" },
};

// Lets the clicks of a double-click be far apart, for as long as it lives.
struct SlowDoubleClicks
{
    SlowDoubleClicks() { juce::MouseEvent::setDoubleClickTimeout (20000); }
    ~SlowDoubleClicks() { juce::MouseEvent::setDoubleClickTimeout (usual); }

    const int usual = juce::MouseEvent::getDoubleClickTimeout();
};
} // namespace

TEST (MapRealInput, PointerAndKeysThroughTheXServer)
{
    XInput pointer;
    ASSERT_TRUE (pointer.isAvailable()) << "the display has no XTEST extension";

    EditorOnDesktop window;
    auto& mainMap = window.editor->mainPanner;
    mainMap.setSize (400, 200);
    mainMap.toFront (false);
    window.openOverlay (400, 200);
    ASSERT_TRUE (pointer.waitUntilViewable (*window.editor));
    ASSERT_TRUE (pointer.waitUntilViewable (window.editor->overlayWindow));

    ParameterRecorder recorder (window.processor);

    // The second click of a double-click waits until the first has reached the map, which on a
    // loaded machine can take longer than a user's pause; the two presses still make one double-click.
    const SlowDoubleClicks slowDoubleClicks;

    for (const auto& realCase : realInputCases)
    {
        SCOPED_TRACE (realCase.name);
        window.setDegrees (ParameterIds::azimuth, realCase.startAzimuth);
        window.setDegrees (ParameterIds::elevation, realCase.startElevation);
        window.setDegrees (ParameterIds::width, 0.0f);
        recorder.clear();

        auto& map = realCase.inOverlay ? static_cast<juce::Component&> (window.editor->overlayContent)
                                       : static_cast<juce::Component&> (mainMap);

        for (const auto& step : realCase.steps)
        {
            switch (step.act)
            {
                case Act::moveTo:
                    pointer.moveTo (map, { step.x, step.y });
                    break;
                case Act::leftDown:
                    pointer.press (1);
                    break;
                case Act::leftUp:
                    pointer.release (1);
                    break;
                case Act::controlDown:
                    pointer.holdControl (true);
                    break;
                case Act::controlUp:
                    pointer.holdControl (false);
                    break;
            }

            // A release follows its press at once, as in a quick click: JUCE counts a press held
            // longer than 300 ms as a long press, never as part of a double-click.
            if (step.act == Act::moveTo || step.act == Act::leftUp)
            {
                ASSERT_TRUE (pointer.waitUntilHeard (map)) << "the map never heard the pointer's last event";
            }
        }

        // Every event of the case has reached the X server; the last one ends the gestures.
        const juce::String heard (realCase.heard);
        EXPECT_TRUE (pointer.waitFor (map, [&] { return recorder.events() == heard; })) << recorder.events();
    }
}
