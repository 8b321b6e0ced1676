#include "engine/render/Compositor.h"

#include <pixman.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/render/ScratchPool.h"
#include "engine/render/TransformCache.h"
#include "engine/render/TurnedSpan.h"

namespace kt::compositor {

namespace {

constexpr double kLinearEpsilon = 1e-5;

// How a blend function maps onto pixman's operators for premultiplied pictures.
enum class Plan { Over, Add, Sparkle, Erase, Multiply, Copy };

Plan planFor(BlendFunc f) {
    using F = BlendFactor;
    const bool srcOne = f.src == F::ONE || f.src == F::SRC_ALPHA;
    if (srcOne && f.dst == F::ONE_MINUS_SRC_ALPHA) return Plan::Over;
    if (srcOne && f.dst == F::ONE) return Plan::Add;
    if (f.src == F::ONE_MINUS_SRC_ALPHA && f.dst == F::ONE_MINUS_SRC_ALPHA) return Plan::Sparkle;
    if (f.src == F::ZERO && f.dst == F::ONE_MINUS_SRC_ALPHA) return Plan::Erase;
    if (f.src == F::DST_COLOR && (f.dst == F::ONE_MINUS_SRC_ALPHA || f.dst == F::ZERO))
        return Plan::Multiply;
    if (f.src == F::ONE && f.dst == F::ZERO) return Plan::Copy;
    return Plan::Over;
}

pixman_op_t operatorFor(Plan plan) {
    switch (plan) {
        case Plan::Add:
            return PIXMAN_OP_ADD;
        case Plan::Erase:
            return PIXMAN_OP_OUT_REVERSE;
        case Plan::Multiply:
            return PIXMAN_OP_MULTIPLY;
        case Plan::Copy:
            return PIXMAN_OP_SRC;
        default:
            return PIXMAN_OP_OVER;
    }
}

pixman_color_t pixmanColor(Color4B straight) {
    auto premul = [a = straight.a](uint8_t v) -> uint16_t {
        return uint16_t((v * a + 127) / 255 * 257);
    };
    return {premul(straight.r), premul(straight.g), premul(straight.b), uint16_t(straight.a * 257)};
}

// Owns one pixman reference.
struct PixmanRef {
    pixman_image_t* image = nullptr;
    PixmanRef() = default;
    explicit PixmanRef(pixman_image_t* i) : image(i) {}
    PixmanRef(PixmanRef&& o) noexcept : image(std::exchange(o.image, nullptr)) {}
    PixmanRef& operator=(PixmanRef&& o) noexcept {
        std::swap(image, o.image);
        return *this;
    }
    ~PixmanRef() {
        if (image) pixman_image_unref(image);
    }
};

PixmanRef viewOf(const Picture& picture) {
    const Image& image = *picture.image;
    uint32_t* first = const_cast<uint32_t*>(image.row(picture.region.y)) + picture.region.x;
    return PixmanRef(pixman_image_create_bits(PIXMAN_a8r8g8b8, picture.region.width,
                                              picture.region.height, first, image.stride()));
}

bool isIdentityLinear(const AffineTransform& m) {
    return std::fabs(m.a - 1) < kLinearEpsilon && std::fabs(m.d - 1) < kLinearEpsilon &&
           std::fabs(m.b) < kLinearEpsilon && std::fabs(m.c) < kLinearEpsilon;
}

bool isAxisAligned(const AffineTransform& m) {
    return std::fabs(m.b) < kLinearEpsilon && std::fabs(m.c) < kLinearEpsilon;
}

// Sets the surface-to-picture mapping pixman samples with.
bool setInverseTransform(pixman_image_t* image, const AffineTransform& m) {
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    if (std::fabs(det) < 1e-12) return false;
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    pixman_transform_t t;
    t.matrix[0][0] = pixman_double_to_fixed(ia);
    t.matrix[0][1] = pixman_double_to_fixed(ic);
    t.matrix[0][2] = pixman_double_to_fixed(itx);
    t.matrix[1][0] = pixman_double_to_fixed(ib);
    t.matrix[1][1] = pixman_double_to_fixed(id);
    t.matrix[1][2] = pixman_double_to_fixed(ity);
    t.matrix[2][0] = 0;
    t.matrix[2][1] = 0;
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(image, &t);
    pixman_image_set_filter(image, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Axis-aligned pictures fill their whole pixels like a textured quad with clamped edges;
    // turned ones fade out at their edges.
    pixman_image_set_repeat(image, isAxisAligned(m) ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    return true;
}

// Snaps a near-similarity transform's size to steps of `logScaleStep` (natural log) and its
// angle to steps of `angleStep` (radians), keeping the centre of `region` where it was.
bool snapSimilarity(AffineTransform& m, const PixelRect& region, double angleStep,
                    double logScaleStep) {
    const bool mirrored = double(m.a) * m.d - double(m.b) * m.c < 0;
    const float sign = mirrored ? -1.0f : 1.0f;
    // For a similarity, (a, b) is the first column and (c, d) = sign * (-b, a).
    if (std::fabs(m.c + sign * m.b) > 1e-3f * (std::fabs(m.a) + std::fabs(m.b)) ||
        std::fabs(m.d - sign * m.a) > 1e-3f * (std::fabs(m.a) + std::fabs(m.b)))
        return false;
    const double scale = std::hypot(m.a, m.b);
    if (scale < 1e-6) return false;
    const double qs = std::exp(std::round(std::log(scale) / logScaleStep) * logScaleStep);
    const double qa = std::round(std::atan2(m.b, m.a) / angleStep) * angleStep;
    double ca = std::cos(qa), sa = std::sin(qa);
    if (std::fabs(ca) < 1e-9) ca = 0;
    if (std::fabs(sa) < 1e-9) sa = 0;
    const Vec2 centre{region.width / 2.0f, region.height / 2.0f};
    const Vec2 at = m.apply(centre);
    m.a = float(qs * ca);
    m.b = float(qs * sa);
    m.c = float(-sign * qs * sa);
    m.d = float(sign * qs * ca);
    m.tx = at.x - (m.a * centre.x + m.c * centre.y);
    m.ty = at.y - (m.b * centre.x + m.d * centre.y);
    return true;
}

// Particles: coarse steps of size (3 %) and angle (2.5 degrees), shared by many.
bool snapCoarse(AffineTransform& m, const PixelRect& region) {
    return snapSimilarity(m, region, 2.5 * std::numbers::pi / 180, 0.0295588 /* log(1.03) */);
}

// Turning sprites: steps small enough that no corner of the picture moves more than about
// a third of a pixel from where the exact transform puts it (plus the whole-pixel placement
// every kept picture has). Angle steps divide a quarter turn, so right angles stay exact.
bool snapFine(AffineTransform& m, const PixelRect& region) {
    constexpr double kAngleSlack = 0.3, kScaleSlack = 0.2;  // pixels at the corners
    const double radius = std::hypot(m.a, m.b) * std::hypot(region.width, region.height) / 2;
    if (!(radius > 1 && radius < 1e5)) return false;
    const double maxStep = 2 * kAngleSlack / radius;
    const double quarter = std::numbers::pi / 2;
    const double angleStep = quarter / std::ceil(quarter / maxStep);
    const double logScaleStep = std::exp2(-std::ceil(std::log2(radius / (2 * kScaleSlack))));
    return snapSimilarity(m, region, angleStep, logScaleStep);
}

int32_t fixed16(float v) {
    return static_cast<int32_t>(std::lround(double(v) * 65536.0));
}

// What to composite, lined up with the surface.
struct Source {
    PixmanRef owned;                  // a view made for this draw
    pixman_image_t* image = nullptr;  // the image to read (owned or a cache entry's)
    int srcX = 0, srcY = 0;           // source coordinates at the box's top-left
    PixelRect box;                    // surface pixels the draw may touch
    bool opaque = false;              // every pixel of the box gets an opaque source pixel
    bool tinted = false;              // the tint is already in the pixels
    Image scratch;                    // a pooled picture baked for this draw alone
    // Filtered straight onto the surface instead (box in surface pixels): surface pixel (x, y)
    // is pixel (x + offsetX, y + offsetY) of the bake under `local`.
    bool direct = false;
    AffineTransform local;
    int offsetX = 0, offsetY = 0;

    Source() = default;
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;
    ~Source() {
        if (!scratch.empty()) ScratchPool::shared().giveBack(std::move(scratch));
    }
};

PixelRect limit(const PixelRect& box, const Surface& surface) {
    PixelRect r = box.intersected(surface.clip);
    if (surface.mask) r = r.intersected(surface.mask->area());
    return r;
}

// The smallest rectangle holding every pixel that is not fully transparent.
PixelRect visibleArea(const Image& image) {
    int top = image.height(), bottom = -1, left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uint32_t* row = image.row(y);
        int first = 0;
        while (first < image.width() && (row[first] >> 24) == 0) ++first;
        if (first == image.width()) continue;
        int last = image.width() - 1;
        while ((row[last] >> 24) == 0) --last;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    if (bottom < 0) return {};
    return {left, top, right - left + 1, bottom - top + 1};
}

PixmanRef tintMask(Color3B tint, uint8_t opacity) {
    const uint16_t o = uint16_t(opacity * 257);
    auto scaled = [o](uint8_t v) { return uint16_t((uint32_t(v) * 257 * o + 32767) / 65535); };
    const pixman_color_t c{scaled(tint.r), scaled(tint.g), scaled(tint.b), o};
    PixmanRef mask(pixman_image_create_solid_fill(&c));
    pixman_image_set_component_alpha(mask.image, 1);
    return mask;
}

uint32_t packed(Color3B c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// What the cache keeps a picture's bake under: its linear part as drawn and the tint baked in.
TransformCache::Key cacheKey(const Picture& picture, const AffineTransform& m, Color3B baked) {
    return {picture.contentId, picture.region, fixed16(m.a), fixed16(m.b),
            fixed16(m.c),      fixed16(m.d),   packed(baked)};
}

// Scratch pictures are taken a little larger than asked, rounded up to a few sizes per doubling
// (multiples of an eighth of the power of two below, 32 pixels at least): a picture that grows
// or shrinks by a pixel a frame (a box flying in while it shrinks, a breathing friend) then gets
// last frame's scratch back instead of fresh memory, whose first touch of every page costs more
// than filtering the picture. Draws use only the top-left part they asked for.
int scratchSide(int side) {
    if (side <= 0 || side > Image::kMaxSide / 2) return side;
    const int step = std::max(32, int(std::bit_floor(unsigned(side)) / 8));
    return (side + step - 1) / step * step;
}

Image takeScratch(int width, int height) {
    return ScratchPool::shared().takeImage(scratchSide(width), scratchSide(height));
}

// Bakes `part` of the picture under `local` (a linear transform: no translation), tinted, into
// the top-left of `out` (part's size or larger): pixel (x, y) of `out` is pixel
// (part.x + x, part.y + y) of the whole bake.
// Each pixel depends on the transform alone, so a part is the same as the whole bake's there.
bool bakePart(Image& out, const PixelRect& part, pixman_image_t* view, const Picture& picture,
              const AffineTransform& local, Color3B tint) {
    if (out.empty() || part.empty()) return false;
    // Turned pictures go through our own span; pixman's scaling paths are faster than it.
    if (tint == Color3B::white() && !isAxisAligned(local)) {
        Surface surface = Surface::of(out);
        surface.clip = {0, 0, part.width, part.height};
        if (turnedspan::composite(turnedspan::Op::Src, picture, local, 255, surface, surface.clip,
                                  part.x, part.y))
            return true;
    }
    if (isIdentityLinear(local)) {
        pixman_image_set_transform(view, nullptr);
        pixman_image_set_filter(view, PIXMAN_FILTER_NEAREST, nullptr, 0);
    } else if (!setInverseTransform(view, local)) {
        return false;
    }
    PixmanRef mask;
    if (tint != Color3B::white()) mask = tintMask(tint, 255);
    pixman_image_composite32(PIXMAN_OP_SRC, view, mask.image, out.pixmanImage(), part.x, part.y, 0,
                             0, 0, 0, part.width, part.height);
    return true;
}

AffineTransform linearPart(const AffineTransform& m) {
    AffineTransform local = m;
    local.tx = local.ty = 0;
    return local;
}

// Bakes the whole picture under `m`'s linear part, tinted, into the cache entry, trimmed to what
// shows: turned pictures have empty corners, and drawing them would read them for nothing every
// frame. (Fully transparent pixels change nothing under any of the blends, so trimming them
// leaves every draw as it was.)
bool bakeToKeep(TransformCache& cache, TransformCache::Entry& entry, pixman_image_t* view,
                const Picture& picture, const AffineTransform& m, Color3B tint) {
    const AffineTransform local = linearPart(m);
    const PixelRect bounds = transformedBounds(picture.region, local);
    if (bounds.empty()) return false;
    Image baked = Image::uninitialized(bounds.width, bounds.height);
    if (!bakePart(baked, bounds, view, picture, local, tint)) return false;
    int originX = bounds.x, originY = bounds.y;
    const PixelRect visible = picture.opaque && isAxisAligned(local)
                                  ? PixelRect{0, 0, bounds.width, bounds.height}
                                  : visibleArea(baked);
    if (visible.empty()) {
        baked = Image(1, 1);
    } else if (visible.width < bounds.width * 9 / 10 || visible.height < bounds.height * 9 / 10) {
        Image trimmed = Image::uninitialized(visible.width, visible.height);
        if (!trimmed.empty()) {
            for (int y = 0; y < visible.height; ++y)
                std::memcpy(trimmed.row(y), baked.row(visible.y + y) + visible.x,
                            std::size_t(visible.width) * 4);
            baked = std::move(trimmed);
            originX += visible.x;
            originY += visible.y;
        }
    }
    cache.keep(entry, std::move(baked), originX, originY);
    return true;
}

// Lines a baked picture up with the surface at the whole pixel nearest to `m`'s translation.
bool placeBaked(Source& source, const Surface& surface, const Picture& picture, const Image& baked,
                int originX, int originY, const AffineTransform& m) {
    const int placeX = int(nearestPixel(m.tx)) + originX;
    const int placeY = int(nearestPixel(m.ty)) + originY;
    source.image = baked.pixmanImage();
    source.box = limit({placeX, placeY, baked.width(), baked.height()}, surface);
    source.srcX = source.box.x - placeX;
    source.srcY = source.box.y - placeY;
    source.opaque = picture.opaque && isAxisAligned(m);
    source.tinted = true;
    return !source.box.empty();
}

// Bakes for this draw alone only what it shows: the part of the bake (whose whole is `bounds`)
// inside the surface's clip, in a pooled picture. The number of pixels baked, 0 when nothing shows
// or on failure.
std::size_t bakeShownPart(Source& source, const Surface& surface, const Picture& picture,
                          const AffineTransform& m, const PixelRect& bounds, Color3B tint) {
    const AffineTransform local = linearPart(m);
    const int shiftX = int(nearestPixel(m.tx)), shiftY = int(nearestPixel(m.ty));
    const PixelRect box = limit(bounds.translated(shiftX, shiftY), surface);
    if (box.empty()) return 0;
    source.scratch = takeScratch(box.width, box.height);
    if (!bakePart(source.scratch, box.translated(-shiftX, -shiftY), source.owned.image, picture,
                  local, tint))
        return 0;
    source.image = source.scratch.pixmanImage();
    source.box = box;
    source.srcX = source.srcY = 0;
    source.opaque = picture.opaque && isAxisAligned(m);
    source.tinted = true;
    return std::size_t(box.width) * box.height;
}

// For a turned picture not kept, the draw can filter the shown part straight onto the surface
// rather than bake it first and then blend the bake: our span makes each pixel exactly as the
// bake has it and blends it as pixman blends the bake, so the pixels are the same, without a
// scratch picture (new pages every frame while the size changes) or a second pass over it.
// (Scaled upright pictures stay with the bake: pixman blends a filtered source far slower
// than it copies and blends a bake.)
std::size_t aimDirect(Source& source, const Surface& surface, const AffineTransform& m,
                      const PixelRect& bounds) {
    const int shiftX = int(nearestPixel(m.tx)), shiftY = int(nearestPixel(m.ty));
    const PixelRect box = limit(bounds.translated(shiftX, shiftY), surface);
    if (box.empty()) return 0;
    source.direct = true;
    source.local = linearPart(m);
    source.offsetX = -shiftX;
    source.offsetY = -shiftY;
    source.box = box;
    source.tinted = true;
    return std::size_t(box.width) * box.height;
}

}  // namespace

AffineTransform drawnTransform(const Picture& picture, AffineTransform m, TransformReuse reuse) {
    const auto placed = [](AffineTransform t) {
        t.tx = float(nearestPixel(t.tx));
        t.ty = float(nearestPixel(t.ty));
        return t;
    };
    // The same choices prepareSource() makes, without drawing.
    if (isIdentityLinear(m)) return placed(m);
    const PixelRect exactBounds = transformedBounds(picture.region, m);
    if (reuse == TransformReuse::Quantized && !snapCoarse(m, picture.region))
        reuse = TransformReuse::None;
    if (reuse == TransformReuse::None || picture.contentId == 0 ||
        std::size_t(exactBounds.width) * exactBounds.height > TransformCache::kMaxEntryPixels)
        return m;
    if (reuse != TransformReuse::Quantized && !isAxisAligned(m)) snapFine(m, picture.region);
    return placed(m);
}

void noteShown(const Picture& picture, const AffineTransform& drawn, Color3B tint,
               TransformReuse reuse) {
    // The keys prepareSource() looks its kept pictures up by.
    const bool needsTint = tint != Color3B::white();
    if (picture.contentId == 0 || (isIdentityLinear(drawn) && !needsTint)) return;
    if (reuse == TransformReuse::None && !(needsTint && isIdentityLinear(drawn))) return;
    const bool quantized = reuse == TransformReuse::Quantized;
    const TransformCache::Key key = cacheKey(picture, drawn, quantized ? Color3B::white() : tint);
    TransformCache::shared().touch(key);
}

namespace {

// Lines the picture up with the surface: a whole-pixel copy, a kept transformed (and maybe
// tinted) picture, a turned part filtered straight onto the surface (when `spanCanBlend`: the
// draw's blend and style are ones our span does as pixman would), or a bilinear transform.
// False when nothing would show.
bool prepareSource(Source& source, const Surface& surface, const Picture& picture,
                   AffineTransform m, TransformReuse reuse, Color3B tint, bool spanCanBlend) {
    source.owned = viewOf(picture);
    if (!source.owned.image) return false;
    source.image = source.owned.image;
    const bool needsTint = tint != Color3B::white();

    if (isIdentityLinear(m) && !needsTint) {
        const int ox = int(nearestPixel(m.tx)), oy = int(nearestPixel(m.ty));
        source.box = limit({ox, oy, picture.region.width, picture.region.height}, surface);
        source.srcX = source.box.x - ox;
        source.srcY = source.box.y - oy;
        source.opaque = picture.opaque;
        return !source.box.empty();
    }

    // Nothing to filter or keep for a picture off the surface.
    const PixelRect exactBounds = transformedBounds(picture.region, m);
    if (limit(reachedBounds(picture.region, m), surface).empty()) return false;

    if (reuse == TransformReuse::Quantized && !snapCoarse(m, picture.region))
        reuse = TransformReuse::None;
    if (reuse == TransformReuse::None && needsTint && isIdentityLinear(m))
        reuse = TransformReuse::Stable;
    if (reuse != TransformReuse::None && picture.contentId != 0 &&
        std::size_t(exactBounds.width) * exactBounds.height <= TransformCache::kMaxEntryPixels) {
        // A reusable picture is always drawn from its bake: its linear part (turning ones
        // snapped to fine steps, particles to coarse ones) at the whole pixel nearest to its
        // translation. What shows is then the same whether or not the cache holds the bake, so
        // a kept frame redrawn in part matches one drawn whole.
        const bool quantized = reuse == TransformReuse::Quantized;
        const bool shared = quantized || (!isAxisAligned(m) && snapFine(m, picture.region));
        // Particles change colour every frame: they share one untinted copy per step, and
        // each draw tints it.
        const Color3B tintToBake = quantized ? Color3B::white() : tint;
        TransformCache& cache = TransformCache::shared();
        const TransformCache::Key key = cacheKey(picture, m, tintToBake);
        bool created = false;
        TransformCache::Entry& entry = cache.find(
            key, quantized ? TransformCache::Kind::Shared : TransformCache::Kind::Exact, created);
        if (!cache.isNewThisFrame(entry) && shared)
            cache.find(key, TransformCache::Kind::Shared, created);
        if (entry.picture.empty()) {
            // Kept once the parts baked for single draws add up to the whole (particles share
            // theirs at once): a picture whose size or angle changes every frame fills no
            // memory, and one coming into view bit by bit, under a page turn or a small
            // change, costs no more than twice its whole bake.
            const PixelRect whole = transformedBounds(picture.region, linearPart(m));
            const std::size_t wholePixels = std::size_t(whole.width) * whole.height;
            if (!quantized && entry.bakedPixels < wholePixels) {
                const bool direct =
                    spanCanBlend && tintToBake == Color3B::white() && !isAxisAligned(m);
                const std::size_t baked =
                    direct ? aimDirect(source, surface, m, whole)
                           : bakeShownPart(source, surface, picture, m, whole, tintToBake);
                entry.bakedPixels += baked;
                return baked > 0;
            }
            if (!bakeToKeep(cache, entry, source.image, picture, m, tintToBake)) return false;
        }
        if (!placeBaked(source, surface, picture, entry.picture, entry.originX, entry.originY, m))
            return false;
        source.tinted = tintToBake == tint;
        return true;
    }

    if (isIdentityLinear(m)) {
        const int ox = int(nearestPixel(m.tx)), oy = int(nearestPixel(m.ty));
        source.box = limit({ox, oy, picture.region.width, picture.region.height}, surface);
        source.srcX = source.box.x - ox;
        source.srcY = source.box.y - oy;
    } else {
        if (!setInverseTransform(source.image, m)) return false;
        source.box = limit(transformedBounds(picture.region, m), surface);
        source.srcX = source.box.x;
        source.srcY = source.box.y;
    }
    source.opaque = picture.opaque && isAxisAligned(m);
    return !source.box.empty();
}

// The source modulated by the style mask, materialised over the box (a pooled image).
void materialise(const Source& source, pixman_image_t* styleMask, Image& out) {
    pixman_image_composite32(PIXMAN_OP_SRC, source.image, styleMask, out.pixmanImage(), source.srcX,
                             source.srcY, 0, 0, 0, 0, source.box.width, source.box.height);
}

void compositeBox(pixman_op_t op, pixman_image_t* src, int srcX, int srcY, pixman_image_t* mask,
                  int maskX, int maskY, Surface& surface, const PixelRect& box) {
    pixman_image_composite32(op, src, mask, surface.image->pixmanImage(), srcX, srcY, maskX, maskY,
                             box.x, box.y, box.width, box.height);
}

}  // namespace

namespace {

// Where points reach; not `sane` for NaN or absurd ones.
struct Extent {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
    bool sane = false;
};

Extent extentOf(std::span<const Vec2> points) {
    Extent e;
    if (points.empty()) return e;
    e.minX = e.maxX = points[0].x;
    e.minY = e.maxY = points[0].y;
    for (const Vec2& p : points) {
        e.minX = std::min(e.minX, p.x);
        e.maxX = std::max(e.maxX, p.x);
        e.minY = std::min(e.minY, p.y);
        e.maxY = std::max(e.maxY, p.y);
    }
    e.sane = e.maxX - e.minX < 1e7f && e.maxY - e.minY < 1e7f;
    return e;
}

std::array<Vec2, 4> cornersOf(const PixelRect& region, const AffineTransform& m) {
    const float w = float(region.width), h = float(region.height);
    return {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
}

}  // namespace

PixelRect transformedBounds(const PixelRect& region, const AffineTransform& m) {
    const Extent e = extentOf(cornersOf(region, m));
    if (!e.sane) return {};
    int l, t, r, b;
    if (isAxisAligned(m)) {
        // Pixels whose centres are covered.
        l = int(nearestPixel(e.minX)), t = int(nearestPixel(e.minY));
        r = int(nearestPixel(e.maxX)), b = int(nearestPixel(e.maxY));
    } else {
        l = int(std::floor(e.minX)), t = int(std::floor(e.minY));
        r = int(std::ceil(e.maxX)), b = int(std::ceil(e.maxY));
    }
    if (r <= l || b <= t) return {};
    return {l, t, r - l, b - t};
}

PixelRect coveredPixels(std::span<const Vec2> points, int slack) {
    const Extent e = extentOf(points);
    if (!e.sane) return {};
    const int l = int(std::floor(e.minX)) - slack, t = int(std::floor(e.minY)) - slack;
    return {l, t, int(std::ceil(e.maxX)) + slack - l, int(std::ceil(e.maxY)) + slack - t};
}

PixelRect reachedBounds(const PixelRect& region, const AffineTransform& m) {
    // Whole-pixel placement moves a kept picture by up to half a pixel and its rounded size
    // by one more; fine steps move its corners by a third of one.
    return coveredPixels(cornersOf(region, m), 2);
}

void drawPicture(Surface& surface, const Picture& picture, const AffineTransform& pictureToSurface,
                 const DrawStyle& style, TransformReuse reuse) {
    if (!surface.image || surface.image->empty() || picture.empty() || style.opacity == 0) return;
    const Plan plan = planFor(style.blend);
    // Component alpha would treat a tint as per-channel coverage; only adding works that way,
    // so for everything else the tinted colours are made first (and kept with the transform).
    const bool tintFirst = style.tint != Color3B::white() && plan != Plan::Add;
    Source source;
    // Blends our span does exactly as pixman does them (a copy only where nothing limits it).
    const bool spanCanBlend = style.tint == Color3B::white() &&
                              ((plan == Plan::Over && !(surface.mask && style.opacity < 255)) ||
                               (plan == Plan::Copy && !surface.mask && style.opacity == 255));
    if (!prepareSource(source, surface, picture, pictureToSurface, reuse,
                       tintFirst ? style.tint : Color3B::white(), spanCanBlend))
        return;
    if (source.direct) {
        const auto op = plan == Plan::Copy ? turnedspan::Op::Src : turnedspan::Op::Over;
        if (turnedspan::composite(op, picture, source.local, style.opacity, surface, source.box,
                                  source.offsetX, source.offsetY))
            return;
        // (Not expected: the checks above are the span's own.) Bake the part after all.
        const PixelRect part = source.box.translated(source.offsetX, source.offsetY);
        source.scratch = takeScratch(part.width, part.height);
        if (!bakePart(source.scratch, part, source.owned.image, picture, source.local,
                      Color3B::white()))
            return;
        source.image = source.scratch.pixmanImage();
        source.srcX = source.srcY = 0;
    }

    PixmanRef styleMask;
    const bool tinted = style.tint != Color3B::white() && !(tintFirst && source.tinted);
    if (tinted) {
        styleMask = tintMask(style.tint, style.opacity);
    } else if (style.opacity < 255) {
        const uint16_t o = uint16_t(style.opacity * 257);
        const pixman_color_t c{o, o, o, o};
        styleMask = PixmanRef(pixman_image_create_solid_fill(&c));
    }

    const PixelRect& box = source.box;
    pixman_image_t* clipMask = surface.mask ? surface.mask->pixmanImage() : nullptr;
    const int clipX = surface.mask ? box.x - surface.mask->area().x : 0;
    const int clipY = surface.mask ? box.y - surface.mask->area().y : 0;

    if (plan == Plan::Sparkle) {
        // src * (1 - srcAlpha) + dst * (1 - srcAlpha): erase by the source's alpha, then add
        // the source weighted by its own transparency.
        ScratchImage modulatedScratch(scratchSide(box.width), scratchSide(box.height)),
            weightedScratch(scratchSide(box.width), scratchSide(box.height));
        Image& modulated = modulatedScratch.get();
        Image& weighted = weightedScratch.get();
        if (modulated.empty() || weighted.empty()) return;
        materialise(source, styleMask.image, modulated);
        std::memcpy(weighted.data(), modulated.data(),
                    std::size_t(modulated.stride()) * box.height);
        pixman_image_composite32(PIXMAN_OP_OUT, modulated.pixmanImage(), nullptr,
                                 weighted.pixmanImage(), 0, 0, 0, 0, 0, 0, box.width, box.height);
        compositeBox(PIXMAN_OP_OUT_REVERSE, modulated.pixmanImage(), 0, 0, clipMask, clipX, clipY,
                     surface, box);
        compositeBox(PIXMAN_OP_ADD, weighted.pixmanImage(), 0, 0, clipMask, clipX, clipY, surface,
                     box);
        return;
    }

    pixman_op_t op = operatorFor(plan);
    // An opaque picture that covers its whole box replaces what is under it.
    if (plan == Plan::Over && source.opaque && !styleMask.image && !clipMask) op = PIXMAN_OP_SRC;
    if (tinted && (plan != Plan::Add || clipMask)) {
        // Tint first, then blend (through the clip, if any).
        ScratchImage modulated(scratchSide(box.width), scratchSide(box.height));
        if (modulated.get().empty()) return;
        materialise(source, styleMask.image, modulated.get());
        compositeBox(op, modulated.get().pixmanImage(), 0, 0, clipMask, clipX, clipY, surface, box);
    } else if (source.image == source.owned.image && reuse != TransformReuse::Quantized &&
               !isIdentityLinear(pictureToSurface) && !tinted && !(clipMask && styleMask.image) &&
               (op == PIXMAN_OP_OVER || op == PIXMAN_OP_SRC) &&
               turnedspan::composite(
                   op == PIXMAN_OP_SRC ? turnedspan::Op::Src : turnedspan::Op::Over, picture,
                   pictureToSurface, style.opacity, surface, box)) {
        // A picture filtered as it is drawn: our own span, pixman's general path is slower.
    } else if (!clipMask) {
        compositeBox(op, source.image, source.srcX, source.srcY, styleMask.image, 0, 0, surface,
                     box);
    } else if (!styleMask.image) {
        compositeBox(op, source.image, source.srcX, source.srcY, clipMask, clipX, clipY, surface,
                     box);
    } else {
        // Fold the opacity into a copy of the clip coverage.
        ScratchMask combined(box, 0);
        if (combined.get().empty()) return;
        pixman_image_composite32(PIXMAN_OP_SRC, clipMask, styleMask.image,
                                 combined.get().pixmanImage(), clipX, clipY, 0, 0, 0, 0, box.width,
                                 box.height);
        compositeBox(op, source.image, source.srcX, source.srcY, combined.get().pixmanImage(), 0, 0,
                     surface, box);
    }
}

bool replacesSurface(const Surface& surface, const Picture& picture,
                     const AffineTransform& pictureToSurface, const DrawStyle& style) {
    if (!picture.opaque || picture.empty() || surface.mask || style.opacity < 255 ||
        planFor(style.blend) != Plan::Over || !isAxisAligned(pictureToSurface))
        return false;
    PixelRect bounds;
    if (isIdentityLinear(pictureToSurface))
        bounds = {int(nearestPixel(pictureToSurface.tx)), int(nearestPixel(pictureToSurface.ty)),
                  picture.region.width, picture.region.height};
    else
        bounds = transformedBounds(picture.region, pictureToSurface);
    return bounds.intersected(surface.clip) == surface.clip;
}

void fillPolygon(Surface& surface, std::span<const Vec2> points, Color4B straight,
                 BlendFunc blend) {
    if (!surface.image || surface.image->empty() || points.size() < 3 || straight.a == 0) return;
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (!(maxX - minX < 1e7f && maxY - minY < 1e7f)) return;
    const PixelRect bounds{int(std::floor(minX)), int(std::floor(minY)),
                           int(std::ceil(maxX)) - int(std::floor(minX)),
                           int(std::ceil(maxY)) - int(std::floor(minY))};
    const PixelRect box = limit(bounds, surface);
    if (box.empty()) return;

    ScratchMask scratch(box, 0);
    AlphaMask& coverage = scratch.get();
    if (coverage.empty()) return;
    rasterizePolygon(coverage, points);
    if (surface.mask) intersectMask(coverage, *surface.mask);

    const pixman_color_t colour = pixmanColor(straight);
    PixmanRef solid(pixman_image_create_solid_fill(&colour));
    Plan plan = planFor(blend);
    if (plan == Plan::Sparkle) plan = Plan::Over;
    compositeBox(operatorFor(plan), solid.image, 0, 0, coverage.pixmanImage(), 0, 0, surface, box);
}

void fillArea(Surface& surface, const PixelRect& area, Color4B straight) {
    if (!surface.image || surface.image->empty() || straight.a == 0) return;
    const PixelRect box = limit(area, surface);
    if (box.empty()) return;
    const pixman_color_t colour = pixmanColor(straight);
    if (!surface.mask) {
        const pixman_box32_t b{box.x, box.y, box.right(), box.bottom()};
        pixman_image_fill_boxes(PIXMAN_OP_OVER, surface.image->pixmanImage(), &colour, 1, &b);
        return;
    }
    PixmanRef solid(pixman_image_create_solid_fill(&colour));
    compositeBox(PIXMAN_OP_OVER, solid.image, 0, 0, surface.mask->pixmanImage(),
                 box.x - surface.mask->area().x, box.y - surface.mask->area().y, surface, box);
}

void rasterizePolygon(AlphaMask& mask, std::span<const Vec2> points) {
    if (mask.empty() || points.size() < 3) return;
    std::vector<pixman_triangle_t> triangles;
    auto fixedPoint = [](Vec2 p) {
        return pixman_point_fixed_t{pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)};
    };
    for (std::size_t i = 1; i + 1 < points.size(); ++i)
        triangles.push_back(
            {fixedPoint(points[0]), fixedPoint(points[i]), fixedPoint(points[i + 1])});
    pixman_add_triangles(mask.pixmanImage(), -mask.area().x, -mask.area().y, int(triangles.size()),
                         triangles.data());
}

void clear(Surface& surface, const PixelRect& area, Color4B straight) {
    if (!surface.image || surface.image->empty()) return;
    const PixelRect box = area.intersected(surface.clip);
    if (box.empty()) return;
    const pixman_color_t colour = pixmanColor(straight);
    const pixman_box32_t b{box.x, box.y, box.right(), box.bottom()};
    pixman_image_fill_boxes(PIXMAN_OP_SRC, surface.image->pixmanImage(), &colour, 1, &b);
}

void copy(Surface& surface, const Image& from, int x, int y) {
    if (!surface.image || surface.image->empty() || from.empty()) return;
    const PixelRect box = PixelRect{x, y, from.width(), from.height()}.intersected(surface.clip);
    if (box.empty()) return;
    compositeBox(PIXMAN_OP_SRC, from.pixmanImage(), box.x - x, box.y - y, nullptr, 0, 0, surface,
                 box);
}

void copyUnderColour(Surface& surface, const Image& from, Color4B straight) {
    if (!surface.image || surface.image->empty() || from.empty()) return;
    const PixelRect box = surface.clip.intersected({0, 0, from.width(), from.height()});
    if (box.empty()) return;
    if (straight.a == 0) {
        copy(surface, from, 0, 0);
        return;
    }
    // Over with a solid colour, rounded as pixman rounds: each channel d * (255 - a) / 255 to
    // the nearest, plus the premultiplied colour. Byte by byte in 16 bits, which the compiler
    // turns into vector code.
    const auto premul = [a = straight.a](uint8_t v) { return uint8_t((v * a + 127) / 255); };
    uint8_t colour[4];
    const uint32_t packed = uint32_t(straight.a) << 24 | uint32_t(premul(straight.r)) << 16 |
                            uint32_t(premul(straight.g)) << 8 | premul(straight.b);
    std::memcpy(colour, &packed, 4);  // the channels in the order they lie in memory
    const uint16_t keep = uint16_t(255 - straight.a);
    for (int y = box.y; y < box.bottom(); ++y) {
        const auto* __restrict in = reinterpret_cast<const uint8_t*>(from.row(y) + box.x);
        auto* __restrict out = reinterpret_cast<uint8_t*>(surface.image->row(y) + box.x);
        for (int i = 0; i < box.width * 4; i += 4) {
            for (int c = 0; c < 4; ++c) {
                const uint16_t t = uint16_t(in[i + c] * keep + 128);
                // A valid premultiplied pixel never carries: keep + the colour's alpha is 255.
                out[i + c] = uint8_t((((t >> 8) + t) >> 8) + colour[c]);
            }
        }
    }
}

void thresholdAlpha(const Image& source, const PixelRect& sourceArea, AlphaMask& mask,
                    float threshold, bool inverted) {
    const PixelRect area = sourceArea.intersected(mask.area());
    if (area.empty() || source.empty()) return;
    // alpha / 255 > threshold  <=>  alpha > floor(threshold * 255)
    const int cut = int(std::floor(std::clamp(threshold, -1.0f, 2.0f) * 255.0f));
    const uint8_t flip = inverted ? 255 : 0;
    for (int y = area.y; y < area.bottom(); ++y) {
        const uint32_t* in = source.row(y - sourceArea.y) + (area.x - sourceArea.x);
        uint8_t* out = mask.row(y - mask.area().y) + (area.x - mask.area().x);
        for (int x = 0; x < area.width; ++x)
            out[x] = uint8_t(-uint8_t(int(in[x] >> 24) > cut) ^ flip);
    }
}

void coverageFromAlpha(const Image& source, const PixelRect& sourceArea, AlphaMask& mask,
                       bool inverted) {
    const PixelRect area = sourceArea.intersected(mask.area());
    if (area.empty() || source.empty()) return;
    const uint32_t flip = inverted ? 255 : 0;
    for (int y = area.y; y < area.bottom(); ++y) {
        const uint32_t* in = source.row(y - sourceArea.y) + (area.x - sourceArea.x);
        uint8_t* out = mask.row(y - mask.area().y) + (area.x - mask.area().x);
        for (int x = 0; x < area.width; ++x) out[x] = uint8_t((in[x] >> 24) ^ flip);
    }
}

void intersectMask(AlphaMask& mask, const AlphaMask& other) {
    if (mask.empty()) return;
    if (other.empty()) {
        std::memset(mask.row(0), 0, std::size_t(mask.stride()) * mask.area().height);
        return;
    }
    pixman_image_composite32(PIXMAN_OP_IN, other.pixmanImage(), nullptr, mask.pixmanImage(),
                             mask.area().x - other.area().x, mask.area().y - other.area().y, 0, 0,
                             0, 0, mask.area().width, mask.area().height);
}

void endFrame() {
    TransformCache::shared().endFrame();
    ScratchPool::shared().endFrame();
}
void purgeTransformCache() {
    TransformCache::shared().clear();
    ScratchPool::shared().clear();
}
std::size_t transformCacheBytes() {
    return TransformCache::shared().bytes();
}

}  // namespace kt::compositor
