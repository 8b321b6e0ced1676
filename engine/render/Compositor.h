#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/render/AlphaMask.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Image.h"
#include "engine/render/PixelRect.h"

namespace kt {

// The pixman drawing primitives everything on screen goes through. Pixel spaces have x to the
// right and y down from a picture's top-left corner; pixel centres sit at +0.5.

// The whole pixel nearest to a coordinate, halves going up: the same step wherever the
// pixels start, so that a part of a picture drawn with its corner moved lands where the whole
// does (std::lround takes halves away from zero, which flips below zero).
inline int nearestPixel(double v) {
    return int(std::floor(v + 0.5));
}

// Part of an image to draw.
struct Picture {
    const Image* image = nullptr;
    PixelRect region;
    // Identifies the pixels (changes whenever they change) for the transform cache;
    // 0 never caches.
    uint64_t contentId = 0;
    // Every pixel of the region is opaque (lets opaque pictures be copied instead of blended).
    bool opaque = false;

    bool empty() const { return !image || image->empty() || region.empty(); }
};

struct DrawStyle {
    uint8_t opacity = 255;
    Color3B tint = Color3B::white();  // each channel scales the picture's channel
    BlendFunc blend = BlendFunc::normal();
};

// How a transformed picture may be reused from frame to frame.
enum class TransformReuse {
    None,       // draw with the exact transform every time
    Stable,     // keep the transformed picture while the node keeps its size and angle
    Quantized,  // snap size and angle to small steps and share the result (particles)
};

// A drawing destination: the image, the rectangle draws may touch, optional clip coverage.
struct Surface {
    Image* image = nullptr;
    PixelRect clip;
    const AlphaMask* mask = nullptr;

    static Surface of(Image& image) {
        return {&image, {0, 0, image.width(), image.height()}, nullptr};
    }
};

namespace compositor {

// Draws `picture` with `pictureToSurface` mapping region pixels to surface pixels. Untransformed
// pictures are copied at whole pixels; others are filtered bilinearly.
void drawPicture(Surface& surface, const Picture& picture, const AffineTransform& pictureToSurface,
                 const DrawStyle& style, TransformReuse reuse = TransformReuse::Stable);

// What a draw's pixels depend on besides the picture, its style and the surface: the transform
// as drawn, with the snapping to steps and the whole-pixel placement a reusable picture gets.
// Two draws with the same drawn transform give the same pixels, though their transforms differ
// by a fraction of a pixel.
AffineTransform drawnTransform(const Picture& picture, AffineTransform pictureToSurface,
                               TransformReuse reuse);

// A draw that shows on screen this frame though it is not drawn (the kept frame holds it): a
// kept transformed picture of it stays kept, as it would if it were drawn. `drawn` is the
// draw's drawnTransform().
void noteShown(const Picture& picture, const AffineTransform& drawn, Color3B tint,
               TransformReuse reuse);

// True when drawing the picture would set every pixel of the surface's clip to an opaque
// pixel of the picture (so whatever was there before does not matter).
bool replacesSurface(const Surface& surface, const Picture& picture,
                     const AffineTransform& pictureToSurface, const DrawStyle& style);

// A convex or concave polygon (even-odd within one triangle fan) in surface pixels, anti-aliased.
void fillPolygon(Surface& surface, std::span<const Vec2> points, Color4B straight,
                 BlendFunc blend = BlendFunc::normal());

// Blends the colour over `area` (normal blending), through the surface's clip and mask.
void fillArea(Surface& surface, const PixelRect& area, Color4B straight);

// Adds the polygon's anti-aliased coverage (surface pixels) to the mask.
void rasterizePolygon(AlphaMask& mask, std::span<const Vec2> points);

// Sets every pixel of `area` (clipped to the surface clip) to the colour, ignoring the mask.
void clear(Surface& surface, const PixelRect& area, Color4B straight);

// Copies `from` (rows and columns 1:1) with its top-left at (x, y); mask and blend ignored.
void copy(Surface& surface, const Image& from, int x, int y);
// Copies `from` (same size as the surface) with the colour blended over it, in one pass: the
// pixels copy() and then fillArea() would give (no mask).
void copyUnderColour(Surface& surface, const Image& from, Color4B straight);

// Pixel bounds of a transformed picture region (the pixels a direct draw covers).
PixelRect transformedBounds(const PixelRect& region, const AffineTransform& pictureToSurface);
// Every pixel any draw of the region may touch, its kept form (whole-pixel placement, fine
// steps of angle and size) included; never empty for a region however thin it is drawn.
PixelRect reachedBounds(const PixelRect& region, const AffineTransform& pictureToSurface);
// The pixels the points' extent reaches into, widened by `slack` on every side; empty for NaN
// or absurd points.
PixelRect coveredPixels(std::span<const Vec2> points, int slack = 0);

// Coverage from alpha: 255 where alpha/255 > threshold (or, inverted, where it is not).
// `source` pixel (x, y) lands on mask pixel (x + offsetX, y + offsetY) in surface pixels.
void thresholdAlpha(const Image& source, const PixelRect& sourceArea, AlphaMask& mask,
                    float threshold, bool inverted);
// Coverage taken straight from alpha (inverted: 255 - alpha) for the same layout.
void coverageFromAlpha(const Image& source, const PixelRect& sourceArea, AlphaMask& mask,
                       bool inverted);
// mask = mask x other over their common area; outside `other` mask becomes 0.
void intersectMask(AlphaMask& mask, const AlphaMask& other);

// Ages the transform cache; the frame renderer calls it once per frame.
void endFrame();
// Drops every reused transformed picture (tests, low memory).
void purgeTransformCache();
std::size_t transformCacheBytes();

}  // namespace compositor
}  // namespace kt
