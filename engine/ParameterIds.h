#pragma once

// The same strings name the parameters, their tree entries and the slider attachments.
// The indices are the parameters' places in the processor's parameter list.
namespace ParameterIds
{
inline constexpr const char* azimuth = "azimuth";
inline constexpr const char* elevation = "elevation";
inline constexpr const char* width = "width";

inline constexpr const char* all[] = { azimuth, elevation, width };
} // namespace ParameterIds
