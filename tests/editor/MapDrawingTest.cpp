// What the maps draw, read back from the pixels and the glyphs at the map's own coordinates.

#include "EditorTestSupport.h"
#include "RecordingRenderer.h"

#include "engine/ParameterIds.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/ui/RenderProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace EditorTesting;

namespace
{
const juce::Colour grey { 0xffcbcbcb };
const juce::Colour base { 0xff424242 };
const juce::Colour white { 0xffffffff };
const juce::Colour green { 0xff00ff00 };
const juce::Colour red { 0xffff0000 };

// The names a probed pixel is reported by. The base colour is listed as the width line, which is
// where the markers show it; green and red come in through the track colours of the overlay test.
const std::vector<probe::NamedColour> palette {
    { "grey", grey }, { "width line", base }, { "white", white }, { "green", green }, { "red", red },
};

// One pixel to probe, in the map's own coordinates, and the name it must yield: an entry of the
// palette, or "nothing".
struct Ink
{
    int x, y;
    const char* expected;
};

// Angles are in degrees. In the rectangular view x = width / 2 - azimuth * width / 360 and y =
// height / 2 - elevation * height / 180, with x wrapped at the side edges. So on 360 x 180,
// azimuth 170 puts the dot at 180 - 170 = 10, and a spread of 40 puts the circles 20 degrees to
// either side, at 30 and at -10, which wraps to 350. In the top-down view, azimuth 90 on a horizon
// of radius 90 lands at 200 - 90 = 110.
struct MarkerCase
{
    const char* name;
    bool topDown;
    int width, height;
    float azimuth, elevation, spread;
    std::vector<Ink> inks;
};

// The handle alone, so that only the sources are in the picture.
const MarkerCase markerCases[] = {
    { "width 0: the 15-pixel circles cover the dot at the centre; no width line",
      false,
      400,
      200,
      0,
      0,
      0,
      { { 200, 100, "grey" },
        { 194, 100, "grey" },
        { 206, 100, "grey" },
        { 190, 100, "nothing" },
        { 210, 100, "nothing" },
        { 150, 100, "nothing" } } },
    { "width 180: the line from 100 to 300, the circles at its ends, the dot at 200",
      false,
      400,
      200,
      0,
      0,
      180,
      { { 100, 100, "grey" },
        { 300, 100, "grey" },
        { 200, 100, "white" },
        { 150, 100, "width line" },
        { 250, 100, "width line" },
        { 150, 99, "width line" }, // 1 pixel, stroked 2 wide: 98.5 to 101.5
        { 150, 97, "nothing" },
        { 90, 100, "nothing" },
        { 310, 100, "nothing" } } },
    { "360 x 180, azimuth 170, width 40: the line wraps over the left edge",
      false,
      360,
      180,
      170,
      0,
      40,
      { { 350, 90, "grey" },
        { 30, 90, "grey" },
        { 10, 90, "white" },
        { 3, 90, "width line" },
        { 18, 90, "width line" },
        { 359, 90, "width line" },
        { 40, 90, "nothing" },
        { 200, 90, "nothing" },
        { 340, 90, "nothing" } } },
    { "azimuth 180: the dot at both side edges",
      false,
      400,
      200,
      180,
      0,
      40,
      { { 1, 100, "white" },
        { 398, 100, "white" },
        { 22, 100, "grey" },
        { 378, 100, "grey" },
        { 8, 100, "width line" },
        { 390, 100, "width line" },
        { 200, 100, "nothing" } } },
    { "elevation 90 on the top edge", false, 400, 200, 0, 90, 0, { { 200, 1, "grey" }, { 200, 9, "nothing" } } },
    { "elevation -90 on the bottom edge",
      false,
      400,
      200,
      0,
      -90,
      0,
      { { 200, 198, "grey" }, { 200, 190, "nothing" } } },
    { "top-down: front up, on the horizon circle of radius 90, the circles 15 across",
      true,
      400,
      200,
      0,
      0,
      0,
      { { 200, 10, "grey" },
        { 200, 4, "grey" },
        { 200, 1, "nothing" },
        { 200, 20, "nothing" },
        { 200, 100, "nothing" } } },
    { "top-down: azimuth 90 to the left", true, 400, 200, 90, 0, 0, { { 110, 100, "grey" }, { 200, 10, "nothing" } } },
};

juce::Rectangle<int> greyBounds (const juce::Image& image) { return probe::inkBounds (image, grey); }

// googletest builds a new fixture for each test, so the size, view and parameters that one test
// leaves behind do not reach the next.
class MapDrawing : public ::testing::Test
{
protected:
    // The spread is the width parameter; width in these tests is the map's, in pixels.
    void setDirection (float azimuth, float elevation, float spread)
    {
        window.setDegrees (ParameterIds::azimuth, azimuth);
        window.setDegrees (ParameterIds::elevation, elevation);
        window.setDegrees (ParameterIds::width, spread);
    }

