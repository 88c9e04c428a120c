/*
 * Lays out the widgets of vQLookAndFeel on one 900 x 700 sheet, renders it at double size, checks
 * that the samples show up, and saves the picture as a PNG. SampleSheet owns the widgets in
 * children and records the ones to check in samples, each with whether it should draw anything.
 * Its look-and-feel is the global default from the start of the constructor to the end of the
 * destructor, so a sheet affects every component made meanwhile. The test compares each sample's
 * area with the background pixel beside it, then writes the file and reads it back to confirm its
 * size.
 */
#include "RenderProbe.h"
#include "ui/OverlayLogo.h"
#include "ui/RightClickMenuTextButton.h"
#include "ui/SharedColours.h"
#include "ui/Slider_reverse.h"
#include "ui/vQLookAndFeel.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// The resize corner as it shows while the mouse is over it (or not), without a mouse.
class CornerSample : public juce::Component
{
public:
    explicit CornerSample (bool mouseOver) : showAsMouseOver (mouseOver) {}

    void paint (juce::Graphics& g) override
    {
        // The last argument is the mouse-dragging flag, kept false so that showAsMouseOver alone
        // decides what shows.
        getLookAndFeel().drawCornerResizer (g, getWidth(), getHeight(), showAsMouseOver, false);
    }

private:
    bool showAsMouseOver;
};

// Every widget of the look on one sheet, each with a caption, over the editor's background,
// panels with their shadow and the header along the bottom.
class SampleSheet : public juce::Component
{
public:
    struct Sample
    {
        // Not owned; it points at a component held by children and is valid as long as that list
        // is.
        juce::Component* component;
        // False for a sample that must leave its background untouched, such as the corner without
        // the mouse.
        bool drawsSomething;
    };

