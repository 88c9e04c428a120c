// The window's parts as it builds them, and how it follows the shared values afterwards: the view
// it stores, the overlay geometry it applies, and the source mirrors it keeps.

#include "EditorOnLinkSupport.h"

#include "engine/StateProperties.h"

using EditorTesting::EditorOnLinkTest;

// Compares the controls with tables of expected settings, then moves one parameter to see that its
// slider follows.
TEST_F (EditorOnLinkTest, BuildsTheSlidersLabelsAndButtonAsSet)
{
    openEditor();
    auto& e = *editor;
    const auto degree = juce::String::fromUTF8 ("\xc2\xb0");

    struct SliderRow
    {
        juce::Slider* slider;
        juce::Slider::SliderStyle style;
        // The name of the drawing property that the slider must carry; it also labels the style
        // check when that fails.
        const char* property;
        const char* tooltip;
    };

    const SliderRow sliders[] = {
        { &e.azimuthSlider, juce::Slider::LinearHorizontal, "FromCentre", "Azimuth" },
        { &e.elevationSlider, juce::Slider::LinearVertical, "FromCentre", "" },
        { &e.widthSlider, juce::Slider::LinearHorizontal, "forWidth", "" },
    };

    for (const auto& row : sliders)
    {
        auto& slider = *row.slider;
        EXPECT_EQ (slider.getSliderStyle(), row.style) << row.property;
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getTextBoxWidth(), 75);
        EXPECT_EQ (slider.getTextBoxHeight(), 20);
        EXPECT_EQ (slider.getTextValueSuffix(), degree);
        EXPECT_EQ (slider.getTooltip(), row.tooltip);
        EXPECT_TRUE (slider.getProperties().contains (row.property));
        // Each slider carries one of the two drawing properties, never both.
        EXPECT_EQ (slider.getProperties().size(), 1);
        EXPECT_TRUE (slider.isVisible());
        EXPECT_EQ (slider.getParentComponent(), &e);
    }

    // The attachments bind each slider to its parameter.
    processor->parameters.getParameter ("elevation")->setValueNotifyingHost (0.75f);
    // An attachment passes on a change made off the message thread asynchronously, so pending
    // messages run before the slider is read.
    deliverPendingMessages();
    // The parameter was set as a normalised value, the slider reads degrees: 0.75 of a linear
    // range from -90 to 90 is -90 + 0.75 × 180 = 45.
    EXPECT_DOUBLE_EQ (e.elevationSlider.getValue(), 45.0);

    const std::pair<juce::Label*, const char*> labels[] = {
        { &e.azimuthLabel, "Azimuth" },
        { &e.elevationLabel, "Elevation" },
        { &e.widthLabel, "Width" },
    };

    for (const auto& [label, text] : labels)
    {
        EXPECT_EQ (label->getText(), text);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centred) << text;
        EXPECT_FLOAT_EQ (label->getFont().getHeight(), 15.0f) << text;
        EXPECT_TRUE (label->getFont().isBold()) << text;
        EXPECT_FALSE (label->isEditableOnSingleClick() || label->isEditableOnDoubleClick()) << text;
    }

    EXPECT_EQ (e.azimuthLabel.getFont().getTypefaceName(), juce::Font::getDefaultSansSerifFontName());

    EXPECT_EQ (e.overlayButton.getButtonText(), "");
    // Alpha 0 for both fill and outline, together with the empty text, leaves the idle button
    // without a visible face of its own.
    EXPECT_EQ (e.overlayButton.findColour (juce::TextButton::buttonColourId), juce::Colour (0x00000000));
    EXPECT_EQ (e.overlayButton.findColour (juce::ComboBox::outlineColourId), juce::Colour (0x00000000));
    // The button lies in front of the logo, which shows through it.
    EXPECT_GT (e.getIndexOfChildComponent (&e.overlayButton), e.getIndexOfChildComponent (&e.overlayLogo));
    // The default look-and-feel is global to the process, so this holds the editor's own instance
    // to being the one installed while the window is open.
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), &e.lookAndFeel);
}

