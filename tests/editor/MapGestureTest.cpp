// Mouse gestures on the maps against what the host hears from the parameters: one table of
// presses, drags, releases and double-clicks in both views of the plug-in window and in the
// overlay, delivered through the windows' peers as the X event handler delivers them.

#include "EditorTestSupport.h"

#include "engine/ParameterIds.h"

#include <gtest/gtest.h>

#include <vector>

using namespace EditorTesting;

namespace
{
// Where a case's mouse events go. The first two are views of one component, the map in the plug-in
// window; the overlay is another component, in a window of its own.
enum class Map
{
    rectangular,
    topDown,
    overlay
};

enum class Act
{
    press,
    drag,
    release,
    doubleClick
};

// Positions are the map's own pixels, and a drag may go outside the map. Buttons and keys are
// given by the press alone: PeerMouse holds them until the release, so a drag step with mods at 0
// lets go of nothing.
struct Step
{
    Act act;
    int x = 0, y = 0;
    int mods = 0;
};

// Flags to be joined with |, so that one number carries the button and the key of a press.
constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;
constexpr int ctrl = juce::ModifierKeys::ctrlModifier;

Step press (int x, int y, int mods) { return { Act::press, x, y, mods }; }
Step drag (int x, int y) { return { Act::drag, x, y, 0 }; }
Step release() { return { Act::release }; }
// Two full clicks with their releases, so no release step follows. JUCE reports the double-click
// after the second release, which is why the return to 0 is heard after both presses have ended
// their gestures.
Step doubleClick (int x, int y) { return { Act::doubleClick, x, y, 0 }; }

struct Direction
{
    float azimuth, elevation, width;
};

// In the rectangular view azimuth = (200 - x) * 0.9 and elevation = (100 - y) * 0.9, so (100, 50)
// stands for 90 and 45. x wraps: -50 becomes 350 and gives -135. Elevation is limited: y = -30
// works out at 117 and gives 90. A Ctrl drag changes width by 0.9 a pixel, so 40 pixels down from
// 45 leave 9. A Shift drag in the top-down view spreads 90 degrees over the height, so 50 pixels
// up add 22.5.
struct GestureCase
{
    const char* name;
    Map map;
    Direction start;
    // In the overlay a drag counts from its press, wherever that was: from (300, 150) to (320,
    // 160) is 20 right and 10 down, so azimuth changes by -18 and elevation by -9.
    std::vector<Step> steps;
    // The recorder's text is compared whole, so order, missing events and extra events all count.
    // A parameter that would get the value it already has adds no entry: a press at (200, 100)
    // from 0 and 0 shows the begins and ends with nothing between them. An empty text means that
    // the host hears nothing.
    const char* heard;
    Direction end;
};

// Every map is 400 x 200, so that a pixel across is 0.9 degrees and a pixel up 0.9 degrees too.
const GestureCase gestureCases[] = {
    // The plug-in window's rectangular view: a plain press places the source at once.
    { "press at (100, 50)",
      Map::rectangular,
      { 0, 0, 0 },
      { press (100, 50, left), release() },
      "begin azimuth, begin elevation, elevation 45, azimuth 90, end azimuth, end elevation",
      { 90, 45, 0 } },
    { "press at the left edge",
      Map::rectangular,
      { 0, 0, 0 },
      { press (0, 100, left), release() },
      "begin azimuth, begin elevation, azimuth 180, end azimuth, end elevation",
      { 180, 0, 0 } },
    { "press at the last pixel on the right: -179.1 snaps to -179",
      Map::rectangular,
      { 0, 0, 0 },
      { press (399, 100, left), release() },
      "begin azimuth, begin elevation, azimuth -179, end azimuth, end elevation",
      { -179, 0, 0 } },
    { "drag above the view: elevation limited to 90",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 100, left), drag (200, -30), release() },
      "begin azimuth, begin elevation, elevation 90, end azimuth, end elevation",
      { 0, 90, 0 } },
    { "drag below the view: elevation limited to -90",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 100, left), drag (200, 260), release() },
      "begin azimuth, begin elevation, elevation -90, end azimuth, end elevation",
      { 0, -90, 0 } },
    { "drag 50 pixels left of the view wraps to x = 350",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 100, left), drag (-50, 100), release() },
      "begin azimuth, begin elevation, azimuth -135, end azimuth, end elevation",
      { -135, 0, 0 } },
    { "press then drag across",
      Map::rectangular,
      { 0, 0, 0 },
      { press (100, 50, left), drag (300, 150), release() },
      "begin azimuth, begin elevation, elevation 45, azimuth 90, elevation -45, azimuth -90, end azimuth, end "
      "elevation",
      { -90, -45, 0 } },
    { "Shift press begins only elevation; the drag then sets both from the mouse",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 100, left | shift), drag (100, 50), release() },
      "begin elevation, elevation 45, azimuth 90, end elevation",
      { 90, 45, 0 } },
    { "Ctrl drag up 100 of 200 pixels adds 90 of width; the press moves nothing",
      Map::rectangular,
      { 30, 0, 0 },
      { press (200, 150, left | ctrl), drag (200, 50), release() },
      "begin width, width 90, end width",
      { 30, 0, 90 } },
    { "Ctrl drag up 300 pixels: width limited to 180",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 150, left | ctrl), drag (200, -150), release() },
      "begin width, width 180, end width",
      { 0, 0, 180 } },
    { "Ctrl drag down from 45: 9, then limited to 0",
      Map::rectangular,
      { 0, 0, 45 },
      { press (200, 150, left | ctrl), drag (200, 190), drag (200, 300), release() },
      "begin width, width 9, width 0, end width",
      { 0, 0, 0 } },
    { "right button with Ctrl: a width gesture",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 150, right | ctrl), drag (200, 50), release() },
      "begin width, width 90, end width",
      { 0, 0, 90 } },
    { "right button with Shift: an elevation gesture, the drag then sets both",
      Map::rectangular,
      { 0, 0, 0 },
      { press (200, 100, right | shift), drag (100, 50), release() },
      "begin elevation, elevation 45, azimuth 90, end elevation",
      { 90, 45, 0 } },
    { "double-click returns azimuth and elevation to 0, each a complete gesture",
      Map::rectangular,
      { 30, 20, 10 },
      { doubleClick (100, 50) },
      "begin azimuth, begin elevation, elevation 45, azimuth 90, end azimuth, end elevation, "
      "begin azimuth, begin elevation, end azimuth, end elevation, "
      "begin azimuth, azimuth 0, end azimuth, begin elevation, elevation 0, end elevation",
      { 0, 0, 10 } },

    // The top-down view: the press sets the azimuth only, front up and left positive.
    { "top-down: straight above the centre is 0",
      Map::topDown,
      { 30, 20, 0 },
      { press (200, 20, left), release() },
      "begin azimuth, begin elevation, azimuth 0, end azimuth, end elevation",
      { 0, 20, 0 } },
    { "top-down: straight left is +90",
      Map::topDown,
      { 30, 20, 0 },
      { press (100, 100, left), release() },
      "begin azimuth, begin elevation, azimuth 90, end azimuth, end elevation",
      { 90, 20, 0 } },
    { "top-down: straight right is -90",
      Map::topDown,
      { 30, 20, 0 },
      { press (300, 100, left), release() },
      "begin azimuth, begin elevation, azimuth -90, end azimuth, end elevation",
      { -90, 20, 0 } },
    { "top-down: straight below is -180",
      Map::topDown,
      { 30, 20, 0 },
      { press (200, 180, left), release() },
      "begin azimuth, begin elevation, azimuth -180, end azimuth, end elevation",
      { -180, 20, 0 } },
    { "top-down: Shift drag up, 90 degrees per height, limited to 90",
      Map::topDown,
      { 30, 0, 0 },
      { press (200, 100, left | shift), drag (200, 50), drag (200, -300), release() },
      "begin elevation, elevation 22.5, elevation 90, end elevation",
      { 30, 90, 0 } },
    { "top-down: Shift drag down, limited to -90",
      Map::topDown,
      { 30, 0, 0 },
      { press (200, 100, left | shift), drag (200, 150), drag (200, 600), release() },
      "begin elevation, elevation -22.5, elevation -90, end elevation",
      { 30, -90, 0 } },
    { "top-down: Ctrl drag changes width",
      Map::topDown,
      { 30, 0, 0 },
      { press (200, 150, left | ctrl), drag (200, 50), release() },
      "begin width, width 90, end width",
      { 30, 0, 90 } },
    { "top-down: right button with Shift changes elevation",
      Map::topDown,
      { 30, 0, 0 },
      { press (200, 100, right | shift), drag (200, 50), release() },
      "begin elevation, elevation 22.5, end elevation",
      { 30, 22.5f, 0 } },
    { "top-down: double-click returns only the azimuth to 0",
      Map::topDown,
      { 30, 20, 0 },
      { doubleClick (100, 100) },
      "begin azimuth, begin elevation, azimuth 90, end azimuth, end elevation, "
      "begin azimuth, begin elevation, end azimuth, end elevation, "
      "begin azimuth, azimuth 0, end azimuth",
      { 0, 20, 0 } },

    // The overlay: a plain press takes the source under the mouse, here this instance's own.
    { "overlay: drag this instance's source",
      Map::overlay,
      { 0, 0, 0 },
      { press (200, 100, left), drag (100, 50), release() },
      "begin azimuth, begin elevation, elevation 45, azimuth 90, end azimuth, end elevation",
      { 90, 45, 0 } },
    { "overlay: a press that takes no source moves nothing",
      Map::overlay,
      { 0, 0, 0 },
      { press (50, 20, left), drag (60, 30), release() },
      "begin azimuth, begin elevation, end azimuth, end elevation",
      { 0, 0, 0 } },
    { "overlay: a right-button drag moves the source taken last, from where it was taken",
      Map::overlay,
      { 0, 0, 0 },
      { press (200, 100, left), release(), press (300, 150, right), drag (320, 160), release() },
      "begin azimuth, begin elevation, end azimuth, end elevation, elevation -9, azimuth -18",
      { -18, -9, 0 } },
    { "overlay: Ctrl press and drag do nothing",
      Map::overlay,
      { 0, 0, 0 },
      { press (200, 100, left | ctrl), drag (200, 50), release() },
      "",
      { 0, 0, 0 } },
    { "overlay: a Shift press begins nothing and its drag moves the source taken last",
      Map::overlay,
      { 0, 0, 0 },
      { press (200, 100, left), release(), press (50, 50, left | shift), drag (60, 50), release() },
      "begin azimuth, begin elevation, end azimuth, end elevation, azimuth -9",
      { -9, 0, 0 } },
    { "overlay: a double-click does nothing beyond its two presses",
      Map::overlay,
      { 30, 0, 0 },
      { doubleClick (50, 20) },
      "begin azimuth, begin elevation, end azimuth, end elevation, "
      "begin azimuth, begin elevation, end azimuth, end elevation",
      { 30, 0, 0 } },
};

