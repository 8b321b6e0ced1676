#pragma once

#include <cstdint>

#include "engine/math/AffineTransform.h"
#include "engine/render/AlphaMask.h"
#include "engine/render/Compositor.h"
#include "engine/render/PixelRect.h"

namespace kt::turnedspan {

// How the result lands on the surface.
enum class Op : uint8_t { Over, Src };

// Draws a turned or scaled picture straight onto the surface with bilinear filtering, the way
// pixman's general path does (the same sample positions, 7-bit weights and rounding), without
// its per-pixel fetch and combine passes: at most one level per channel from pixman's output,
// several times faster. `pictureToSurface` is the draw's transform; pictures that are not
// turned clamp at their edges, turned ones fade out. Every surface pixel of `box` is written
// (or left, for Over with nothing to add); `opacity` and the surface's mask scale the picture.
// False, with nothing drawn, for a transform it cannot invert.
bool composite(Op op, const Picture& picture, const AffineTransform& pictureToSurface,
               uint8_t opacity, Surface& surface, const PixelRect& box);

}  // namespace kt::turnedspan
