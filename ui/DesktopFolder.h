#pragma once

#include <juce_core/juce_core.h>

// The user's Desktop folder, as the platform names it, or an empty juce::File when the platform
// cannot say. It is never created here.
juce::File findDesktopFolder();