    EditorOnDesktop window;
};
} // namespace

// One map serves the whole table, so each case sets the size, the view and the three parameters
// and inherits none of them from the case before.
TEST_F (MapDrawing, MarkersAtTheirCoordinates)
{
    auto& map = window.editor->mainPanner;

    for (const auto& markerCase : markerCases)
    {
        SCOPED_TRACE (markerCase.name);
        map.setSize (markerCase.width, markerCase.height);
        map.setTopDownView (markerCase.topDown);
        setDirection (markerCase.azimuth, markerCase.elevation, markerCase.spread);
        const auto image = probe::renderComponent (map.getHandle());

        for (const auto& ink : markerCase.inks)
            EXPECT_EQ (probe::inkAt (image, { ink.x, ink.y }, palette), ink.expected)
                << probe::describe (image, ink.x, ink.y);
    }
}

// At the horizon a spread of 60 would hold the circles apart. Straight up or down both must fall
// on the centre, so the grey area may be no wider than one circle: 15 * 1.5 = 22.5 or 15 * 0.5 =
// 7.5.
TEST_F (MapDrawing, StraightUpOrDownSitsAtTheCentreOfTheTopDownView)
{
    auto& map = window.editor->mainPanner;
    map.setSize (400, 200);
    map.setTopDownView (true);

    struct Size
    {
        float elevation;
        float across; // 15 at the horizon, half as much again straight up, half straight down
    };

    for (const auto& size : { Size { 90, 22.5f }, Size { -90, 7.5f } })
    {
        SCOPED_TRACE (size.elevation);
        setDirection (0, size.elevation, 60);
        const auto bounds = greyBounds (probe::renderComponent (map.getHandle()));
        // A circle of fractional width leaves partly covered pixels at its rim, which may or may
        // not count as grey, hence the tolerances.
        EXPECT_NEAR (bounds.toFloat().getCentreX(), 200.0f, 1.0f);
        EXPECT_NEAR (bounds.toFloat().getCentreY(), 100.0f, 1.0f);
        EXPECT_NEAR ((float) bounds.getWidth(), size.across, 1.5f);
        EXPECT_NEAR ((float) bounds.getHeight(), size.across, 1.5f);
    }
}

// With W = 401 the labels' rectangles come from whole-pixel halves and quarters.
TEST_F (MapDrawing, LabelRectanglesOfAnOddWidth)
{
    auto& map = window.editor->mainPanner;
    map.setSize (401, 200);
    map.setTopDownView (false);

    const auto image = probe::blankImage (401, 200);
    RecordingRenderer drawn (image);
    {
        juce::Graphics g (drawn);
        map.paintEntireComponent (g, false);
    }

    RecordingRenderer expected (image);
    {
        juce::Graphics g (expected);
        g.setFont (juce::Font (15.0f, juce::Font::bold));

        // Each area has the map's size and is moved so that its centre falls on the label's point,
        // in whole-number division. Left is 401 / 4 - 401 / 2 = 100 - 200 = -100, right is 3 * 401
        // / 4 - 200 = 100, and the two at the side edges are 0 - 200 and 401 - 200. Bottom and top
        // lie half the font height, 15 / 2 = 7, inside the edges: 200 - 7 - 100 = 93 and 7 - 100 =
        // -93.
        const std::pair<const char*, juce::Rectangle<int>> labels[] = {
            { "front", { 0, 0, 401, 200 } },   { "left", { -100, 0, 401, 200 } }, { "right", { 100, 0, 401, 200 } },
            { "bottom", { 0, 93, 401, 200 } }, { "top", { 0, -93, 401, 200 } },   { "back", { -200, 0, 401, 200 } },
            { "back", { 201, 0, 401, 200 } },
        };

        for (const auto& [text, area] : labels)
            g.drawText (text, area, juce::Justification::centred, false);
    }

    // The seven words have 31 letters. Without this check two empty recordings would compare equal
    // and the test would pass on no text.
    ASSERT_GT (expected.glyphs.size(), 30u);
    // Compared apart from the glyphs because a failure here prints both numbers, which the
    // EXPECT_TRUE below can't.
    EXPECT_EQ (drawn.glyphs.size(), expected.glyphs.size());
    EXPECT_TRUE (drawn.glyphs == expected.glyphs);

    // The grid lines beside "left" and "right" at x = 100.25 and 300.75: three quarters of the
    // line in the pixel column nearer to them.
    const auto grid = probe::renderComponent (map);
    // Adds up rows 20 to 79, between the frame at the top and the labels around y = 100. The
    // dashes leave gaps in those rows, but neighbouring columns share the same gaps, so they
    // cancel in the ratio of two sums.
    const auto brightness = [&] (int x)
    {
        float sum = 0.0f;

        for (int y = 20; y < 80; ++y)
            sum += grid.getPixelAt (x, y).getBrightness();

        return sum;
    };

    EXPECT_NEAR (brightness (100) / brightness (99), 3.0f, 0.5f);
    EXPECT_LT (brightness (101), brightness (99) / 10.0f);
    EXPECT_NEAR (brightness (300) / brightness (301), 3.0f, 0.5f);
    EXPECT_LT (brightness (299), brightness (301) / 10.0f);
}

