#pragma once

#include <cstdint>
#include <vector>

// First-order ACN/SN3D encoding of one direction (degrees) into the gains W, Y, Z, X.
// Each step runs in a fixed precision (single, with the Legendre value and the SN3D factor formed
// in double), so the gains are the same to the bit on every build, and the audio path's
// CachedFirstOrderEncoder can be held to them exactly.
void calculateEncoderGains (float azimuthDegrees, float elevationDegrees, std::vector<float>& gains);

// Associated Legendre function at sin(elevation), without the Condon-Shortley phase.
float associatedLegendre (int l, int m, float elevationRadians);

float sn3dNormalisation (int l, int m);

int64_t factorial (int n);

// Degrees to radians with pi as a float, the product rounded before the division. The gains are
// defined with this rounding (azimuth 90 gives an X of about -4.4e-8, not 0); both encoders
// convert through here, so they round alike.
inline float degreesToRadians (float degrees)
{
    const float scaled = degrees * 3.1415927f;
    return scaled / 180.0f;
}
