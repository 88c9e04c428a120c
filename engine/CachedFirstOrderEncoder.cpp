#include "engine/CachedFirstOrderEncoder.h"

#include "engine/FirstOrderEncoder.h"

#include <boost/math/special_functions/factorials.hpp>
#include <cmath>
#include <cstring>

namespace
{
uint32_t bitsOf (float value) noexcept
{
    uint32_t bits;
    std::memcpy (&bits, &value, sizeof (bits));
    return bits;
}
} // namespace

CachedFirstOrderEncoder::CachedFirstOrderEncoder()
{
    for (int m = 0; m < 2; ++m)
    {
        normalisation[m] = sn3dNormalisation (1, m);
        phaseCancellation[m] = std::pow (-1.0f, (float) m);
    }

    orderOneStart = boost::math::double_factorial<double> (2 * 1 - 1);

    elevationBits = bitsOf (0.0f);
    useElevation (0.0f);
}

// boost::math::legendre_p (1, m, x) for a float x, as Boost 1.74 evaluates it under its default
// policy: in double, from the double factorial and the power (1 - x^2)^(m/2); for order 0 the
// recurrence returns x itself. The result is rounded to float, then the phase is cancelled and
// the SN3D factor applied in float, exactly as associatedLegendre and calculateEncoderGains do.
void CachedFirstOrderEncoder::useElevation (float elevationDegrees) noexcept
{
    const float x = std::sin (degreesToRadians (elevationDegrees));

    const auto orderZero = (float) (double) x;

    const double promoted = x;
    const double sinePower = std::pow (1 - promoted * promoted, 1.0 / 2);
    double orderOne = orderOneStart * sinePower;
    orderOne *= -1;

    const float legendre[2] = { phaseCancellation[0] * orderZero, phaseCancellation[1] * (float) orderOne };

    for (size_t m = 0; m < 2; ++m)
        elevationPart[m] = legendre[m] * normalisation[m];
}

void CachedFirstOrderEncoder::calculateGains (float azimuthDegrees,
                                              float elevationDegrees,
                                              std::vector<float>& gains) noexcept
{
    if (const auto bits = bitsOf (elevationDegrees); bits != elevationBits)
    {
        elevationBits = bits;
        useElevation (elevationDegrees);
    }

    const float azimuthRadians = degreesToRadians (azimuthDegrees);

    // cos (0 * azimuth) is exactly 1 for every finite azimuth; only an infinite or NaN azimuth
    // makes it NaN, and so Z too.
    const float zFactor = std::isfinite (azimuthRadians) ? 1.0f : std::cos (0.0f * azimuthRadians);

    gains.resize (4);
    gains[0] = 1.0f;
    gains[1] = elevationPart[1] * std::sin (azimuthRadians);
    gains[2] = elevationPart[0] * zFactor;
    gains[3] = elevationPart[1] * std::cos (azimuthRadians);
}
