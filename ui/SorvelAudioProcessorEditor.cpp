// The plug-in window's construction, layout, painting and destruction.

#include "ui/SorvelAudioProcessorEditor.h"

#include "engine/ParameterIds.h"
#include "engine/StateProperties.h"
#include "ui/SharedColours.h"

namespace
{
// Builds the plug-in window, ties it to the processor's parameters and overlay state, and lays it
// out and paints it. The constructor's order matters: link messages are held back while the parts
// are set up, the mirror values are bound before they are listened to, and the overlay is
// requested only when all of that is done. The layout stores the two panel rectangles that
// painting later fills. Closing the window gives up overlay ownership.
constexpr float panelCornerSize = 8.0f;
const juce::Colour mainMapBackground { 0xff000000 };
// White at alpha 0x1a, which is 26 of 255 or about a tenth opaque.
const juce::Colour overlayMapBackground { 0x1affffff };
} // namespace

SorvelAudioProcessorEditor::SorvelAudioProcessorEditor (SorvelAudioProcessor& processorToUse,
                                                        juce::AudioProcessorValueTreeState& state) :
    juce::AudioProcessorEditor (processorToUse),
    audioProcessor (processorToUse), valueTreeState (state), mainPanner (*this, false), overlayContent (*this, true),
    overlayButton ({}), overlayWindow (*this)
{
    // The overlay map and window report their size and position while they are set up; none of
    // that is news to the other instances.
    audioProcessor.suppressLinkMessages = true;

    // The default look serves any component in the process that has none of its own, so it can
    // also reach the overlay window, which is no child of the editor.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    addAndMakeVisible (mainPanner);
    mainPanner.setTopDownView (stateBool (StateProperties::topDownView));
    mainPanner.setBackgroundColour (mainMapBackground);
    mainPanner.attachToParameters (parameter (ParameterIds::azimuth),
                                   parameter (ParameterIds::elevation),
                                   parameter (ParameterIds::width));

    setUpSlider (azimuthSlider,
                 azimuthSliderAttachment,
                 ParameterIds::azimuth,
                 juce::Slider::LinearHorizontal,
                 "FromCentre");
    azimuthSlider.setTooltip (juce::translate ("Azimuth"));
    setUpLabel (azimuthLabel, "Azimuth", juce::Font (juce::Font::getDefaultSansSerifFontName(), "Bold", 15.0f));

    setUpSlider (elevationSlider,
                 elevationSliderAttachment,
                 ParameterIds::elevation,
                 juce::Slider::LinearVertical,
                 "FromCentre");
    setUpLabel (elevationLabel, "Elevation", lookAndFeel.labelFont);

    setUpSlider (widthSlider, widthSliderAttachment, ParameterIds::width, juce::Slider::LinearHorizontal, "forWidth");
    setUpLabel (widthLabel, "Width", lookAndFeel.labelFont);

    // Read once from the saved state; later changes arrive through the mirror values bound further
    // down.
    const juce::Point<int> overlayPosition { stateInt (StateProperties::overlayScreenPosX),
                                             stateInt (StateProperties::overlayScreenPosY) };
    overlayContent.setTopLeftPosition (overlayPosition);
    overlayWindow.setTopLeftPosition (overlayPosition);
    overlayContent.setSize (stateInt (StateProperties::overlayWidth), stateInt (StateProperties::overlayHeight));
    // The overlay does not follow the stored view choice: the handle's hit test and its drawing of
    // linked sources both rely on the rectangular projection.
    overlayContent.setTopDownView (false);
    overlayContent.setBackgroundColour (overlayMapBackground);
    overlayContent.attachToParameters (parameter (ParameterIds::azimuth),
                                       parameter (ParameterIds::elevation),
                                       parameter (ParameterIds::width));
    // The true makes the window take its size from the content, so the stored size has to be set
    // before this. Non-owned, because overlayContent is a member and is destroyed with the editor.
    overlayWindow.setContentNonOwned (&overlayContent, true);
    overlayWindow.setAlwaysOnTop (true);
    // The whole rule already, not the open flag alone: the owner cannot change before the end of
    // construction, and a window shown here and hidden there would stay on the screen under X11,
    // where hiding a window that the window manager has yet to map does nothing.
    updateOverlayVisibility();

    // The logo goes in before the button, which therefore lies on top and gets the clicks. The
    // button's fill and outline are fully transparent so that the logo shows through.
    addAndMakeVisible (overlayLogo);
    addAndMakeVisible (overlayButton);
    overlayButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    overlayButton.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    // Left clicks arrive through the listener, right clicks through onRightClick.
    overlayButton.addListener (this);
    overlayButton.onRightClick = [this] { showMarkerColourMenu(); };

    auto& overlayState = audioProcessor.overlayState;
    // The two arrays are paired by index, so a value added to one needs its partner at the same
    // place in the other.
    juce::Value* mirrors[] = { &overlayXValue,      &overlayYValue,    &overlayWidthValue,
                               &overlayHeightValue, &overlayOpenValue, &overlayOwnerValue };
    const juce::Value* sources[] = { &overlayState.screenX, &overlayState.screenY, &overlayState.width,
                                     &overlayState.height,  &overlayState.open,    &overlayState.ownerId };

    // Referring before listening: the binding itself tells no listener.
    for (size_t i = 0; i < std::size (mirrors); ++i)
        mirrors[i]->referTo (*sources[i]);

    // The listener is registered on the editor's own mirrors, not on the processor's values, so
    // the registrations vanish with these members and the destructor need not remove them.
    for (auto* mirror : mirrors)
        mirror->addListener (this);

    sourceCountValue.referTo (audioProcessor.sourceCount);
    sourceCountValue.addListener (this);

    // setSize runs resized() at once, so it waits until the children are set up; that first layout
    // also fills the panel rectangles before anything is painted.
    setSize (windowWidth, windowHeight);
    // An interval of 33 ms is about 30 calls a second.
    startTimer (33);

    // Lifted before the overlay request, which thus runs with link messages enabled again.
    audioProcessor.suppressLinkMessages = false;

    audioProcessor.requestOverlayIfFree();
    // Checked a second time because the request may have changed the overlay's owner.
    updateOverlayVisibility();
    // Covers the entries already in the list, since sourceCountValue reports only later changes.
    rebindSourceValues();
}

