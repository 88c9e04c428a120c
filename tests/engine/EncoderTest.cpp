/*
 * Checks calculateEncoderGains, which turns an azimuth and an elevation in degrees into four
 * first-order gains in the order W, Y, Z, X. A table of known directions fixes the expected
 * values, and reference::encode then confirms them bit for bit over a dense sweep.
 * CachedFirstOrderEncoder is in turn held to calculateEncoderGains, so agreement passes along a
 * chain from reference to encoder to cache. The remaining tests cover non-finite angles, how the
 * output vector is resized and reused, and the maths helpers.
 */
#include "engine/CachedFirstOrderEncoder.h"
#include "engine/FirstOrderEncoder.h"
#include "tests/engine/ReferencePanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
// Starts from an empty vector, so a size check on the result also shows that the encoder grows it
// to four.
std::vector<float> gainsFor (float azimuth, float elevation)
{
    std::vector<float> gains;
    calculateEncoderGains (azimuth, elevation, gains);
    return gains;
}

// Compares representations, not values: 0.0 and -0.0 count as different, while a NaN matches a NaN
// with the same payload. The == operator would answer both the other way round.
bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }

// The gains are declared in channel order so that a table row reads like the encoder's output. For
// azimuth 135 and elevation -30, Y is sin 135 * cos 30 = 0.7071 * 0.8660 = 0.6124, Z is sin -30 =
// -0.5 and X is cos 135 * cos 30 = -0.6124.
struct EdgeCase
{
    float azimuth;
    float elevation;
    float w, y, z, x;
    float tolerance; // 0: exact
};

// W, Y, Z, X for the front, the sides, the back and the poles, and two directions between; the
// tiny Y and X values come from pi entering as 3.1415927.
const EdgeCase edgeCases[] = {
    { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f },
    { 90.0f, 0.0f, 1.0f, 1.0f, 0.0f, -4.371139e-8f, 1.0e-14f },
    { -90.0f, 0.0f, 1.0f, -1.0f, 0.0f, -4.371139e-8f, 1.0e-14f },
    { 180.0f, 0.0f, 1.0f, -8.742278e-8f, 0.0f, -1.0f, 1.0e-14f },
    { 30.0f, 0.0f, 1.0f, 0.5f, 0.0f, 0.8660254f, 1.0e-7f },
    { 135.0f, -30.0f, 1.0f, 0.6123724f, -0.5f, -0.6123724f, 1.0e-7f },
    { 0.0f, 90.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f },
    { 45.0f, 90.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f },
    { -135.5f, 90.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f },
    { 270.0f, 90.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f },
    { 0.0f, -90.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f },
    { 180.0f, -90.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f },
    { -270.0f, -90.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f },
};
} // namespace

TEST (Encoder, EdgeCases)
{
    for (const auto& c : edgeCases)
    {
        SCOPED_TRACE (testing::Message() << "azimuth " << c.azimuth << ", elevation " << c.elevation);
        const auto g = gainsFor (c.azimuth, c.elevation);
        // Stops the test before the loop below could index past the end of a shorter vector.
        ASSERT_EQ (g.size(), 4u);
        const float expected[] = { c.w, c.y, c.z, c.x };

        for (size_t j = 0; j < 4; ++j)
        {
            // The non-zero tolerances are still strict. At azimuth 90 an X of plain 0 would miss
            // -4.371139e-8 by far more than 1.0e-14 and fail.
            if (c.tolerance == 0.0f)
                EXPECT_EQ (g[j], expected[j]) << "gain " << j; // either sign of zero
            else
                EXPECT_NEAR (g[j], expected[j], c.tolerance) << "gain " << j;
        }
    }
}

// The two angles may round differently when converted to radians, so this compares within a
// tolerance and not by bits.
TEST (Encoder, AzimuthBeyond180IsTheWrappedDirection)
{
    const auto wrapped = gainsFor (-90.0f, 0.0f);
    const auto beyond = gainsFor (270.0f, 0.0f);

    for (size_t j = 0; j < 4; ++j)
        EXPECT_NEAR (beyond[j], wrapped[j], 1.0e-7f) << "gain " << j;
}

