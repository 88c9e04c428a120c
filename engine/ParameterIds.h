#pragma once

// The same strings name the parameters, their tree entries and the slider attachments.
namespace ParameterIds
{
inline constexpr const char* azimuth = "azimuth";
inline constexpr const char* elevation = "elevation";
inline constexpr const char* width = "width";
} // namespace ParameterIds