TEST_F (MapDrawing, OverlayColoursNamesAndThisInstancesOwnSource)
{
    window.openOverlay (400, 200);
    juce::AudioProcessor::TrackProperties track;
    track.name = "Lead";
    track.colour = red;
    window.processor.updateTrackProperties (track);
    window.setDegrees (ParameterIds::elevation, 45.0f); // this instance's source at (200, 50)

    // Three other instances: one whose host reported no colour ("0"), one that has only just
    // joined (no properties yet: an empty colour, at 0 and 0) and a green one.
    std::vector<std::unique_ptr<LinkTesting::FramedSocket>> peers;
    // Connects one more instance by hand, then waits until the processor under test lists it. The
    // announcement and the properties are separate messages, so an entry may exist before its name
    // is known; with properties given, the wait goes on until the name is there. A failed ASSERT
    // leaves only this lambda, not the test.
    const auto join = [&] (const juce::String& id, const juce::String& properties)
    {
        // The socket lives on the heap and peers owns it, so the connection outlasts this call and
        // stays open while the picture is drawn.
        auto& peer = *peers.emplace_back (std::make_unique<LinkTesting::FramedSocket>());
        ASSERT_TRUE (peer.connect());
        peer.send ("NewConnection " + id);

        if (properties.isNotEmpty())
            peer.send ("SourceProperties " + id + " " + id + " " + properties);

        ASSERT_TRUE (pumpUntil (
            [&]
            {
                const auto* entry = LinkedInstanceTools::entryFor (window.processor, id);
                return entry != nullptr && (properties.isEmpty() || entry->trackName.toString().isNotEmpty());
            }));
    };

    // On a map 400 wide, azimuth 90 lies at 200 - 90 * 400 / 360 = 100 and -90 at 300, while the
    // instance without properties stays at the centre. No two sources share a place, so each pixel
    // below tells of one source.
    join ("000000000000000000000000000000a1", "90.0 0.0 0.0 TrackName Keys TrackColour 0");
    join ("000000000000000000000000000000a2", {});
    join ("000000000000000000000000000000a3", "-90.0 0.0 0.0 TrackName Bass TrackColour ff00ff00");
    // The list's entry for this instance, wherever the link last put it, is never drawn.
    LinkedInstanceTools::entryFor (window.processor, window.processor.getInstanceId())->azimuth = -45.0;

    const auto image = probe::renderComponent (window.editor->overlayContent.getHandle());

    const Ink inks[] = {
        { 100, 100, "grey" },   // colour "0"
        { 200, 100, "grey" },   // no colour yet
        { 300, 100, "green" },  // "ff00ff00"
        { 200, 50, "red" },     // this instance, in its track's colour, where its parameters are
        { 250, 100, "nothing" } // where its list entry says
    };

    for (const auto& ink : inks)
        EXPECT_EQ (probe::inkAt (image, { ink.x, ink.y }, palette), ink.expected)
            << probe::describe (image, ink.x, ink.y);

    // Each name in a 150 x 20 box centred above its source, in the source's colour.
    struct Name
    {
        juce::Colour colour;
        juce::Rectangle<int> box;
    };

    // The boxes end 5 pixels above the source's centre. For the green source at (300, 100) that is
    // x from 225 to 375 and y from 75 to 95; for the red one at (200, 50) it is x from 125 to 275
    // and y from 25 to 45.
    for (const auto& name : { Name { green, { 225, 75, 150, 20 } }, Name { red, { 125, 25, 150, 20 } } })
    {
        // The circles have the name's colour too and must stay out of the search. Around y = 100
        // they begin at 100 - 7.5 = 92.5, and the search ends at 95 - 3 = 92. The 10 rows added on
        // top let text that sits too high be found and fail the test.
        SCOPED_TRACE (name.box.toString());
        // From 10 above the box down to the top of the source's circles.
        const auto searched = name.box.withTop (name.box.getY() - 10).withBottom (name.box.getBottom() - 3);
        // The clipped image counts from its own corner, so the result is moved back to the map's
        // coordinates before it is compared with the box.
        const auto text = probe::inkBounds (image.getClippedImage (searched), name.colour, 100)
                              .translated (searched.getX(), searched.getY());
        ASSERT_FALSE (text.isEmpty());
        EXPECT_TRUE (name.box.contains (text)) << text.toString();
        EXPECT_NEAR (text.toFloat().getCentreX(), name.box.toFloat().getCentreX(), 2.0f);
    }
}

