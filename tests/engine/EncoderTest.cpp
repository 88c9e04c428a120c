#include "engine/FirstOrderEncoder.h"

#include <gtest/gtest.h>

TEST (Encoder, Smoke)
{
    std::vector<float> g;
    calculateEncoderGains (0.0f, 0.0f, g);
    ASSERT_EQ (g.size(), 4u);
}
