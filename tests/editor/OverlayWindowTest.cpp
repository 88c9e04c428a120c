// The overlay window on the X display with the suite's window manager: what the X server and the
// window manager see of it, its title-bar buttons pressed with the X server's own pointer, its
// moves, and what each of them announces on the link.

#include "EditorTestSupport.h"

#include "engine/ParameterIds.h"
#include "tests/link/LinkTestSupport.h"
#include "tests/support/XInput.h"
#include "tests/support/XWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace EditorTesting;

namespace
{
class OverlayWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.openOverlay (500, 250);
        ASSERT_TRUE (pointer.isAvailable());
        ASSERT_TRUE (pointer.waitUntilViewable (overlay()));

        ASSERT_TRUE (watcher.connect());
        watcher.send ("NewConnection 00000000000000000000000000000fed");
        ASSERT_TRUE (LinkTesting::pumpUntil (
            LinkTesting::Watched { { &watcher } },
            [&] { return ! watcher.withKeyword ("NewConnection 00000000000000000000000000000fed").empty(); }));
    }

    OverlayPanner& overlay() { return window.editor->overlayWindow; }

    // Each click waits until the button is enabled, as a user presses what is drawn ready: JUCE
    // enables a window's title-bar buttons only while the window is its active one, which it
    // notices on a timer of its own after the window manager has given the window the focus, so
    // a window just shown keeps them disabled for a moment, and a press on a disabled button does
    // nothing. Then it waits until JUCE has heard the pointer before it presses, and until it has
    // heard the click before the test goes on: the window manager holds events back while it
    // moves the focus, and a press sent meanwhile can get lost.
    void click (juce::Component& component)
    {
        EXPECT_TRUE (pointer.waitFor (component, [&] { return component.isEnabled(); }))
            << "the button stayed disabled";
        pointer.moveTo (component, component.getLocalBounds().getCentre());
        EXPECT_TRUE (pointer.waitUntilHeard (component)) << "the pointer never reached the button";
        pointer.press (1);
        pointer.release (1);
        EXPECT_TRUE (pointer.waitUntilHeard (component)) << "the click never reached the button";
    }

    // The "Overlay" messages the watcher has received, split into fields, up to a change of this
    // instance's azimuth sent after them.
    std::vector<juce::StringArray> overlayMessagesSoFar()
    {
        markerAzimuth += 0.5f;
        window.setDegrees (ParameterIds::azimuth, markerAzimuth);
        const auto marker = "SourceProperties " + window.processor.getInstanceId() + " "
                            + window.processor.getInstanceId() + " " + juce::String (markerAzimuth, 1);
        EXPECT_TRUE (LinkTesting::pumpUntil (LinkTesting::Watched { { &watcher } },
                                             [&]
                                             {
                                                 for (const auto& message : watcher.received)
                                                     if (message.startsWith (marker))
                                                         return true;

                                                 return false;
                                             }));

        std::vector<juce::StringArray> messages;

        for (const auto& message : watcher.received)
        {
            if (message.startsWith (marker))
                break;

            if (message.startsWith ("Overlay "))
                messages.push_back (juce::StringArray::fromTokens (message, " ", {}));
        }

        watcher.clearReceived();
        return messages;
    }

    EditorOnDesktop window;
    XInput pointer;
    LinkTesting::FramedSocket watcher;
    float markerAzimuth = 0.0f;
};
} // namespace

TEST_F (OverlayWindow, WhatTheWindowSystemSees)
{
    EXPECT_EQ (overlay().getName(), "Halvanix Overlay");
    EXPECT_EQ (XWindows::title (overlay()), "Halvanix Overlay");

    // The title bar is JUCE's own, with a maximise and a close button only.
    EXPECT_FALSE (overlay().isUsingNativeTitleBar());
    ASSERT_NE (overlay().getMaximiseButton(), nullptr);
    ASSERT_NE (overlay().getCloseButton(), nullptr);
    EXPECT_EQ (overlay().getMinimiseButton(), nullptr);
    EXPECT_TRUE (overlay().getMaximiseButton()->isShowing());
    EXPECT_TRUE (overlay().getCloseButton()->isShowing());

    EXPECT_TRUE (overlay().isAlwaysOnTop());
    EXPECT_TRUE (XWindows::states (overlay()).contains ("_NET_WM_STATE_ABOVE"))
        << XWindows::states (overlay()).joinIntoString (" ");
    EXPECT_TRUE (overlay().isResizable());
    ASSERT_NE (overlay().getConstrainer(), nullptr);
    EXPECT_EQ (overlay().getConstrainer()->getMinimumWidth(), 128);
    EXPECT_EQ (overlay().getConstrainer()->getMinimumHeight(), 128);
    EXPECT_EQ (overlay().getConstrainer()->getMaximumWidth(), 32768);
    EXPECT_EQ (overlay().getConstrainer()->getMaximumHeight(), 32768);
    EXPECT_EQ (overlay().findColour (juce::DocumentWindow::textColourId), juce::Colour (0xff000000));
    EXPECT_EQ (XWindows::iconSize (overlay()), (juce::Point<long> (512, 512)));
}

