#pragma once

#include <array>
#include <cmath>

// First-order ambisonic gains W, Y, Z, X (ACN order, SN3D) of a source at an azimuth and an
// elevation in degrees, written from their definition, for checking rendered audio.
inline std::array<double, 4> firstOrderGains (double azimuthDegrees, double elevationDegrees)
{
    const double az = azimuthDegrees * M_PI / 180.0;
    const double el = elevationDegrees * M_PI / 180.0;
    return { 1.0, std::cos (el) * std::sin (az), std::sin (el), std::cos (el) * std::cos (az) };
}