// Every direction the block encoder can ask for (azimuth +- half the width, on the parameters'
// 0.5 degree grid), plus off-grid values, against the net formula, to the bit.
TEST (Encoder, MatchesTheNetFormulaBitForBit)
{
    std::vector<float> gains;
    int mismatches = 0;

    const auto check = [&] (float azimuth, float elevation)
    {
        calculateEncoderGains (azimuth, elevation, gains);
        const auto expected = reference::encode (azimuth, elevation);

        // The && counts a gain only when its bits differ. The first ten mismatches are printed;
        // later ones are still counted, which keeps the log short if the formula changes across
        // the sweep's 390,241 grid directions.
        for (size_t j = 0; j < 4; ++j)
            if (! sameBits (gains[j], expected[j]) && mismatches++ < 10)
                ADD_FAILURE() << "azimuth " << azimuth << ", elevation " << elevation << ", gain " << j << ": "
                              << gains[j] << " instead of " << expected[j];
    };

    // Halves of integers are exact in float. The azimuths run from -270 to 270: the parameter's
    // limit of 180 plus 90, half the greatest width.
    for (int a = -540; a <= 540; ++a)
        for (int e = -180; e <= 180; ++e)
            check ((float) a * 0.5f, (float) e * 0.5f);

    // Repeated addition lets rounding build up in a and e, which does no harm because both
    // formulas receive the same value.
    for (float a = -271.0f; a < 271.0f; a += 0.37f)
        for (float e = -90.0f; e <= 90.0f; e += 0.71f)
            check (a, e);

    EXPECT_EQ (mismatches, 0);
}

// The audio path's encoder keeps what depends on the elevation from call to call; whatever the
// order of directions, its gains must be the encoder's to the bit, NaN payloads and signs of zero
// included.
TEST (Encoder, CachedEncoderGivesTheSameBitsInAnyOrder)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::pair<float, float>> directions;

    for (int e = -180; e <= 180; e += 7)
        for (int a = -540; a <= 540; ++a)
            directions.push_back ({ (float) a * 0.5f, (float) e * 0.5f }); // elevation held, azimuth moving

    for (int a = -540; a <= 540; a += 11)
        for (int e = -180; e <= 180; ++e)
            directions.push_back ({ (float) a * 0.5f, (float) e * 0.5f }); // elevation moving

    for (float a = -271.0f; a < 271.0f; a += 3.37f)
        for (float e = -90.0f; e <= 90.0f; e += 0.71f)
            directions.push_back ({ a, e });

    // These values are hard on a cache keyed by elevation: 0.0f and -0.0f compare equal although
    // their results may differ in sign, and a NaN doesn't even equal itself.
    const float special[] = { 0.0f, -0.0f, 90.0f, -90.0f, 1.0e-30f, -1.0e-45f, 89.999f, inf, -inf, nan, -nan };

    // The first two entries share an elevation while the azimuth changes, then 10 degrees replaces
    // it. The cache must therefore also recover after an infinite or NaN elevation.
    for (float a : special)
        for (float e : special)
        {
            directions.push_back ({ a, e });
            directions.push_back ({ 30.0f, e });
            directions.push_back ({ a, 10.0f });
        }

    // One instance serves the whole list, so whatever it keeps from one direction is carried into
    // the next. A new instance for each direction would test nothing about the cache.
    CachedFirstOrderEncoder cached;
    std::vector<float> expected, actual (4);
    const float* storage = actual.data();
    int mismatches = 0;

    for (const auto& [azimuth, elevation] : directions)
    {
        calculateEncoderGains (azimuth, elevation, expected);
        cached.calculateGains (azimuth, elevation, actual);

        for (size_t j = 0; j < 4; ++j)
            if (! sameBits (actual[j], expected[j]) && mismatches++ < 10)
                ADD_FAILURE() << "azimuth " << azimuth << ", elevation " << elevation << ", gain " << j << ": "
                              << actual[j] << " instead of " << expected[j];
    }

    EXPECT_EQ (mismatches, 0);
    EXPECT_EQ (actual.data(), storage);
}