TEST_F (OverlayWindow, TheMapReadsOnTheWindowsBackground)
{
    auto& map = window.editor->overlayContent;

    if (juce::Desktop::canUseSemiTransparentWindows())
    {
        EXPECT_EQ (overlay().getBackgroundColour(), juce::Colour (0x00ffffff));
        return;
    }

    // No compositor: the window would be painted opaque white, and the white map lost on it.
    EXPECT_EQ (overlay().getBackgroundColour(), juce::Colour (OverlayPanner::opaqueBackground));

    // On the screen: a dark map with this instance's grey source at its centre and the
    // half-white dashed centre line, whose first dash starts at its left end.
    ASSERT_TRUE (pumpUntil ([&] { return XWindows::pixel (map, { 250, 125 }).getRed() > 0xc0; }));
    const auto background = XWindows::pixel (map, { 60, 60 });
    const auto dash = XWindows::pixel (map, { 1, 125 });
    EXPECT_LT (background.getBrightness(), 0.35f) << background.toDisplayString (false);
    EXPECT_GT (dash.getBrightness(), background.getBrightness() + 0.2f) << dash.toDisplayString (false);
}

TEST_F (OverlayWindow, MaximiseFillsTheWorkAreaThenLeaves40PixelsEachWay)
{
    const auto workArea =
        juce::Desktop::getInstance().getDisplays().getDisplayForRect (overlay().getScreenBounds())->userArea;
    const auto shrunk = workArea.withSizeKeepingCentre (workArea.getWidth() - 40, workArea.getHeight() - 40);

    struct Filling
    {
        const char* name;
        std::function<void()> fill;
    };

    // A window that fills the work area counts as maximised, however it came to fill it.
    const Filling fillings[] = {
        { "with the maximise button", [&] { click (*overlay().getMaximiseButton()); } },
        { "placed there by hand", [&] { overlay().setBounds (workArea); } },
    };

    for (const auto& filling : fillings)
    {
        SCOPED_TRACE (filling.name);
        filling.fill();
        // Both in JUCE and on the X server, so that the next click finds the button where it is.
        ASSERT_TRUE (pointer.waitFor (
            overlay(),
            [&] { return overlay().getBounds() == workArea && XWindows::screenBounds (overlay()) == workArea; }))
            << overlay().getBounds().toString() << " on the X server " << XWindows::screenBounds (overlay()).toString();
        overlayMessagesSoFar();

        click (*overlay().getMaximiseButton());
        ASSERT_TRUE (pointer.waitFor (overlay(),
                                      [&]
                                      {
                                          return window.editor->overlayContent.getWidth() == shrunk.getWidth()
                                                 && window.editor->overlayContent.getHeight() == shrunk.getHeight();
                                      }))
            << "window " << overlay().getBounds().toString() << ", map "
            << window.editor->overlayContent.getBounds().toString();
        EXPECT_EQ (overlay().getPosition(), workArea.getPosition());
        EXPECT_EQ ((int) window.processor.overlayState.width.getValue(), shrunk.getWidth());
        EXPECT_EQ ((int) window.processor.overlayState.height.getValue(), shrunk.getHeight());

        bool announced = false;

        for (const auto& message : overlayMessagesSoFar())
            announced =
                announced
                || (message[5] == juce::String (shrunk.getWidth()) && message[6] == juce::String (shrunk.getHeight()));

        EXPECT_TRUE (announced);
    }
}

