#pragma once

#include <cstdint>
#include <vector>

// First-order ACN/SN3D encoding of one direction (degrees) into the gains W, Y, Z, X.
// Every step keeps the precision the panner has always used, so gains are reproducible to the bit.
void calculateEncoderGains (float azimuthDegrees, float elevationDegrees, std::vector<float>& gains);

// Associated Legendre function at sin(elevation), without the Condon-Shortley phase.
float associatedLegendre (int l, int m, float elevationRadians);

float sn3dNormalisation (int l, int m);

int64_t factorial (int n);

// The product with pi as a float is rounded before the division, as the encoder always did.
inline float degreesToRadians (float degrees)
{
    const float scaled = degrees * 3.1415927f;
    return scaled / 180.0f;
}
