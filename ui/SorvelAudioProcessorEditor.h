#pragma once

#include "engine/SorvelAudioProcessor.h"
#include "ui/OverlayLogo.h"
#include "ui/OverlayPanner.h"
#include "ui/RightClickMenuTextButton.h"
#include "ui/Slider_reverse.h"
#include "ui/SourcePanner.h"
#include "ui/vQLookAndFeel.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>
#include <vector>

// The plug-in window: the three sliders, the map of this instance's source, the overlay button,
// and the overlay window with the map of every linked source. It mirrors the processor's overlay
// state and source list through juce::Value members, so it follows what arrives over the link.
//
// Message thread only. The members are public for the views that hold a reference to the
// window, and for the tests that look at its parts.
class SorvelAudioProcessorEditor :
    public juce::AudioProcessorEditor,
    private juce::Timer,
    private juce::Button::Listener,
    private juce::Value::Listener,
    private juce::ChangeListener
{
public:
    SorvelAudioProcessorEditor (SorvelAudioProcessor& processorToUse, juce::AudioProcessorValueTreeState& state);
    ~SorvelAudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    int getControlParameterIndex (juce::Component& component) override;

    void updateOverlayVisibility();
    void rebindSourceValues();
    void showMarkerColourMenu();
    void handleMarkerColourMenuResult (int result);
    void saveScreenshots();

    enum MarkerColourMenuItem
    {
        setMarkerColourItem = 1,
        resetMarkerColourItem = 2
    };

    // Declared first, so that it outlives every component that draws with it.
    vQLookAndFeel lookAndFeel;
    SorvelAudioProcessor& audioProcessor;
    juce::AudioProcessorValueTreeState& valueTreeState;

    Slider_reverse azimuthSlider;
    juce::Label azimuthLabel;
    juce::Slider elevationSlider;
    juce::Label elevationLabel;
    juce::Slider widthSlider;
    juce::Label widthLabel;

    // After the sliders, so that they are destroyed before them.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> azimuthSliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> elevationSliderAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> widthSliderAttachment;

    juce::Rectangle<int> bottomPanel;
    juce::Rectangle<int> topPanel;

    SourcePanner mainPanner;
    // The overlay window's content, never a child of the editor.
    SourcePanner overlayContent;
    RightClickMenuTextButton overlayButton;
    OverlayLogo overlayLogo;
    // After its content, so that the window goes before what it shows.
    OverlayPanner overlayWindow;

    juce::Value overlayXValue;
    juce::Value overlayYValue;
    juce::Value overlayWidthValue;
    juce::Value overlayHeightValue;
    juce::Value overlayOpenValue;
    juce::Value overlayOwnerValue;
    juce::Value sourceCountValue;
    // Azimuth, elevation, width, track name and colour of every source-list entry, in list order.
    std::vector<juce::Value> sourceValues;

    static constexpr int windowWidth = 490;
    static constexpr int windowHeight = 375;

private:
    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    void valueChanged (juce::Value& value) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    void setUpSlider (juce::Slider& slider,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
                      const char* parameterId,
                      juce::Slider::SliderStyle style,
                      const char* property);
    void setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font);
    juce::RangedAudioParameter& parameter (const char* parameterId) const;
    int stateInt (const char* property) const;
    bool stateBool (const char* property) const;

    // A selector launched from the menu lives in its call-out box, which may outlast the editor:
    // the destructor stops it from calling back.
    juce::Component::SafePointer<juce::ColourSelector> markerColourSelector;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SorvelAudioProcessorEditor)
};
