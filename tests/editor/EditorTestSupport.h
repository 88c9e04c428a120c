#pragma once

#include "tests/support/LinkedInstanceTools.h"
#include "ui/SorvelAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// Real processors with their plug-in windows on the test's X display, and the means to drive and
// watch them: mouse events through a window's own peer, a recorder of the host's view of the
// parameters, and the message loop.
namespace EditorTesting
{
// Runs the message loop, X events included, until the condition holds; false on time-out.
using LinkedInstanceTools::pumpUntil;

// A processor and its editor in a window of its own, shown on the display. The processor has
// joined the link and its own entry is in its source list.
struct EditorOnDesktop
{
    EditorOnDesktop();
    ~EditorOnDesktop();

    // The overlay open and shown, its map at the given size.
    void openOverlay (int mapWidth, int mapHeight);
    static constexpr juce::Point<int> editorPosition { 0, 0 };
    static constexpr juce::Point<int> overlayPosition { 600, 40 };
    // Sets a parameter as a host does, outside any gesture.
    void setDegrees (const char* parameterId, float degrees);
    float degrees (const char* parameterId) const;

    SorvelAudioProcessor processor;
    std::unique_ptr<SorvelAudioProcessorEditor> editor;

private:
    static void placeOnScreen (juce::Component& window, juce::Point<int> position);
};

// What a host hears from the three parameters, in order: "begin azimuth", "azimuth 90",
// "end azimuth", with values in degrees.
class ParameterRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit ParameterRecorder (SorvelAudioProcessor& processor);
    ~ParameterRecorder() override;

    juce::String events() const { return recorded.joinIntoString (", "); }
    void clear() { recorded.clear(); }

private:
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;
    juce::String nameOf (int parameterIndex) const;

    SorvelAudioProcessor& processor;
    juce::StringArray recorded;
};

// Degrees as the events show them: whole numbers without decimals, halves with one.
juce::String degreesText (float degrees);

// Mouse events at a component's positions, handed to the peer of its window as the X event
// handler hands them over, so that JUCE's mouse source works out drags, drag distances and
// double-clicks. The clock is the driver's own: presses of different steps are a second apart,
// the two clicks of a double-click 50 ms.
class PeerMouse
{
public:
    explicit PeerMouse (juce::Component& target);

    void press (juce::Point<int> at, juce::ModifierKeys buttonsAndKeys);
    void drag (juce::Point<int> to);
    void release();
    void doubleClick (juce::Point<int> at);

private:
    void send (juce::Point<int> at, juce::ModifierKeys mods);

    juce::Component& target;
    juce::ModifierKeys held;
    juce::Point<int> last;
    juce::int64 clock;
};
} // namespace EditorTesting