TEST_F (EditorOnLinkTest, StoresTheMainMapsViewWithinATimerTick)
{
    openEditor();

    // Whatever view was stored at first, the second and third steps each need a new write: the
    // property still holds the opposite value from the step before.
    for (const bool topDown : { true, false, true })
    {
        // Set on the map alone, so the property can change only if the editor carries the view
        // over to the state.
        editor->mainPanner.setTopDownView (topDown);
        EXPECT_TRUE (pumpUntil (
            [&] { return (bool) processor->parameters.state.getProperty (StateProperties::topDownView) == topDown; }))
            << "top-down " << topDown;
    }
}

TEST_F (EditorOnLinkTest, EveryOverlayChangeAppliesTheWholeStoredGeometry)
{
    openEditor();
    // The overlay is hidden here, so the test also shows that the geometry is applied to a window
    // nobody sees.
    ASSERT_FALSE (editor->overlayWindow.isVisible());

    // Only the size's values change; the position comes from the state all the same.
    processor->parameters.state.setProperty (StateProperties::overlayScreenPosX, 321, nullptr);
    processor->parameters.state.setProperty (StateProperties::overlayScreenPosY, 123, nullptr);
    processor->setOverlaySize (640, 320, false);
    // Waits for the width alone. Height and position are then checked without further waiting, so
    // they must have been applied along with it.
    ASSERT_TRUE (pumpUntil ([&] { return editor->overlayContent.getWidth() == 640; }));

    EXPECT_EQ (editor->overlayContent.getHeight(), 320);
    EXPECT_EQ (editor->overlayWindow.getPosition(), juce::Point<int> (321, 123));
}

TEST_F (EditorOnLinkTest, MirrorsEverySourceOfTheListAndFollowsItsLength)
{
    openEditor();

    // The mirrors form one flat list with five values per source, in the order of fields below:
    // the track name of source 1 is at 1 × 5 + 3 = 8.
    const auto mirrorsTheList = [&]
    {
        const auto& list = processor->sourceList;

        // Checked first, because the loop below indexes by the list's length. It also catches
        // mirrors left over from a removed source.
        if (editor->sourceValues.size() != (size_t) list.size() * 5)
            return false;

        for (int i = 0; i < list.size(); ++i)
        {
            const juce::Value* fields[] = { &list[i]->azimuth,
                                            &list[i]->elevation,
                                            &list[i]->width,
                                            &list[i]->trackName,
                                            &list[i]->colour };

            // Compares the value sources, not the values: a mirror that merely holds an equal
            // value would not follow later changes.
            for (size_t field = 0; field < 5; ++field)
                if (! editor->sourceValues[(size_t) i * 5 + field].refersToSameSourceAs (*fields[field]))
                    return false;
        }

        return true;
    };

    EXPECT_TRUE (mirrorsTheList());

    // Each message comes with the list length expected after it, so the list grows twice and then
    // shrinks.
    const std::pair<const char*, int> steps[] = {
        { "NewConnection one", 1 },
        { "NewConnection two", 2 },
        { "RemoveInstance one", 1 },
    };

    for (const auto& [message, length] : steps)
    {
        hub.broadcast (message);
        // Both conditions are awaited together, since the list can already have its new length
        // while the editor's mirrors still lag behind.
        EXPECT_TRUE (pumpUntil ([&] { return processor->sourceList.size() == length && mirrorsTheList(); })) << message;
    }

    // Stops the test here on a wrong length, before the next line reads entry 0.
    ASSERT_EQ (processor->sourceList.size(), 1);
    // The right entry went: with "one" removed, "two" is the first source, and its mirrors are
    // values 0 to 4.
    EXPECT_EQ (processor->sourceList[0]->id.toString(), "two");
}