// The map's own layer, pixel for pixel, against the same picture drawn with JUCE's dashed lines,
// over an opaque picture so that every blend shows: the plug-in window's black map, the overlay's
// faint one at each display scale, and a transparent one.
TEST (MapLayer, IsTheFillFrameDashedGridAndLabelsExactly)
{
    SorvelAudioProcessor processor;
    SorvelAudioProcessorEditor editor (processor, processor.parameters);

    struct Case
    {
        bool overlay;
        float s;
        int width, height;
        juce::Colour background;
    };

    // The odd sizes put the centre and quarter lines between whole pixels, where an error in
    // rounding or blending would show.
    const Case cases[] = {
        { false, 1.0f, 400, 200, juce::Colour (0xff000000) },  { false, 1.0f, 401, 203, juce::Colour (0xff000000) },
        { true, 1.0f, 500, 250, juce::Colour (0x1affffff) },   { true, 1.25f, 501, 251, juce::Colour (0x1affffff) },
        { true, 1.5f, 1880, 1000, juce::Colour (0x1affffff) }, { true, 1.0f, 1880, 1000, juce::Colour (0x00000000) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + ", s = " + juce::String (c.s));
        // The map is not told s directly: the editor's transform is the one place where this test
        // hands it over.
        editor.setTransform (juce::AffineTransform::scale (c.s));
        auto& map = c.overlay ? editor.overlayContent : editor.mainPanner;
        map.setSize (c.width, c.height);
        map.setBackgroundColour (c.background);

        const auto picture = [&]
        {
            auto image = probe::blankImage (c.width, c.height);
            juce::Graphics g (image);
            g.fillAll (juce::Colour (0xff336699));
            return image;
        };

        auto drawn = picture();
        {
            juce::Graphics g (drawn);
            // Calls paint alone, which leaves out child components, so no source marker gets into
            // the comparison.
            map.paint (g);
        }

        auto expected = picture();
        {
            juce::Graphics g (expected);
            g.fillAll (c.background);
            g.setColour (grey);
            g.drawRect (0, 0, c.width, c.height, 1);
            // The colour has to be set before the opacity: setColour replaces the whole fill, so
            // in the other order the lines and labels would be fully opaque.
            g.setColour (white);
            g.setOpacity (0.5f);

            // Dash and gap are rounded to whole pixels, while the line's thickness stays at s. At
            // 1.25 the dash is 3.75, rounded to 4, and the gap 2.5, rounded to 3; at 1.5 they are
            // 5 and 3.
            const float dashes[] = { std::roundf (3.0f * c.s), std::roundf (2.0f * c.s) };
            const auto w = (float) c.width;
            const auto h = (float) c.height;
            g.drawDashedLine ({ 0.0f, h / 2.0f, w, h / 2.0f }, dashes, 2, c.s);
            g.drawDashedLine ({ w / 2.0f, 0.0f, w / 2.0f, h }, dashes, 2, c.s);
            g.drawDashedLine ({ w / 4.0f, 0.0f, w / 4.0f, h }, dashes, 2, c.s);
            g.drawDashedLine ({ 3.0f * w / 4.0f, 0.0f, 3.0f * w / 4.0f, h }, dashes, 2, c.s);

            // The font height is a whole number as well: 15 * 1.25 = 18.75 becomes 19.
            const auto f = juce::roundToInt (15.0f * c.s);
            const auto W = c.width;
            const auto H = c.height;
            // Points the labels are centred on. These use whole-number division, unlike the grid
            // lines above, so at W = 401 the label "left" is centred on 100 and its line on
            // 100.25.
            const std::tuple<const char*, int, int> labels[] = {
                { "front", W / 2, H / 2 },      { "left", W / 4, H / 2 }, { "right", 3 * W / 4, H / 2 },
                { "bottom", W / 2, H - f / 2 }, { "top", W / 2, f / 2 },  { "back", 0, H / 2 },
                { "back", W, H / 2 },
            };

            g.setFont (juce::Font ((float) f, juce::Font::bold));

            // The area is as large as the map, so the text has room around its point; both "back"
            // labels are centred on a side edge and the image cuts off their outer half.
            for (const auto& [text, cx, cy] : labels)
                g.drawText (text, cx - W / 2, cy - H / 2, W, H, juce::Justification::centred, false);
        }

        EXPECT_TRUE (probe::sameImages (drawn, expected));
    }
}
