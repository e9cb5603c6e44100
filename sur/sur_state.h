// The surface module's program-wide state.
#pragma once

#include <cstdint>
#include <memory>

#include "cmp/cmp_state.h"
#include "platform/file_image.h"

inline constexpr std::uint32_t RootID = 0x12688F2D;     // Name ID of "Root", the hull
inline constexpr std::uint32_t ExtraHpID = 0xF00FB9DE;  // left out of the surface's bounds

extern std::unique_ptr<platform::FileImage> SURStream;  // the surface image, or none
extern BoundsRecord SurfaceBounds;

// Back to program start: no image, zero bounds.
void ResetSurfaceState();
