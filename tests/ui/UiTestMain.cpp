#include "BareXServer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

// One JUCE GUI session for the whole run: the message manager, the desktop and the fonts
// live as long as every test.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
