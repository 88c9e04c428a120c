#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// This thread is the message thread; the tests start the host's and the audio thread themselves.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
