/*
 * Cuts a sprite frame's trimmed region into a 3 by 3 grid and draws the cells so that together
 * they span the requested box. The cuts come from the cap insets, shifted from the untrimmed
 * picture into the trimmed region; pieceLengths then gives the matching column widths and row
 * heights in the box.
 */
#include "engine/render/NineSlice.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"

namespace kt {

namespace {

// Destination lengths (points) of the three pieces along one side.
void pieceLengths(int first, int last, float total, float* out) {
    // With first 20, last 30 and total 25 the factor is 0.5, giving 10, 0 and 15; with total 200
    // the fixed ends stay and the middle gets 150.
    float low = float(first), high = float(last);
    if (low + high > total && low + high > 0) {
        const float k = total / (low + high);
        low *= k;
        high *= k;
    }
    out[0] = low;
    out[1] = std::max(0.0f, total - low - high);
    out[2] = high;
}

}  // namespace

bool drawNineSlice(Renderer& renderer, const SpriteFrame& frame, const Rect& capInsets,
                   const Size& size, const AffineTransform& nodeToWorld, const DrawStyle& style) {
    const Size original = frame.getOriginalSize();
    if (frame.isRotated() || original.width <= 0 || original.height <= 0 ||
        capInsets.size.width <= 0 || capInsets.size.height <= 0)
        return false;

    // Columns and rows of the trimmed region (pixels, y down), from the insets in the picture.
    const Picture whole = frame.picture();
    // The offset shifts the trimmed region from the picture's centre: original width 100, trimmed
    // width 80 and offset 5 give 10 + 5 = 15, so an inset at 40 becomes column 25. The vertical
    // offset is subtracted because it points up while rows count down.
    const float trimLeft = (original.width - frame.getRect().size.width) / 2 + frame.getOffset().x;
    const float trimTop = (original.height - frame.getRect().size.height) / 2 - frame.getOffset().y;
    const int regionW = whole.region.width, regionH = whole.region.height;
    auto clampTo = [](float v, int limit) { return std::clamp(int(std::lround(v)), 0, limit); };
    const int xs[4] = {0, clampTo(capInsets.getMinX() - trimLeft, regionW),
                       clampTo(capInsets.getMaxX() - trimLeft, regionW), regionW};
    const int ys[4] = {0, clampTo(capInsets.getMinY() - trimTop, regionH),
                       clampTo(capInsets.getMaxY() - trimTop, regionH), regionH};

    float widths[3], heights[3];
    pieceLengths(xs[1], xs[3] - xs[2], size.width, widths);
    pieceLengths(ys[1], ys[3] - ys[2], size.height, heights);

    float top = size.height;  // picture rows run down, node rows up
    for (int row = 0; row < 3; ++row) {
        float left = 0;
        for (int column = 0; column < 3; ++column) {
            const int sw = xs[column + 1] - xs[column], sh = ys[row + 1] - ys[row];
            const float dw = widths[column], dh = heights[row];
            // Empty cells are skipped, which also keeps sw and sh from being zero divisors below.
            if (sw > 0 && sh > 0 && dw > 0 && dh > 0) {
                Picture piece = whole;
                piece.region = {whole.region.x + xs[column], whole.region.y + ys[row], sw, sh};
                // Maps the cell's pixel row 0 to top and row sh to top - dh, turning the picture's
                // downward y into the node's upward y.
                const AffineTransform toNode{dw / float(sw), 0, 0, -dh / float(sh), left, top};
                renderer.drawPicture(piece, AffineTransform::concat(toNode, nodeToWorld), style);
            }
            left += dw;
        }
        top -= heights[row];
    }
    return true;
}

}  // namespace kt