// Z must be NaN even when only the azimuth is non-finite, although sin(elevation) alone would be
// finite there. W stays exactly 1 in all four cases.
TEST (Encoder, NonFiniteAngleMakesEveryGainButWNaN)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float angles[][2] = { { nan, 0.0f }, { 0.0f, nan }, { inf, 10.0f }, { 10.0f, -inf } };

    for (const auto& angle : angles)
    {
        SCOPED_TRACE (testing::Message() << "azimuth " << angle[0] << ", elevation " << angle[1]);
        const auto g = gainsFor (angle[0], angle[1]);
        ASSERT_EQ (g.size(), 4u);
        EXPECT_EQ (g[0], 1.0f);
        EXPECT_TRUE (std::isnan (g[1]));
        EXPECT_TRUE (std::isnan (g[2]));
        EXPECT_TRUE (std::isnan (g[3]));
    }
}

TEST (Encoder, AnyVectorEndsWithExactlyFourFreshGains)
{
    const auto fresh = gainsFor (-37.5f, 12.0f);

    // Covers growing, an exact fit and shrinking. The filler 42 lies far outside the gains' range
    // of -1 to 1, so an entry left unwritten can't pass for a fresh one.
    for (size_t before : { 0u, 1u, 3u, 4u, 5u, 64u })
    {
        SCOPED_TRACE (testing::Message() << before << " entries before");
        std::vector<float> gains (before, 42.0f);
        calculateEncoderGains (-37.5f, 12.0f, gains);
        ASSERT_EQ (gains.size(), 4u);

        for (size_t j = 0; j < 4; ++j)
            EXPECT_TRUE (sameBits (gains[j], fresh[j])) << "gain " << j;
    }
}

// Two different directions are written through the same vector; an unchanged data pointer and
// capacity show that reuse needs no larger buffer.
TEST (Encoder, FourEntryVectorKeepsItsStorage)
{
    std::vector<float> gains (4, 0.0f);
    const float* storage = gains.data();
    calculateEncoderGains (10.0f, 20.0f, gains);
    calculateEncoderGains (-170.0f, -80.0f, gains);
    EXPECT_EQ (gains.data(), storage);
    EXPECT_EQ (gains.capacity(), 4u);
}

TEST (Encoder, HelperFunctions)
{
    EXPECT_EQ (factorial (0), 1);
    EXPECT_EQ (factorial (1), 1);
    EXPECT_EQ (factorial (2), 2);
    EXPECT_EQ (factorial (5), 120);
    // 20! is the largest factorial that fits in a signed 64-bit integer.
    EXPECT_EQ (factorial (20), 2432902008176640000LL);

    EXPECT_EQ (sn3dNormalisation (1, 0), 1.0f);
    EXPECT_EQ (sn3dNormalisation (1, 1), 1.0f);
    EXPECT_EQ (sn3dNormalisation (1, -1), 0.0f);
    // The value is sqrt (2 * (n - m)! / (n + m)!) for m above 0: degree 2, order 1 gives 2 * 1! /
    // 3! = 2 / 6, and order 2 gives 2 * 0! / 4! = 2 / 24.
    EXPECT_EQ (sn3dNormalisation (2, 1), (float) std::sqrt (2.0 / 6.0));
    EXPECT_EQ (sn3dNormalisation (2, 2), (float) std::sqrt (2.0 / 24.0));

    // Without the Condon-Shortley phase the first-order values are sin(el) and +cos(el).
    for (float elevation : { -1.2f, -0.3f, 0.0f, 0.4f, 1.5f })
    {
        SCOPED_TRACE (testing::Message() << "elevation " << elevation << " rad");
        // The sine is rounded to float first, and the root below is then taken in double and
        // rounded once. Exact equality depends on keeping that order.
        const float x = std::sin (elevation);
        EXPECT_EQ (associatedLegendre (1, 0, elevation), x);
        EXPECT_EQ (associatedLegendre (1, 1, elevation), (float) std::sqrt (1.0 - (double) x * (double) x));
    }

    // In float the sine of this angle is exactly 1, so sqrt (1 - 1) is exactly 0, where a direct
    // cosine would give about -4.4e-8. That is why the pole rows of the table can demand Y and X
    // of zero.
    EXPECT_EQ (associatedLegendre (1, 1, reference::toRadians (90.0f)), 0.0f);
}
