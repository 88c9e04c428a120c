#pragma once

// Names of the processor's own properties in the saved state tree, in the order they are created.
namespace StateProperties
{
inline constexpr const char* treeType = "HalvaneParams";
inline constexpr const char* topDownView = "topDownView";
inline constexpr const char* isFirstLoad = "isFirstLoad";
inline constexpr const char* overlayScreenPosX = "overlayScreenPosX";
inline constexpr const char* overlayScreenPosY = "overlayScreenPosY";
inline constexpr const char* overlayWidth = "overlayWidth";
inline constexpr const char* overlayHeight = "overlayHeight";
inline constexpr const char* overlayOpen = "overlayOpen";
inline constexpr const char* hasCustomColour = "hasCustomColour";
inline constexpr const char* customOverlayColour = "customOverlayColour";
} // namespace StateProperties
