#include "engine/render/TransitionPainter.h"

#include <pixman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/ScratchPool.h"
#include "engine/scene/Transition.h"

namespace kt {

namespace {

void drawScene(Renderer& renderer, Scene* scene) {
    if (scene) scene->visit(renderer, AffineTransform::identity());
}

// The pictures one page turn keeps from its first frame to its last: the turning page as it
// looked when the turn began, and its pale back (the page mirrored across the fold's
// direction, which never changes; only where the fold lies does).
struct PageTurnPictures {
    const TransitionScene* transition = nullptr;
    const Scene* pageScene = nullptr;
    float progress = 0;
    Color4B clearColor;
    Image page;
    // The back is a turned page: most of its box is clear, so only each row's span between
    // its first and last pixel that is not clear is kept, one after the other.
    int backX = 0, backY = 0;  // the back's box, before the mirror's translation
    int backWidth = 0;
    struct Span {
        std::size_t offset = 0;              // where the span's pixels start
        int first = 0, end = 0;              // columns that are not clear
        int opaqueFirst = 0, opaqueEnd = 0;  // the opaque run between them
    };
    std::vector<Span> backSpans;  // per row of the back's box
    std::vector<uint32_t> backPixels;
    // The back is made band by band, each when a frame first shows part of it: made all at
    // once it cost the turn's first frame several frames' worth of filtering.
    static constexpr int kBand = 64;
    std::vector<uint8_t> bandMade;
    Image band;
    // The screens before are let go one frame late, so that frame does not pay for it too.
    bool purgePending = false;
};
PageTurnPictures& keptPictures() {
    static PageTurnPictures kept;
    return kept;
}

// The fold's direction: across the page, from its lower right corner inward.
Vec2 inwardDirection() {
    return Vec2{-1.0f, -0.35f}.normalized();
}

AffineTransform mirrorAcross(Vec2 inward, float offset) {
    return {1 - 2 * inward.x * inward.x, -2 * inward.x * inward.y, -2 * inward.x * inward.y,
            1 - 2 * inward.y * inward.y, 2 * inward.x * offset,    2 * inward.y * offset};
}

void makePictures(Renderer& renderer, TransitionScene& transition, Scene* page, int w, int h,
                  PageTurnPictures& kept) {
    kept = {};
    kept.transition = &transition;
    kept.pageScene = page;
    kept.clearColor = renderer.getClearColor();
    kept.page = Image::uninitialized(w, h);
    if (kept.page.empty()) return;
    Surface pageSurface = Surface::of(kept.page);
    compositor::clear(pageSurface, pageSurface.clip, renderer.getClearColor());
    renderer.renderNode(page, kept.page, renderer.worldToPixels());

    const PixelRect bounds =
        compositor::transformedBounds({0, 0, w, h}, mirrorAcross(inwardDirection(), 0));
    // The page is not drawn again during the turn: what the cache kept for its frames (and
    // for the screens before) would only sit beside the turn's own pictures.
    kept.purgePending = true;
    kept.backX = bounds.x;
    kept.backY = bounds.y;
    kept.backWidth = bounds.width;
    kept.backSpans.resize(std::size_t(std::max(0, bounds.height)));
    kept.bandMade.assign(std::size_t((std::max(0, bounds.height) + PageTurnPictures::kBand - 1) /
                                     PageTurnPictures::kBand),
                         0);
    // The back holds the page's pixels once, plus a soft edge on each row.
    kept.backPixels.reserve(std::size_t(w) * std::size_t(h) + std::size_t(bounds.height) * 4);
}

// Makes one band of rows of the back: the page mirrored, pale where the page is.
void makeBackBand(PageTurnPictures& kept, int bandIndex) {
    if (kept.bandMade[std::size_t(bandIndex)]) return;
    kept.bandMade[std::size_t(bandIndex)] = 1;
    constexpr int kBand = PageTurnPictures::kBand;
    const int w = kept.page.width(), h = kept.page.height();
    const int height = int(kept.backSpans.size());
    const int top = bandIndex * kBand;
    const int rows = std::min(kBand, height - top);
    if (kept.band.empty()) kept.band = Image(kept.backWidth, std::min(kBand, height));
    if (kept.band.empty() || rows <= 0) return;
    Image& band = kept.band;
    const pixman_color_t pale{uint16_t(250 * 190 / 255 * 257), uint16_t(248 * 190 / 255 * 257),
                              uint16_t(240 * 190 / 255 * 257), uint16_t(190 * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&pale);
    if (!solid) return;
    AffineTransform toBand = mirrorAcross(inwardDirection(), 0);
    toBand.tx -= float(kept.backX);
    toBand.ty -= float(kept.backY + top);
    Surface bandSurface = Surface::of(band);
    compositor::clear(bandSurface, bandSurface.clip, {0, 0, 0, 0});
    compositor::drawPicture(bandSurface, {&kept.page, {0, 0, w, h}, 0}, toBand, {},
                            TransformReuse::None);
    // Pale where the page is: atop keeps the back's own outline.
    pixman_image_composite32(PIXMAN_OP_ATOP, solid, nullptr, band.pixmanImage(), 0, 0, 0, 0, 0, 0,
                             kept.backWidth, rows);
    pixman_image_unref(solid);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* row = band.row(y);
        PageTurnPictures::Span& span = kept.backSpans[std::size_t(top + y)];
        span.first = 0;
        span.end = kept.backWidth;
        while (span.first < span.end && row[span.first] >> 24 == 0) ++span.first;
        while (span.end > span.first && row[span.end - 1] >> 24 == 0) --span.end;
        span.opaqueFirst = span.first;
        while (span.opaqueFirst < span.end && row[span.opaqueFirst] >> 24 != 255)
            ++span.opaqueFirst;
        span.opaqueEnd = span.opaqueFirst;
        while (span.opaqueEnd < span.end && row[span.opaqueEnd] >> 24 == 255) ++span.opaqueEnd;
        span.offset = kept.backPixels.size();
        kept.backPixels.insert(kept.backPixels.end(), row + span.first, row + span.end);
    }
}

// --- Pixels (premultiplied 0xAARRGGBB) -------------------------------------------------------

inline uint32_t scaleChannels(uint32_t p, uint32_t f /* 0..256 */) {
    const uint32_t rb = ((p & 0x00ff00ffu) * f >> 8) & 0x00ff00ffu;
    const uint32_t ag = (((p >> 8) & 0x00ff00ffu) * f) & 0xff00ff00u;
    return rb | ag;
}

inline uint32_t lerpPixel(uint32_t from, uint32_t to, uint32_t f /* 0..256 */) {
    return scaleChannels(from, 256 - f) + scaleChannels(to, f);
}

inline uint32_t over(uint32_t src, uint32_t dst) {
    const uint32_t sa = src >> 24;
    if (sa == 255) return src;
    if (sa == 0) return dst;
    return src + scaleChannels(dst, 256 - (sa + (sa >> 7)));
}

// Black laid over an opaque pixel at `a` (0..256): the colour dims, the alpha stays.
inline uint32_t dim(uint32_t p, uint32_t a) {
    const uint32_t alpha = p & 0xff000000u;
    return (scaleChannels(p, 256 - a) & 0x00ffffffu) | alpha;
}

inline uint32_t fraction256(float f) {
    return uint32_t(std::clamp(f, 0.0f, 1.0f) * 256 + 0.5f);
}

void paintPageTurn(Renderer& renderer, TransitionPageTurn& transition) {
    Surface surface = renderer.currentSurface();
    if (!surface.image) return;
    // Forward: the old page curls away over the new one. Backwards: the new page uncurls
    // over the old one.
    const bool backwards = transition.isBackwards();
    Scene* below = backwards ? transition.getOutScene() : transition.getInScene();
    Scene* page = backwards ? transition.getInScene() : transition.getOutScene();
    const float progress = backwards ? 1 - transition.getProgress() : transition.getProgress();
    const int w = surface.image->width(), h = surface.image->height();
    if (!page || progress >= 1) {
        drawScene(renderer, below);
        return;
    }

    // The fold line runs across the page, perpendicular to `inward`, at `fold` pixels from the
    // lower right corner; everything closer to the corner has been lifted and folded over.
    // In each row the flat page lies left of the fold, at x < edge(y).
    const Vec2 corner{float(w), float(h)};
    const Vec2 inward = inwardDirection();
    const float reach = (Vec2{0, 0} - corner).dot(inward);
    const float fold = reach * progress * 1.02f;
    const auto edge = [&](int y) {
        return float(w) + (fold - (float(y) + 0.5f - float(h)) * inward.y) / inward.x;
    };

    PageTurnPictures& kept = keptPictures();
    if (kept.transition != &transition || kept.pageScene != page || kept.page.width() != w ||
        kept.page.height() != h || kept.clearColor != renderer.getClearColor() ||
        progress < kept.progress)
        makePictures(renderer, transition, page, w, h, kept);
    else if (kept.purgePending) {
        kept.purgePending = false;
        compositor::purgeTransformCache();
    }
    kept.progress = progress;
    if (kept.page.empty()) {
        drawScene(renderer, below);
        return;
    }

    const PixelRect clip = surface.clip;
    // What shows of the new page: right of the fold's leftmost point, below its topmost row.
    int firstRevealedRow = clip.y;
    while (firstRevealedRow < clip.bottom() && edge(firstRevealedRow) >= float(clip.right()))
        ++firstRevealedRow;
    const int revealedLeft =
        std::max(clip.x, int(std::floor(std::min(edge(clip.y), edge(clip.bottom() - 1)))));
    const PixelRect revealed =
        PixelRect{revealedLeft, firstRevealedRow, clip.right() - revealedLeft,
                  clip.bottom() - firstRevealedRow}
            .intersected(clip);
    if (!revealed.empty()) {
        if (renderer.pushClipPixels(revealed)) drawScene(renderer, below);
        renderer.popClip();
    }

    const float shadowWidth = std::min(fold, 0.08f * reach);
    const float bend = std::min(fold, 0.12f * reach);
    const float across = -inward.x;  // how fast the distance along `inward` falls per column
    const AffineTransform mirror = mirrorAcross(inward, fold + inward.dot(corner));
    const int backX = kept.backX + int(std::lround(mirror.tx));
    const int backY = kept.backY + int(std::lround(mirror.ty));
    Image& frame = *surface.image;

    for (int y = clip.y; y < clip.bottom(); ++y) {
        const float e = edge(y);
        const int full = std::clamp(int(std::floor(e)), clip.x, clip.right());
        uint32_t* row = frame.row(y);
        const uint32_t* pageRow = kept.page.row(y);
        // Distance along `inward` from the corner at this row's pixel centres: d(x) = d0 - x *
        // across.
        const float d0 = (0.5f - float(w)) * inward.x + (float(y) + 0.5f - float(h)) * inward.y;

        // The flat page.
        if (full > clip.x)
            std::memcpy(row + clip.x, pageRow + clip.x, std::size_t(full - clip.x) * 4);
        const uint32_t edgeCover = full < clip.right() ? fraction256(e - float(full)) : 0;
        if (full < clip.right()) row[full] = lerpPixel(row[full], pageRow[full], edgeCover);

        // The shadow the lifted page throws, darkest at the fold: its strength falls off in a
        // straight line across the row, in 1/256 steps with 16 bits of fraction.
        if (shadowWidth >= 0.5f) {
            const int last = std::min(clip.right(), int(std::ceil(e + shadowWidth / across)) + 1);
            const auto strength = [&](int x) {
                const float d = d0 - float(x) * across;
                return 0.45f * 256 * (d - (fold - shadowWidth)) / shadowWidth;
            };
            if (full < last) {
                const uint32_t a = fraction256(strength(full) / 256);
                row[full] = dim(row[full], a * (256 - edgeCover) >> 8);
            }
            const int32_t start = int32_t(strength(full + 1) * 65536) + 32768;
            const int32_t step = int32_t(0.45f * 256 * across / shadowWidth * 65536);
            for (int x = full + 1; x < last; ++x) {
                const int32_t a = std::clamp((start - (x - full - 1) * step) >> 16, 0, 115);
                row[x] = dim(row[x], uint32_t(a));
            }
        }

        // The page's pale back, shaded at the bend.
        const int by = y - backY;
        if (by < 0 || by >= int(kept.backSpans.size())) continue;
        if (!kept.bandMade[std::size_t(by / PageTurnPictures::kBand)]) {
            // Not made yet: make its band if any of the back's box shows in this row.
            const int boxFrom = std::max({clip.x, backX, int(std::floor(e - fold / across)) - 1});
            const int boxTo = std::min({clip.right(), backX + kept.backWidth, full + 1});
            if (boxFrom >= boxTo) continue;
            makeBackBand(kept, by / PageTurnPictures::kBand);
        }
        // The back is the revealed part mirrored: from the fold to twice as far.
        const PageTurnPictures::Span& span = kept.backSpans[std::size_t(by)];
        if (span.first >= span.end) continue;
        const uint32_t* backRow = kept.backPixels.data() + span.offset;
        const int shift = backX + span.first;  // frame column of the span's first pixel
        const int from =
            std::max({clip.x, backX + span.first, int(std::floor(e - fold / across)) - 1});
        const int to = std::min({clip.right(), backX + span.end, full + 1});
        if (from >= to) continue;
        // Short of the fold's edge pixel the back is laid on as it is, then shaded at the bend.
        const int inside = std::min(to, full);
        const int opaqueFrom = std::clamp(backX + span.opaqueFirst, from, std::max(from, inside));
        const int opaqueTo = std::clamp(backX + span.opaqueEnd, opaqueFrom, std::max(from, inside));
        for (int x = from; x < opaqueFrom; ++x) row[x] = over(backRow[x - shift], row[x]);
        if (opaqueTo > opaqueFrom)
            std::memcpy(row + opaqueFrom, backRow + (opaqueFrom - shift),
                        std::size_t(opaqueTo - opaqueFrom) * 4);
        for (int x = opaqueTo; x < inside; ++x) row[x] = over(backRow[x - shift], row[x]);
        const auto bendStrength = [&](int x) {
            const float d = d0 - float(x) * across;
            return 0.35f * 256 * (1 - (d - fold) / bend);
        };
        if (bend >= 0.5f) {
            const int bendFrom = std::max(from, int(std::floor(e - bend / across)));
            const int32_t start = int32_t(bendStrength(bendFrom) * 65536) + 32768;
            const int32_t step = int32_t(0.35f * 256 * across / bend * 65536);
            for (int x = bendFrom; x < inside; ++x) {
                const int32_t a = std::clamp((start + (x - bendFrom) * step) >> 16, 0, 90);
                row[x] = dim(row[x], uint32_t(a) * ((backRow[x - shift] >> 24) + 1) >> 8);
            }
        }
        // The fold's edge pixel: the back over what is there, in the edge's share.
        if (to > full && full >= from) {
            const uint32_t src = backRow[full - shift];
            uint32_t out = over(src, row[full]);
            if (bend >= 0.5f)
                out = dim(out, fraction256(bendStrength(full) / 256) * ((src >> 24) + 1) >> 8);
            row[full] = lerpPixel(row[full], out, edgeCover);
        }
    }
}

}  // namespace

void TransitionPainter::paint(Renderer& renderer, TransitionScene& transition) {
    if (auto* page = dynamic_cast<TransitionPageTurn*>(&transition)) {
        paintPageTurn(renderer, *page);
    } else if (auto* fade = dynamic_cast<TransitionFade*>(&transition)) {
        drawScene(renderer, fadeShows(*fade));
        paintFadeColour(renderer, *fade);
    } else {
        drawScene(renderer, transition.getInScene());
    }
}

// First half: the old scene goes into the colour; second half: the new one comes out.
Scene* TransitionPainter::fadeShows(TransitionFade& fade) {
    return fade.getProgress() < 0.5f ? fade.getOutScene() : fade.getInScene();
}

void TransitionPainter::paintFadeColour(Renderer& renderer, TransitionFade& fade) {
    Surface surface = renderer.currentSurface();
    compositor::fillArea(surface, surface.clip, fadeColour(fade));
}

Color4B TransitionPainter::fadeColour(const TransitionFade& fade) {
    const float progress = fade.getProgress();
    const float amount = progress < 0.5f ? progress * 2 : (1 - progress) * 2;
    const Color3B c = fade.getColor();
    return {c.r, c.g, c.b, uint8_t(std::lround(std::clamp(amount, 0.0f, 1.0f) * 255))};
}

void TransitionPainter::forget() {
    PageTurnPictures& kept = keptPictures();
    if (!kept.transition) return;
    kept = {};
#ifdef __GLIBC__
    // A page turn's pictures are the largest allocations of a frame; hand their pages back
    // rather than let the heap keep them for good.
    malloc_trim(0);
#endif
}

}  // namespace kt
