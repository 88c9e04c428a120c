#include "EditorTestSupport.h"

#include "engine/ParameterIds.h"
#include "tests/support/ParameterTools.h"
#include "tests/support/XInput.h"
#include "tests/support/XWindows.h"

#include <cmath>

namespace EditorTesting
{
EditorOnDesktop::EditorOnDesktop()
{
    editor = std::make_unique<SorvelAudioProcessorEditor> (processor, processor.parameters);
    editor->addToDesktop (0);
    editor->setVisible (true);
    placeOnScreen (*editor, editorPosition);

    const auto ownId = processor.getInstanceId();
    pumpUntil (
        [&]
        {
            for (auto* entry : processor.sourceList)
                if (entry->id.toString() == ownId)
                    return true;

            return false;
        });
}

EditorOnDesktop::~EditorOnDesktop()
{
    editor.reset();
    // Lets the link's last callbacks for this processor run while it still exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

void EditorOnDesktop::openOverlay (int mapWidth, int mapHeight)
{
    // Beside the plug-in window rather than over it: a press goes to the window on top.
    processor.setOverlayPosition (overlayPosition, true);
    processor.setOverlayOpen (true, true);
    editor->overlayContent.setSize (mapWidth, mapHeight);
    editor->updateOverlayVisibility();
    placeOnScreen (editor->overlayWindow, overlayPosition);
    pumpUntil (
        [&]
        {
            return editor->overlayWindow.isVisible() && editor->overlayWindow.getScreenPosition() == overlayPosition
                   && editor->overlayContent.getWidth() == mapWidth && editor->overlayContent.getHeight() == mapHeight;
        });
}

void EditorOnDesktop::placeOnScreen (juce::Component& window, juce::Point<int> position)
{
    // The window manager places a window when it maps it, wherever it likes; after that it
    // leaves it where it is put.
    XInput().waitUntilViewable (window);
    window.setTopLeftPosition (position);

    // The X server too, since it decides which window a press at a point goes to.
    pumpUntil (
        [&] {
            return window.getScreenPosition() == position
                   && XWindows::screenBounds (window) == window.getScreenBounds();
        });
}

void EditorOnDesktop::setDegrees (const char* parameterId, float value)
{
    ParameterTools::setDegrees (processor, parameterId, value);
}

float EditorOnDesktop::degrees (const char* parameterId) const
{
    auto* parameter = processor.parameters.getParameter (parameterId);
    return parameter->convertFrom0to1 (parameter->getValue());
}

ParameterRecorder::ParameterRecorder (SorvelAudioProcessor& processorToWatch) : processor (processorToWatch)
{
    for (auto* parameter : processor.getParameters())
        parameter->addListener (this);
}

ParameterRecorder::~ParameterRecorder()
{
    for (auto* parameter : processor.getParameters())
        parameter->removeListener (this);
}

juce::String ParameterRecorder::nameOf (int parameterIndex) const
{
    auto* parameter = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[parameterIndex]);
    return parameter != nullptr ? parameter->paramID : juce::String ("parameter ") + juce::String (parameterIndex);
}

void ParameterRecorder::parameterValueChanged (int parameterIndex, float newValue)
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[parameterIndex]);
    recorded.add (nameOf (parameterIndex) + " " + degreesText (parameter->convertFrom0to1 (newValue)));
}

void ParameterRecorder::parameterGestureChanged (int parameterIndex, bool gestureIsStarting)
{
    recorded.add ((gestureIsStarting ? "begin " : "end ") + nameOf (parameterIndex));
}

juce::String degreesText (float degrees)
{
    if (std::abs (degrees - std::round (degrees)) < 1.0e-4f)
        return juce::String ((int) std::round (degrees));

    return juce::String (degrees, 1);
}

PeerMouse::PeerMouse (juce::Component& targetToUse) : target (targetToUse), clock (juce::Time::currentTimeMillis()) {}

void PeerMouse::send (juce::Point<int> at, juce::ModifierKeys mods)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);

    // The mouse source reads the keys from here, as it does after an X event has set them.
    juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
    const auto inPeer = peer->globalToLocal (target.localPointToGlobal (at.toFloat()));
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse,
                            inPeer,
                            mods,
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation,
                            clock);
    last = at;
}

void PeerMouse::press (juce::Point<int> at, juce::ModifierKeys buttonsAndKeys)
{
    // Well apart from any earlier press, so that no two steps make a double-click.
    clock += 1000;
    held = buttonsAndKeys;
    send (at, held.withoutMouseButtons());
    clock += 5;
    send (at, held);
}

void PeerMouse::drag (juce::Point<int> to)
{
    clock += 5;
    send (to, held);
}

void PeerMouse::release()
{
    clock += 5;
    send (last, held.withoutMouseButtons());
    held = {};
    juce::ModifierKeys::currentModifiers = {};
}

void PeerMouse::doubleClick (juce::Point<int> at)
{
    const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
    press (at, left);
    release();
    clock += 50;
    held = left;
    send (at, held);
    release();
}
} // namespace EditorTesting
