#pragma once

#include "engine/math/AffineTransform.h"
#include "engine/render/Compositor.h"

namespace kt {

class Renderer;
class SpriteFrame;

// Draws a frame stretched to `size` (points) in nine pieces: the corners keep their size, the
// edges stretch along one side, the centre along both; the fixed edges shrink together when
// the box is smaller than they are. `capInsets` is the centre piece's rectangle in the
// untrimmed picture (points, y down from the top-left). Rotated frames are not sliced.
// False when nothing was drawn because the frame cannot be sliced.
bool drawNineSlice(Renderer& renderer, const SpriteFrame& frame, const Rect& capInsets,
                   const Size& size, const AffineTransform& nodeToWorld, const DrawStyle& style);

}  // namespace kt