class MapGestures : public ::testing::Test
{
protected:
    // The overlay gets the same size as the window's map, so one set of sums holds for both. It
    // has to be on the desktop before the first step, because PeerMouse sends its events through
    // the peer of the component's window.
    void SetUp() override
    {
        // The worked cases' size; the map then reaches under the elevation slider, so it goes
        // on top of it to take the presses there.
        window.editor->mainPanner.setSize (400, 200);
        window.editor->mainPanner.toFront (false);
        window.openOverlay (400, 200);
    }

    // Picking one of the window's two views also switches the map to it, so this has to come
    // before the mouse steps. For the overlay the window's map keeps the view of the case before.
    SourcePanner& mapFor (Map map)
    {
        if (map == Map::overlay)
            return window.editor->overlayContent;

        window.editor->mainPanner.setTopDownView (map == Map::topDown);
        return window.editor->mainPanner;
    }

    // These are changes that a recorder hears too, so its record has to be cleared afterwards.
    void setDirection (const Direction& direction)
    {
        window.setDegrees (ParameterIds::azimuth, direction.azimuth);
        window.setDegrees (ParameterIds::elevation, direction.elevation);
        window.setDegrees (ParameterIds::width, direction.width);
    }

    EditorOnDesktop window;
};

// The mouse remembers the held buttons and the last position between calls, so the steps of a case
// have to run in order on the same object. A release takes place where the last press or drag was.
void run (PeerMouse& mouse, const Step& step)
{
    switch (step.act)
    {
        case Act::press:
            mouse.press ({ step.x, step.y }, juce::ModifierKeys (step.mods));
            break;
        case Act::drag:
            mouse.drag ({ step.x, step.y });
            break;
        case Act::release:
            mouse.release();
            break;
        case Act::doubleClick:
            mouse.doubleClick ({ step.x, step.y });
            break;
    }
}
} // namespace

