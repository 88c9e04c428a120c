/*
 * Checks how Slider_reverse reads typed text and how it maps positions to values in reverse. The
 * fixture gives it a range of -180 to 180, a degree suffix and a counting valueFromTextFunction;
 * the text tests call the parser directly and through the text box, then confirm the counter is
 * still 0. The remaining tests cover the mapping, with and without skew, and the resulting thumb
 * positions.
 */
#include "ui/Slider_reverse.h"

#include <gtest/gtest.h>

namespace
{
// Built from the character code, so it doesn't depend on the encoding of the source file.
const juce::String degree = juce::String::charToString ((juce::juce_wchar) 0x00b0);

class SliderReverse : public testing::Test
{
protected:
    void SetUp() override
    {
        slider.setRange (-180.0, 180.0);
        slider.setTextValueSuffix (degree);
        // The azimuth parameter's attachment installs this; the slider must never call it.
        slider.valueFromTextFunction = [this] (const juce::String&)
        {
            ++valueFromTextCalls;
            // Far outside the range and unlike any expected result, so a call would show in the
            // value as well as in the counter.
            return 999.0;
        };
    }

    Slider_reverse slider;
    int valueFromTextCalls = 0;
};
} // namespace

TEST_F (SliderReverse, ParsesTypedTextAndWrapsItOntoTheCircle)
{
    struct TextCase
    {
        juce::String text;
        double expected;
    };

    // From 180 upwards the expected value is wrapped into -180 to 180, with 180 itself becoming
    // -180: 270 - 360 = -90, 540 - 720 = -180. Below -180 nothing is wrapped, so -190 stays.
    // Leading spaces and plus signs are skipped, reading stops at the first character that can't
    // belong to the number, and text without a number gives 0.
    const TextCase cases[] = {
        { "90" + degree, 90.0 },
        { "+ 45", 45.0 },
        { "++7", 7.0 },
        { "180", -180.0 },
        { "270", -90.0 },
        { "540", -180.0 },
        { "-180", -180.0 },
        { "-190", -190.0 },
        { "-179.5" + degree, -179.5 },
        { "12,5", 12.0 },
        { "359.5", -0.5 },
        { "left", 0.0 },
        { "", 0.0 },
        { degree, 0.0 },
        { "   30", 30.0 },
        { "  +  -20" + degree, -20.0 },
        { "45 deg", 45.0 },
    };

    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (slider.getValueFromText (c.text), c.expected) << "\"" << c.text << "\"";

    EXPECT_EQ (valueFromTextCalls, 0);
}

TEST_F (SliderReverse, CutsTheSuffixOffBeforeReadingTheNumber)
{
    // An empty suffix matches every text and removes nothing.
    slider.setTextValueSuffix ({});
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("270"), -90.0);
    EXPECT_DOUBLE_EQ (slider.getValueFromText (" +90"), 90.0);

    // A suffix made of digits shows where the number ends: "2700" is 270 and a suffix "0".
    slider.setTextValueSuffix ("0");
    // Left whole, 2700 would be seven and a half turns and wrap to -180; the expected -90 proves
    // that one "0" was cut off.
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("2700"), -90.0);
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("0"), 0.0);
    EXPECT_DOUBLE_EQ (slider.getValueFromText ("45"), 45.0);
}

TEST_F (SliderReverse, TextTypedIntoItsBoxSetsTheWrappedValueWithinRange)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    slider.setBounds (0, 0, 200, 60);

    juce::Label* box = nullptr;
    // The text box is a Label among the slider's children, and exists because the style above asks
    // for one.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);

    struct TypedCase
    {
        juce::String text;
        double value;
    };

    for (const auto& c : { TypedCase { "270" + degree, -90.0 },
                           TypedCase { "-190", -180.0 },
                           TypedCase { "540", -180.0 },
                           TypedCase { "+ 45", 45.0 } })
    {
        // The synchronous notification makes the slider take over the text before the next line
        // reads its value. Setting the value also limits it: -190 is parsed as -190 but ends up as
        // -180.
        box->setText (c.text, juce::sendNotificationSync);
        EXPECT_DOUBLE_EQ (slider.getValue(), c.value) << c.text;
    }

    EXPECT_EQ (valueFromTextCalls, 0);
}

TEST_F (SliderReverse, RunsFromPlus180AtTheLeftToMinus180AtTheRight)
{
    struct MappingCase
    {
        double proportion;
        double value;
    };

    // The value is 180 - 360 x proportion, so 0.25 gives 90, and the second check runs the same
    // pairs backwards.
    for (const auto& c : { MappingCase { 0.0, 180.0 },
                           MappingCase { 0.25, 90.0 },
                           MappingCase { 0.5, 0.0 },
                           MappingCase { 0.75, -90.0 },
                           MappingCase { 1.0, -180.0 } })
    {
        EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (c.proportion), c.value) << c.proportion;
        EXPECT_DOUBLE_EQ (slider.valueToProportionOfLength (c.value), c.proportion) << c.value;
    }

    // Positions off the track are limited first.
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (1.5), -180.0);
    EXPECT_DOUBLE_EQ (slider.proportionOfLengthToValue (-0.5), 180.0);
}

TEST_F (SliderReverse, KeepsTheRangesSkewReversed)
{
    const juce::NormalisableRange<double> skewed (0.0, 100.0, 0.0, 0.5);
    slider.setNormalisableRange (skewed);

    for (const double p : { 0.0, 0.1, 0.3, 0.5, 0.8, 1.0 })
    {
        // Skew 0.5 squares the proportion, so this range gives 100 x p x p. At p = 0.3 the
        // reversed slider uses 0.7 and must return 49. The tolerance absorbs the rounding of the
        // power function.
        EXPECT_NEAR (slider.proportionOfLengthToValue (p), skewed.convertFrom0to1 (1.0 - p), 1e-9) << p;
        EXPECT_NEAR (slider.valueToProportionOfLength (skewed.convertFrom0to1 (p)), 1.0 - p, 1e-9) << p;
    }
}

TEST_F (SliderReverse, PlacesItsThumbAndTakesClicksReversed)
{
    slider.setSliderStyle (juce::Slider::LinearHorizontal);
    // Without a text box the track can use the full 200 px, which puts the value 0 near x = 100.
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    slider.setBounds (0, 0, 200, 20);

    const auto left = slider.getPositionOfValue (90.0);
    const auto middle = slider.getPositionOfValue (0.0);
    const auto right = slider.getPositionOfValue (-90.0);

    EXPECT_LT (left, middle);
    EXPECT_LT (middle, right);
    EXPECT_NEAR (middle, 100.0f, 1.0f);
    EXPECT_NEAR (middle - left, right - middle, 0.01f);
}