    SampleSheet()
    {
        // As in the editor: the default look-and-feel before any widget is made, so that the
        // widgets also take their text box and label colours from it.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        setSize (900, 700);

        // The range has to be set before the value: addSlider leaves it at 0 to 1, which would
        // limit 60 to 1. As the slider runs from +180 at the left to -180 at the right, +60 sits a
        // third of the way along.
        auto& azimuth = addSlider<Slider_reverse> ("Azimuth +60, FromCentre (Slider_reverse)", { 40, 60, 260, 44 });
        azimuth.setRange (-180.0, 180.0, 0.5);
        azimuth.setTextValueSuffix (juce::String::charToString ((juce::juce_wchar) 0x00b0));
        azimuth.getProperties().set ("FromCentre", true);
        azimuth.setValue (60.0);

        auto& azimuthZero = addSlider<Slider_reverse> ("Azimuth 0, FromCentre", { 40, 140, 260, 44 });
        azimuthZero.setRange (-180.0, 180.0, 0.5);
        azimuthZero.getProperties().set ("FromCentre", true);
        azimuthZero.setValue (0.0);

        auto& disabled = addSlider<Slider_reverse> ("Azimuth -120, disabled", { 40, 220, 260, 44 });
        disabled.setRange (-180.0, 180.0, 0.5);
        disabled.getProperties().set ("FromCentre", true);
        disabled.setValue (-120.0);
        disabled.setEnabled (false);

        auto& width = addSlider<juce::Slider> ("Width 90, forWidth", { 40, 300, 260, 44 });
        width.setRange (0.0, 180.0, 0.5);
        width.getProperties().set ("forWidth", true);
        width.setValue (90.0);

        auto& elevation = addSlider<juce::Slider> ("Elevation 30", { 330, 60, 60, 284 });
        elevation.setSliderStyle (juce::Slider::LinearVertical);
        elevation.setRange (-90.0, 90.0, 0.5);
        elevation.getProperties().set ("FromCentre", true);
        elevation.setValue (30.0);

        auto& standard = addSlider<juce::Slider> ("StandardLinear 0.7", { 430, 60, 200, 44 });
        standard.getProperties().set ("StandardLinear", true);
        standard.setValue (0.7);

        auto& bar = addSlider<juce::Slider> ("LinearBar 0.4", { 430, 140, 200, 44 });
        bar.setSliderStyle (juce::Slider::LinearBar);
        bar.setValue (0.4);

        auto& twoValue = addSlider<juce::Slider> ("TwoValue, StandardLinear", { 430, 220, 200, 44 });
        twoValue.setSliderStyle (juce::Slider::TwoValueHorizontal);
        twoValue.getProperties().set ("StandardLinear", true);
        // Needs the two-value style set above, since JUCE accepts a minimum and maximum value only
        // for two- and three-value sliders.
        twoValue.setMinAndMaxValues (0.2, 0.8);

        const char* rotaryNames[] = { "Rotary 0.3",
                                      "fromCentre 0.75",
                                      "forWidth 0.5",
                                      "StandardRotary 0.6",
                                      "Standard, disabled" };
        // The loop count must match rotaryNames. The dials are 100 px wide and 120 px apart, so
        // the last one ends at x = 620, inside the second panel.
        for (int i = 0; i < 5; ++i)
        {
            auto& rotary = addSlider<juce::Slider> (rotaryNames[i], { 40 + i * 120, 400, 100, 100 });
            rotary.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            rotary.setValue (i == 0 ? 0.3 : i == 1 ? 0.75 : i == 2 ? 0.5 : 0.6);

            if (i == 1)
                rotary.getProperties().set ("fromCentre", true);
            if (i == 2)
                rotary.getProperties().set ("forWidth", true);
            if (i >= 3)
                rotary.getProperties().set ("StandardRotary", true);
            if (i == 4)
                rotary.setEnabled (false);
        }

        add ("Text button", std::make_unique<juce::TextButton> ("Button"), { 660, 60, 100, 30 });
        // The halves meet at x = 720, and each is told which edge touches the other so that the
        // look can join them. The casts below are needed because add returns a plain Component.
        auto& leftHalf = add ("Connected pair", std::make_unique<juce::TextButton> ("Left"), { 660, 120, 60, 30 });
        auto& rightHalf = addUncaptioned (std::make_unique<juce::TextButton> ("Right"), { 720, 120, 60, 30 });
        static_cast<juce::Button&> (leftHalf).setConnectedEdges (juce::Button::ConnectedOnRight);
        static_cast<juce::Button&> (rightHalf).setConnectedEdges (juce::Button::ConnectedOnLeft);
        auto& toggled = add ("Toggled on", std::make_unique<juce::TextButton> ("On"), { 800, 120, 60, 30 });
        static_cast<juce::Button&> (toggled).setToggleState (true, juce::dontSendNotification);

        // The overlay button as the editor shows it: transparent, over the logo.
        add ("Overlay button and logo", std::make_unique<OverlayLogo>(), { 660, 180, 32, 22 });
        // Added after the logo and therefore in front of it, overlapping it by 8 px at the sides
        // and 4 px above and below. It isn't recorded as a sample.
        auto& overlay =
            addUncaptioned (std::make_unique<RightClickMenuTextButton> (juce::String()), { 652, 176, 48, 30 });
        overlay.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
        overlay.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));

        auto& ticked = add ("Tick boxes", std::make_unique<juce::ToggleButton> ("ticked"), { 660, 240, 100, 24 });
        static_cast<juce::Button&> (ticked).setToggleState (true, juce::dontSendNotification);
        addUncaptioned (std::make_unique<juce::ToggleButton> ("not ticked"), { 760, 240, 120, 24 });

        auto& text = add ("Text editor", std::make_unique<juce::TextEditor>(), { 660, 300, 200, 24 });
        static_cast<juce::TextEditor&> (text).setText ("-45.0");

        auto tabs = std::make_unique<juce::TabbedButtonBar> (juce::TabbedButtonBar::TabsAtTop);
        // Index -1 appends, so the tabs keep this order and index 1 below brings "Two" to the
        // front.
        for (const auto* name : { "One", "Two", "Three", "Four" })
            tabs->addTab (name, lightColour, -1);
        tabs->setCurrentTabIndex (1);
        add ("Tab bar", std::move (tabs), { 660, 400, 220, 38 });

        add ("Corner, mouse over", std::make_unique<CornerSample> (true), { 660, 480, 16, 16 });
        addBlank ("Corner, mouse away", std::make_unique<CornerSample> (false), { 780, 480, 16, 16 });
    }

    ~SampleSheet() override
    {
        // The order matters: first the raw pointers, then the widgets they point to, and the
        // default look-and-feel last, so that no widget outlives the look it draws with.
        samples.clear();
        children.clear();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // JUCE paints a parent before its children, so all of this lies behind the widgets.
    void paint (juce::Graphics& g) override
    {
        g.fillAll (baseColour);

        for (const auto panel : { juce::Rectangle<int> (20, 30, 390, 330), juce::Rectangle<int> (20, 370, 620, 160) })
        {
            // Drawn before the panel, which then covers the part of the shadow beneath it.
            lookAndFeel.drawPanelShadow (g, panel, 8.0f);
            g.setColour (baseColour.brighter (0.1f));
            g.fillRoundedRectangle (panel.toFloat(), 8.0f);
        }

        lookAndFeel.drawHeader (g, getLocalBounds(), "Halvane");
    }

    std::vector<Sample> samples;

private:
    template <typename SliderType>
    SliderType& addSlider (const juce::String& caption, juce::Rectangle<int> bounds)
    {
        auto slider = std::make_unique<SliderType>();
        // A starting range for sliders that don't set their own; step 0.01 suits the values
        // between 0 and 1 used above.
        slider->setRange (0.0, 1.0, 0.01);
        slider->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 70, 18);
        // Taken before the move, after which the unique_ptr is empty; the slider itself stays
        // where it is on the heap.
        auto& ref = *slider;
        add (caption, std::move (slider), bounds);
        return ref;
    }

    // Adds a captioned widget that the test expects to be visible; addBlank is its counterpart for
    // one that must draw nothing.
    juce::Component&
        add (const juce::String& caption, std::unique_ptr<juce::Component> component, juce::Rectangle<int> bounds)
    {
        auto& added = addUncaptioned (std::move (component), bounds);
        samples.push_back ({ &added, true });
        addCaption (caption, bounds);
        return added;
    }

    void addBlank (const juce::String& caption, std::unique_ptr<juce::Component> component, juce::Rectangle<int> bounds)
    {
        auto& added = addUncaptioned (std::move (component), bounds);
        samples.push_back ({ &added, false });
        addCaption (caption, bounds);
    }

    juce::Component& addUncaptioned (std::unique_ptr<juce::Component> component, juce::Rectangle<int> bounds)
    {
        component->setBounds (bounds);
        addAndMakeVisible (*component);
        // The list holds pointers, so references returned from here stay valid when it grows.
        children.push_back (std::move (component));
        return *children.back();
    }

    void addCaption (const juce::String& caption, juce::Rectangle<int> bounds)
    {
        auto label = std::make_unique<juce::Label> (juce::String(), caption);
        label->setFont (juce::Font (12.0f));
        // Ends 2 px above the widget. The test reads its background pixel just outside the
        // widget's top left corner, and a caption reaching that far could spoil it.
        label->setBounds (bounds.getX() - 4, bounds.getY() - 20, 240, 18);
        addAndMakeVisible (*label);
        children.push_back (std::move (label));
    }

    vQLookAndFeel lookAndFeel;
    std::vector<std::unique_ptr<juce::Component>> children;
};