// One window serves the whole table. The parameters are set anew for each case, but the source
// last taken in the overlay is not reset here, so the cases that depend on it begin with a plain
// press that takes it.
TEST_F (MapGestures, EveryCaseOfTheTable)
{
    // Being local, it goes before the fixture's window does, and its destructor can still reach
    // the processor's parameters to stop listening.
    ParameterRecorder recorder (window.processor);

    for (const auto& gestureCase : gestureCases)
    {
        SCOPED_TRACE (gestureCase.name);
        auto& map = mapFor (gestureCase.map);
        setDirection (gestureCase.start);
        recorder.clear();

        // A new driver for each case starts with no button or key held, whatever the case before
        // did.
        PeerMouse mouse (map);

        for (const auto& step : gestureCase.steps)
            run (mouse, step);

        EXPECT_EQ (recorder.events(), juce::String (gestureCase.heard));
        // No message loop runs between the last step and these checks, so the mouse events
        // themselves must have set the parameters. All three are checked, so a gesture that also
        // moves a parameter it should leave alone fails here as well.
        EXPECT_FLOAT_EQ (window.degrees (ParameterIds::azimuth), gestureCase.end.azimuth);
        EXPECT_FLOAT_EQ (window.degrees (ParameterIds::elevation), gestureCase.end.elevation);
        EXPECT_FLOAT_EQ (window.degrees (ParameterIds::width), gestureCase.end.width);
        // The handle shows what the parameters hold.
        EXPECT_FLOAT_EQ (map.getHandle().getCurrentAzimuth(), gestureCase.end.azimuth);
        EXPECT_FLOAT_EQ (map.getHandle().getCurrentElevation(), gestureCase.end.elevation);
    }
}