SorvelAudioProcessorEditor::~SorvelAudioProcessorEditor()
{
    // Without this, ownership could stay with an instance whose window is gone.
    audioProcessor.connectionManager.releaseOverlayOwnership();

    // The SafePointer turns null once the selector has been deleted, so only a living one is
    // touched.
    if (markerColourSelector != nullptr)
        markerColourSelector->removeChangeListener (this);
}

void SorvelAudioProcessorEditor::setUpSlider (
    juce::Slider& slider,
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment,
    const char* parameterId,
    juce::Slider::SliderStyle style,
    const char* property)
{
    addAndMakeVisible (slider);
    // The attachment gives the slider its range and current value from the parameter, which is why
    // no range is set here.
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (valueTreeState, parameterId, slider);
    slider.setSliderStyle (style);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 75, 20);
    // The slider drawing looks only at whether the property is there.
    slider.getProperties().set (property, true);
    // Slider_reverse reads this suffix back and strips it before parsing typed text.
    slider.setTextValueSuffix (juce::String::fromUTF8 ("\xc2\xb0"));
}

void SorvelAudioProcessorEditor::setUpLabel (juce::Label& label, const juce::String& text, const juce::Font& font)
{
    addAndMakeVisible (label);
    label.setText (text, juce::dontSendNotification);
    label.setFont (font);
    label.setJustificationType (juce::Justification::centred);
    label.setEditable (false, false, false);
}