// Whether anything but the sheet's flat background shows in the area.
bool showsSomething (const juce::Image& image, juce::Rectangle<int> area)
{
    // The reference is the pixel diagonally outside the top left corner, so the check works on a
    // panel as well as on the bare sheet. The area must not touch the image's left or top edge,
    // and a shadow or panel border inside it would count as something drawn.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) != image.getPixelAt (area.getX() - 1, area.getY() - 1))
                return true;

    return false;
}
} // namespace

TEST (SampleSheet, RendersEveryWidgetToAPngInTheBuildFolder)
{
    SampleSheet sheet;
    constexpr float scale = 2.0f;
    const auto image = sheet.createComponentSnapshot (sheet.getLocalBounds(), true, scale);

    for (const auto& sample : sheet.samples)
    {
        // Samples are direct children of the sheet, so their bounds map to the image by scale
        // alone: (40, 60, 260, 44) becomes (80, 120, 520, 88).
        const auto area = (sample.component->getBounds().toFloat() * scale).getSmallestIntegerContainer();
        EXPECT_EQ (showsSomething (image, area), sample.drawsSomething) << sample.component->getBounds().toString();
    }

    const juce::File file (HALVANE_SAMPLE_SHEET_PATH);
    // juce::FileOutputStream continues at the end of an existing file, so a PNG from an earlier
    // run has to go first.
    file.deleteFile();
    {
        // The block closes the stream, which writes out what it still buffers before the file is
        // loaded again.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk()) << file.getFullPathName();
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
    }

    const auto reloaded = juce::ImageFileFormat::loadFrom (file);
    // 900 x 700 at scale 2.
    EXPECT_EQ (reloaded.getWidth(), 1800);
    EXPECT_EQ (reloaded.getHeight(), 1400);
}
