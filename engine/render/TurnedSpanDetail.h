#pragma once

#include "engine/render/TurnedSpan.h"

// For the span's own tests: the same draw made one pixel at a time, the way the span drew
// before it took several pixels to a step. Both must give the very same bits.
namespace kt::turnedspan::detail {

bool compositePerPixel(Op op, const Picture& picture, const AffineTransform& pictureToSurface,
                       uint8_t opacity, Surface& surface, const PixelRect& box, int offsetX = 0,
                       int offsetY = 0);

}  // namespace kt::turnedspan::detail