juce::RangedAudioParameter& SorvelAudioProcessorEditor::parameter (const char* parameterId) const
{
    // getParameter returns null for an unknown id, so the id has to be one that the state was
    // created with.
    return *valueTreeState.getParameter (parameterId);
}

int SorvelAudioProcessorEditor::stateInt (const char* property) const
{
    // A property missing from the state is a void var and reads as 0; in stateBool it reads as
    // false.
    return (int) valueTreeState.state.getProperty (property);
}

bool SorvelAudioProcessorEditor::stateBool (const char* property) const
{
    return (bool) valueTreeState.state.getProperty (property);
}

void SorvelAudioProcessorEditor::resized()
{
    const auto barHeight = lookAndFeel.headerHeight;

    auto area = getLocalBounds();
    area.removeFromBottom (barHeight);
    area.removeFromTop (10);
    area.removeFromLeft (10);
    area.removeFromRight (10);

    // Kept in a member because paint() draws the panel and its shadow from it.
    topPanel = area.removeFromTop (210);
    area.removeFromTop (5);

    // A copy, so that cutting the column off for the elevation slider leaves topPanel whole.
    auto mapArea = topPanel;
    auto rightColumn = mapArea.removeFromRight (80).reduced (5);
    elevationLabel.setBounds (rightColumn.removeFromBottom (20));
    elevationSlider.setBounds (rightColumn);

    mapArea = mapArea.reduced (5);
    mainPanner.setBounds (mapArea);
    // Twice as wide as high, like 360 degrees of azimuth against 180 of elevation. At the window
    // width of 490 the map area is 380 wide, so the map becomes 380 by 190.
    mainPanner.setSize (mapArea.getWidth(), mapArea.getWidth() / 2);

    bottomPanel = area.withTrimmedRight (80);

    auto sliders = bottomPanel.reduced (5);
    azimuthSlider.setBounds (sliders.removeFromTop (30));
    azimuthLabel.setBounds (sliders.removeFromTop (20));
    widthSlider.setBounds (sliders.removeFromTop (30));
    widthLabel.setBounds (sliders.removeFromTop (20));

    // Centres the map over the azimuth slider, so the slider's bounds must be set by now. At a
    // width of 490 the slider starts at 15 and is 380 wide, which puts the centre at 205.
    const auto azimuthBounds = azimuthSlider.getBounds();
    mainPanner.setCentrePosition ((int) ((float) azimuthBounds.getX() + (float) azimuthBounds.getWidth() / 2.0f),
                                  mapArea.getY() + mapArea.getHeight() / 2);

    // The jmax keeps the height from going negative when the bar is lower than 10 pixels.
    overlayButton.setBounds (10, getHeight() - barHeight + 5, 40, juce::jmax (0, barHeight - 10));
    overlayLogo.setBounds (overlayButton.getBounds().reduced (4));
}

void SorvelAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto bounds = getBounds().toFloat();
    g.setColour (baseColour.darker (0.3f));
    g.fillRect (bounds);

    lookAndFeel.drawHeader (g, getBounds(), "Halvane");

    // Shadows come before the panels, whose fills then cover the part of each shadow that lies
    // inside.
    lookAndFeel.drawPanelShadow (g, topPanel, panelCornerSize);
    lookAndFeel.drawPanelShadow (g, bottomPanel, panelCornerSize);

    g.setColour (baseColour);
    g.fillRoundedRectangle (topPanel.toFloat(), panelCornerSize);
    g.fillRoundedRectangle (bottomPanel.toFloat(), panelCornerSize);
}

// Lets a host find the parameter behind a component. The numbers are positions in the processor's
// parameter list and must follow its order; -1 means no parameter, which is also the answer for
// the maps and labels.
int SorvelAudioProcessorEditor::getControlParameterIndex (juce::Component& component)
{
    if (&component == &azimuthSlider)
        return 0;

    if (&component == &elevationSlider)
        return 1;

    if (&component == &widthSlider)
        return 2;

    return -1;
}
