#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

// The link's callbacks arrive on the message thread, which is this test's main thread.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
