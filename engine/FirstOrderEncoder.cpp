/*
 * Works out the four first-order gains for one direction: for each order, calculateEncoderGains
 * multiplies a Legendre value for the elevation, an SN3D factor and the azimuth's sine or cosine.
 */
#include "engine/FirstOrderEncoder.h"

#include <boost/math/special_functions/legendre.hpp>
#include <cmath>
#include <cstdlib>

int64_t factorial (int n)
{
    if (n <= 1)
        return 1;

    return n * factorial (n - 1);
}

float sn3dNormalisation (int l, int m)
{
    if (m < 0)
        return 0.0f;

    if (m == 0)
        return (float) std::sqrt ((double) factorial (l) / (double) factorial (l));

    return (float) std::sqrt (2.0 * (double) factorial (l - m) / (double) factorial (l + m));
}

float associatedLegendre (int l, int m, float elevationRadians)
{
    const float x = std::sin (elevationRadians);
    const float p = boost::math::legendre_p (l, m, x);
    // Boost's value carries the (-1)^m phase; the same factor again cancels it, so order 1 at
    // elevation 0 gives +1, not -1.
    return std::pow (-1.0f, (float) m) * p;
}

void calculateEncoderGains (float azimuthDegrees, float elevationDegrees, std::vector<float>& gains)
{
    const float azimuthRadians = degreesToRadians (azimuthDegrees);
    const float elevationRadians = degreesToRadians (elevationDegrees);

    gains.resize (4);
    gains[0] = 1.0f;

    for (int m = -1; m <= 1; ++m)
    {
        const int absM = std::abs (m);
        const float p = associatedLegendre (1, absM, elevationRadians);
        const float n = sn3dNormalisation (1, absM);
        const float angle = (float) absM * azimuthRadians;
        const float t = m < 0 ? std::sin (angle) : std::cos (angle);
        // Orders -1, 0 and 1 land in entries 1, 2 and 3: Y, Z and X.
        gains[(size_t) (m + 2)] = (p * n) * t;
    }
}