TEST_F (OverlayWindow, CloseHidesTheWindowAndAnnouncesItOnce)
{
    overlayMessagesSoFar();
    const auto position = overlay().getScreenPosition();

    click (*overlay().getCloseButton());
    ASSERT_TRUE (pointer.waitFor (overlay(), [&] { return ! overlay().isVisible(); }));

    const auto messages = overlayMessagesSoFar();
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0][1], window.processor.getInstanceId());
    EXPECT_EQ (messages[0].joinIntoString (" ", 2),
               "0 " + juce::String (position.x) + " " + juce::String (position.y) + " 500 250");
    EXPECT_FALSE ((bool) window.processor.overlayState.open.getValue());
}

TEST_F (OverlayWindow, AOnePixelMoveIsAnnouncedOnce)
{
    overlayMessagesSoFar();
    const auto start = overlay().getScreenPosition();

    struct Move
    {
        const char* name;
        std::function<void()> move;
    };

    const Move moves[] = {
        { "dragged by its title bar with the X server's pointer",
          [&]
          {
              auto& titleBar = *overlay().getCloseButton()->getParentComponent();
              const juce::Point<int> grip { 60, overlay().getTitleBarHeight() / 2 };
              pointer.moveTo (titleBar, grip);
              EXPECT_TRUE (pointer.waitUntilHeard (titleBar));
              pointer.press (1);
              EXPECT_TRUE (pointer.waitUntilHeard (titleBar));
              EXPECT_TRUE (pointer.waitForWindowManager (overlay()));
              pointer.moveTo (titleBar, grip + juce::Point<int> (1, 0));
              pointer.release (1);
          } },
        { "placed by the editor", [&] { overlay().setTopLeftPosition (start + juce::Point<int> (2, 0)); } },
    };

    for (int i = 0; i < (int) std::size (moves); ++i)
    {
        SCOPED_TRACE (moves[i].name);
        const auto target = start + juce::Point<int> (i + 1, 0);
        moves[i].move();
        ASSERT_TRUE (pointer.waitFor (overlay(), [&] { return overlay().getScreenPosition() == target; }))
            << overlay().getScreenPosition().toString();

        const auto messages = overlayMessagesSoFar();
        juce::StringArray positions;

        for (const auto& message : messages)
            positions.add (message[3] + " " + message[4]);

        ASSERT_EQ (messages.size(), 1u) << "moved to " << positions.joinIntoString (", ");
        EXPECT_EQ (messages[0][3], juce::String (target.x));
        EXPECT_EQ (messages[0][4], juce::String (target.y));
        EXPECT_EQ ((int) window.processor.overlayState.screenX.getValue(), target.x);
    }
}

TEST_F (OverlayWindow, EverySizeTheOverlaysMapTakesIsAnnounced)
{
    overlayMessagesSoFar();
    auto& map = window.editor->overlayContent;
    const juce::Point<int> size { map.getWidth(), map.getHeight() };

    struct Change
    {
        const char* name;
        std::function<void()> make;
        juce::Point<int> announcedSize; // none when zero
    };

    const Change changes[] = {
        { "the window's corner dragged 10 pixels each way with the X server's pointer",
          [&]
          {
              const juce::Point<int> corner { overlay().getWidth() - 3, overlay().getHeight() - 3 };
              pointer.moveTo (overlay(), corner);
              EXPECT_TRUE (pointer.waitUntilHeard (overlay()));
              pointer.press (1);
              EXPECT_TRUE (pointer.waitUntilHeard (overlay()));
              EXPECT_TRUE (pointer.waitForWindowManager (overlay()));
              pointer.moveTo (overlay(), corner + juce::Point<int> (10, 10));
              pointer.release (1);
          },
          size + juce::Point<int> (10, 10) },
        { "the map laid out again at the same size",
          [&] { map.setTopDownView (false); },
          size + juce::Point<int> (10, 10) },
        { "the plug-in window's map resized", [&] { window.editor->mainPanner.setSize (300, 150); }, {} },
    };

    for (const auto& change : changes)
    {
        SCOPED_TRACE (change.name);
        change.make();

        if (! change.announcedSize.isOrigin())
        {
            ASSERT_TRUE (pointer.waitFor (
                overlay(),
                [&] { return juce::Point<int> (map.getWidth(), map.getHeight()) == change.announcedSize; }));
        }

        std::vector<juce::String> sizes;

        for (const auto& message : overlayMessagesSoFar())
            sizes.push_back (message[5] + " " + message[6]);

        if (change.announcedSize.isOrigin())
            EXPECT_TRUE (sizes.empty());
        else
            EXPECT_EQ (sizes,
                       std::vector<juce::String> { juce::String (change.announcedSize.x) + " "
                                                   + juce::String (change.announcedSize.y) });
    }
}
