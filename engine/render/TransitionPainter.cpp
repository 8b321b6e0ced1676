#include "engine/render/TransitionPainter.h"

#include <pixman.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <span>
#include <utility>
#include <vector>

#include "engine/render/DimRamp.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScratchPool.h"
#include "engine/scene/Transition.h"

namespace kt {

namespace {

void drawScene(Renderer& renderer, Scene* scene) {
    if (scene) scene->visit(renderer, AffineTransform::identity());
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
                  PageTurnPictures& kept, const Image* givenPage) {
    kept = {};
    kept.transition = &transition;
    kept.pageScene = page;
    kept.clearColor = renderer.getClearColor();
    kept.givenPage = givenPage;
    if (!givenPage) {
        kept.ownPage = Image::uninitialized(w, h);
        if (kept.ownPage.empty()) return;
        Surface pageSurface = Surface::of(kept.ownPage);
        compositor::clear(pageSurface, pageSurface.clip, renderer.getClearColor());
        renderer.renderNode(page, kept.ownPage, renderer.worldToPixels());
    }
    if (kept.page().empty()) return;

    const PixelRect bounds =
        compositor::transformedBounds({0, 0, w, h}, mirrorAcross(inwardDirection(), 0));
    // The page is not drawn again during the turn: what the cache kept for its frames (and
    // for the screens before) would only sit beside the turn's own pictures.
    kept.purgePending = true;
    kept.backX = bounds.x;
    kept.backY = bounds.y;
    kept.backWidth = bounds.width;
    kept.backSpans.resize(std::size_t(std::max(0, bounds.height)));
    kept.partMade.assign(std::size_t((std::max(0, bounds.height) + PageTurnPictures::kPart - 1) /
                                     PageTurnPictures::kPart),
                         0);
    // The back holds the page's pixels once, plus a soft edge on each row.
    kept.backPixels.reserve(std::size_t(w) * std::size_t(h) + std::size_t(bounds.height) * 4);
}

// Makes one part of the back's rows: the page mirrored, pale where the page is.
void makeBackPart(PageTurnPictures& kept, int part) {
    if (kept.partMade[std::size_t(part)]) return;
    kept.partMade[std::size_t(part)] = 1;
    constexpr int kBand = PageTurnPictures::kBand;
    const Image& page = kept.page();
    const int w = page.width(), h = page.height();
    const int height = int(kept.backSpans.size());
    const int top = part * PageTurnPictures::kPart;
    const int rows = std::min(PageTurnPictures::kPart, height - top);
    const int bandTop = top / kBand * kBand;
    if (kept.band.empty()) kept.band = Image(kept.backWidth, std::min(kBand, height));
    if (kept.band.empty() || rows <= 0) return;
    Image& band = kept.band;
    const pixman_color_t pale{uint16_t(250 * 190 / 255 * 257), uint16_t(248 * 190 / 255 * 257),
                              uint16_t(240 * 190 / 255 * 257), uint16_t(190 * 257)};
    pixman_image_t* solid = pixman_image_create_solid_fill(&pale);
    if (!solid) return;
    AffineTransform toBand = mirrorAcross(inwardDirection(), 0);
    toBand.tx -= float(kept.backX);
    toBand.ty -= float(kept.backY + bandTop);
    Surface partSurface = Surface::of(band);
    partSurface.clip = {0, top - bandTop, kept.backWidth, rows};
    compositor::clear(partSurface, partSurface.clip, {0, 0, 0, 0});
    compositor::drawPicture(partSurface, {&page, {0, 0, w, h}, 0}, toBand, {},
                            TransformReuse::None);
    // Pale where the page is: atop keeps the back's own outline.
    pixman_image_composite32(PIXMAN_OP_ATOP, solid, nullptr, band.pixmanImage(), 0, 0, 0, 0, 0,
                             top - bandTop, kept.backWidth, rows);
    pixman_image_unref(solid);
    for (int y = 0; y < rows; ++y) {
        const uint32_t* row = band.row(top - bandTop + y);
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
        // Out of memory, the row's back is left clear.
        if (!kept.backPixels.append(row + span.first, row + span.end))
            span.end = span.opaqueFirst = span.opaqueEnd = span.first;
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

bool fits(const PageTurnPictures& kept, const TransitionPageTurn& turn, int w, int h,
          Color4B clearColor, const Image* givenPage) {
    const TransitionPainter::PageTurnScenes scenes = TransitionPainter::pageTurnScenes(turn);
    return kept.transition == &turn && kept.pageScene == scenes.page &&
           kept.givenPage == givenPage && kept.page().width() == w && kept.page().height() == h &&
           kept.clearColor == clearColor && scenes.progress >= kept.progress;
}

// Where the fold lies in a frame of the turn.
struct Fold {
    Fold(int width, int height, float progress)
        : w(width), h(height), corner{float(width), float(height)} {
        reach = (Vec2{0, 0} - corner).dot(inward);
        fold = reach * progress * 1.02f;
        shadowWidth = std::min(fold, 0.08f * reach);
        bend = std::min(fold, 0.12f * reach);
    }
    // The fold line runs across the page, perpendicular to `inward`, at `fold` pixels from the
    // lower right corner; everything closer to the corner has been lifted and folded over. In
    // each row the flat page lies left of the fold, at x < edge(y).
    float edge(int y) const {
        return float(w) + (fold - (float(y) + 0.5f - float(h)) * inward.y) / inward.x;
    }
    // Distance along `inward` from the corner at a row's pixel centres: d(x) = d0 - x * across.
    float d0(int y) const {
        return (0.5f - float(w)) * inward.x + (float(y) + 0.5f - float(h)) * inward.y;
    }
    // What shows of the scene below: right of the fold's leftmost point, below its topmost
    // row (the fold runs down to the left, so each row's edge is left of the one above).
    PixelRect revealed(const PixelRect& clip) const {
        int firstRow = clip.y;
        while (firstRow < clip.bottom() && edge(firstRow) >= float(clip.right())) ++firstRow;
        const int left =
            std::max(clip.x, int(std::floor(std::min(edge(clip.y), edge(clip.bottom() - 1)))));
        return PixelRect{left, firstRow, clip.right() - left, clip.bottom() - firstRow}.intersected(
            clip);
    }

    int w, h;
    Vec2 corner;
    Vec2 inward = inwardDirection();
    float across = -inward.x;  // how fast the distance along `inward` falls per column
    float reach = 0, fold = 0, shadowWidth = 0, bend = 0;
};

// The columns one row of a frame writes, as one run.
struct Written {
    int from = std::numeric_limits<int>::max(), to = std::numeric_limits<int>::min();
    void add(int a, int b) {
        if (a >= b) return;
        from = std::min(from, a);
        to = std::max(to, b);
    }
};

// Copies `from` over the columns [begin, end) of `to`, but for the two (ordered, disjoint)
// runs [skip0, skip1) and [skip2, skip3) that already hold them.
void copyAround(uint32_t* to, const uint32_t* from, int begin, int end, const int (&skip)[4],
                Written& written) {
    const auto copy = [&](int a, int b) {
        if (a >= b) return;
        std::memcpy(to + a, from + a, std::size_t(b - a) * 4);
        written.add(a, b);
    };
    for (int i = 0; i < 4 && begin < end; i += 2) {
        if (skip[i] >= skip[i + 1]) continue;
        copy(begin, std::min(skip[i], end));
        begin = std::max(begin, skip[i + 1]);
    }
    copy(begin, end);
}

// The rows of one frame of the turn: the flat page left of the fold, the shadow the lifted
// page throws on the scene below right of it, the page's pale back over the page.
class RowPainter {
public:
    RowPainter(PageTurnPictures& kept, const Fold& f, const PixelRect& clip)
        : _kept(kept), _f(f), _clip(clip) {
        const AffineTransform mirror = mirrorAcross(f.inward, f.fold + f.inward.dot(f.corner));
        _backX = kept.backX + int(std::lround(mirror.tx));
        _backY = kept.backY + int(std::lround(mirror.ty));
    }

    // `below` null: the frame's rows hold the scene below where it shows. Otherwise, with
    // `since` the rows as the turn's last frame left them (and `belowChanged` what changed in
    // `below` since), only what differs is written; else every pixel of the clip. The pixels
    // written.
    PixelRect paint(Image& frame, const Image* below, bool since,
                    std::span<const PixelRect> belowChanged) {
        _since = since;
        _belowChanged = belowChanged;
        std::vector<PageTurnPictures::Row>& rows = _kept.rows;
        if (below) rows.resize(std::size_t(frame.height()));
        PixelRect written;
        for (int y = _clip.y; y < _clip.bottom(); ++y) {
            // Only a stretch of each row around the fold is touched when the rest stays: the
            // memory where it starts (at the back and at the fold) is fetched a few rows ahead,
            // as no fetcher could guess where.
            if (const int ahead = y + 8; _since && ahead < _clip.bottom())
                prefetch(frame, *below, ahead);
            uint32_t* row = frame.row(y);
            PageTurnPictures::Row unused;
            PageTurnPictures::Row& state = below ? rows[std::size_t(y)] : unused;
            const Written w =
                paintRow(row, below ? below->row(y) : row, _kept.page().row(y), y, state);
            if (w.from < w.to) written = written.united({w.from, y, w.to - w.from, 1});
        }
        return written;
    }

private:
    // Fetches row y's first lines of each run, and the fold's pixels (read first and alone)
    // eight rows further down too. Measured on the first turn of a round: three lines of each
    // run rather than one took its frames 7 % faster, the fold's pixels fetched further ahead
    // another 4 %; the whole shadow's lines, or rows further ahead, no faster.
    void prefetch(Image& frame, const Image& below, int y) const {
        const auto lines = [](const uint32_t* at, bool write) {
            for (int line = 0; line < 3; ++line) {
                if (write)
                    __builtin_prefetch(at + line * 16, 1);
                else
                    __builtin_prefetch(at + line * 16);
            }
        };
        const float e = _f.edge(y);
        const int x = std::clamp(int(e), _clip.x, _clip.right() - 1);
        lines(below.row(y) + x, false);
        __builtin_prefetch(_kept.page().row(y) + x);
        if (y + 8 < _clip.bottom()) {
            const int x2 = std::clamp(int(_f.edge(y + 8)), _clip.x, _clip.right() - 1);
            __builtin_prefetch(_kept.page().row(y + 8) + x2);
            __builtin_prefetch(below.row(y + 8) + x2);
        }
        lines(frame.row(y) + x, true);
        const int by = y - _backY;
        if (by < 0 || by >= int(_kept.backSpans.size())) return;
        const PageTurnPictures::Span& s = _kept.backSpans[std::size_t(by)];
        const int from =
            std::max({_clip.x, _backX + s.first, int(std::floor(e - _f.fold / _f.across)) - 1});
        if (from >= std::min(x, _backX + s.end)) return;
        lines(frame.row(y) + from, true);
        lines(_kept.backPixels.data() + s.offset + (from - _backX - s.first), false);
    }

    // One row; `state` holds the row's runs as the last frame drew them, and then as this
    // one does.
    Written paintRow(uint32_t* row, const uint32_t* below, const uint32_t* pageRow, int y,
                     PageTurnPictures::Row& state) {
        const Fold& f = _f;
        const PixelRect& clip = _clip;
        const float e = f.edge(y);
        const int full = std::clamp(int(std::floor(e)), clip.x, clip.right());
        const float d0 = f.d0(y);
        const float across = f.across;
        Written written;

        // The back is the revealed part mirrored: from the fold to twice as far. Its columns
        // in this row are [from, to); its part is made when first shown.
        const PageTurnPictures::Span* span = nullptr;
        int from = 0, to = 0;
        const int by = y - _backY;
        if (by >= 0 && by < int(_kept.backSpans.size())) {
            const int farthest = int(std::floor(e - f.fold / across)) - 1;
            bool made = _kept.partMade[std::size_t(by / PageTurnPictures::kPart)];
            if (!made) {
                const int boxFrom = std::max({clip.x, _backX, farthest});
                const int boxTo = std::min({clip.right(), _backX + _kept.backWidth, full + 1});
                if (boxFrom < boxTo) {
                    makeBackPart(_kept, by / PageTurnPictures::kPart);
                    made = true;
                }
            }
            const PageTurnPictures::Span& s = _kept.backSpans[std::size_t(by)];
            if (made && s.first < s.end) {
                from = std::max({clip.x, _backX + s.first, farthest});
                to = std::min({clip.right(), _backX + s.end, full + 1});
                if (from < to) span = &s;
            }
        }

        // The flat page lies at [clip.x, flatTo) and [inside, full), the back between; the
        // scene below at [plainFrom, clip.right()), the edge pixel and the shadow before it.
        const int inside = span ? std::min(to, full) : full;
        const int flatTo = span ? from : full;
        const bool shadowed = f.shadowWidth >= 0.5f && full < clip.right();
        const int last =
            shadowed ? std::min(clip.right(), int(std::ceil(e + f.shadowWidth / across)) + 1) : 0;
        const int plainFrom = std::min(clip.right(), std::max(full + 1, last));
        const PageTurnPictures::Row before = state;
        state = {flatTo, inside, full, plainFrom};

        // What the last frame left of the page stays.
        const int keep[4] = {clip.x, _since ? before.flatTo : clip.x, _since ? before.inside : 0,
                             _since ? before.full : 0};
        copyAround(row, pageRow, clip.x, flatTo, keep, written);
        copyAround(row, pageRow, inside, full, keep, written);

        const uint32_t* backRow = nullptr;
        int shift = 0;  // frame column of the span's first pixel
        const auto bendStrength = [&](int x) {
            const float d = d0 - float(x) * across;
            return 0.35f * 256 * (1 - (d - f.fold) / f.bend);
        };
        if (span) {
            // Short of the fold's edge pixel the back is laid on as it is, then shaded at the
            // bend.
            backRow = _kept.backPixels.data() + span->offset;
            shift = _backX + span->first;
            const int opaqueFrom = std::clamp(_backX + span->opaqueFirst, from, inside);
            const int opaqueTo = std::clamp(_backX + span->opaqueEnd, opaqueFrom, inside);
            const bool bent = f.bend >= 0.5f;
            const int bendFrom =
                bent ? std::max(from, int(std::floor(e - f.bend / across))) : inside;
            for (int x = from; x < opaqueFrom; ++x) row[x] = over(backRow[x - shift], pageRow[x]);
            const int copyTo = std::clamp(bendFrom, opaqueFrom, opaqueTo);
            if (copyTo > opaqueFrom)
                std::memcpy(row + opaqueFrom, backRow + (opaqueFrom - shift),
                            std::size_t(copyTo - opaqueFrom) * 4);
            for (int x = opaqueTo; x < inside; ++x) row[x] = over(backRow[x - shift], pageRow[x]);
            written.add(from, inside);
            if (bent && inside > bendFrom) {
                // The opaque run is shaded straight from the back, its edges where they lie.
                const int32_t start = int32_t(bendStrength(bendFrom) * 65536) + 32768;
                const int32_t step = int32_t(0.35f * 256 * across / f.bend * 65536);
                const auto shade = [&](int x0, int x1, bool opaqueRun) {
                    if (x0 >= x1) return;
                    const uint32_t* back = backRow + (x0 - shift);
                    dimRamp(row + x0, opaqueRun ? back : row + x0, x1 - x0,
                            start + (x0 - bendFrom) * step, step, 90, opaqueRun ? nullptr : back);
                };
                shade(bendFrom, std::min(opaqueFrom, inside), false);
                shade(std::max(bendFrom, opaqueFrom), opaqueTo, true);
                shade(std::max(bendFrom, opaqueTo), inside, false);
            }
        }
        if (full >= clip.right()) return written;

        // The shadow the lifted page throws, darkest at the fold: its strength falls off in a
        // straight line across the row, in 1/256 steps with 16 bits of fraction.
        const auto strength = [&](int x) {
            const float d = d0 - float(x) * across;
            return 0.45f * 256 * (d - (f.fold - f.shadowWidth)) / f.shadowWidth;
        };

        // The fold's edge pixel: the page in the edge's share over the scene below, shadowed,
        // then the back over that in the edge's share.
        const uint32_t edgeCover = fraction256(e - float(full));
        uint32_t edgePixel = lerpPixel(below[full], pageRow[full], edgeCover);
        if (shadowed && full < last)
            edgePixel = dim(edgePixel, fraction256(strength(full) / 256) * (256 - edgeCover) >> 8);
        if (span && to > full && full >= from) {
            const uint32_t src = backRow[full - shift];
            uint32_t out = over(src, edgePixel);
            if (f.bend >= 0.5f)
                out = dim(out, fraction256(bendStrength(full) / 256) * ((src >> 24) + 1) >> 8);
            edgePixel = lerpPixel(edgePixel, out, edgeCover);
        }
        row[full] = edgePixel;
        written.add(full, full + 1);

        // Right of the fold: the scene below, in the shadow near the fold.
        if (shadowed) {
            const int32_t start = int32_t(strength(full + 1) * 65536) + 32768;
            const int32_t step = int32_t(0.45f * 256 * across / f.shadowWidth * 65536);
            if (last > full + 1)
                dimRamp(row + full + 1, below + full + 1, last - full - 1, start, -step, 115,
                        nullptr);
            written.add(full + 1, last);
        }
        if (below == row) return written;  // the scene below is drawn there already
        const auto copyBelow = [&](int a, int b) {
            a = std::max(a, plainFrom);
            b = std::min(b, clip.right());
            if (a >= b) return;
            std::memcpy(row + a, below + a, std::size_t(b - a) * 4);
            written.add(a, b);
        };
        if (!_since) {
            copyBelow(plainFrom, clip.right());
            return written;
        }
        // What the last frame left of the scene below stays, but where it has changed since.
        copyBelow(plainFrom, before.plainFrom);
        for (const PixelRect& changed : _belowChanged)
            if (y >= changed.y && y < changed.bottom())
                copyBelow(std::max(changed.x, before.plainFrom), changed.right());
        return written;
    }

    PageTurnPictures& _kept;
    const Fold& _f;
    PixelRect _clip;
    int _backX = 0, _backY = 0;
    bool _since = false;
    std::span<const PixelRect> _belowChanged;
};

// A page turn drawn into the renderer's current picture. `layer`: the scene below as the
// renderer keeps it, up to date, or null to draw that scene where it shows; `givenPage`: the
// page as the renderer keeps it, or null to render it here on the turn's first frame. The
// frame pixels it changed.
PixelRect paintPageTurn(Renderer& renderer, TransitionPageTurn& transition, PageTurnPictures& kept,
                        const Image* layer, const Image* givenPage,
                        std::span<const PixelRect> layerChanged) {
    Surface surface = renderer.currentSurface();
    if (!surface.image) return {};
    Image& frame = *surface.image;
    const TransitionPainter::PageTurnScenes scenes = TransitionPainter::pageTurnScenes(transition);
    Scene* const below = scenes.below;
    Scene* const page = scenes.page;
    const float progress = scenes.progress;
    const int w = frame.width(), h = frame.height();
    const PixelRect clip = surface.clip;
    const auto showBelow = [&] {
        kept.paintedInto = nullptr;
        if (layer)
            compositor::copy(surface, *layer, 0, 0);
        else
            drawScene(renderer, below);
        return clip;
    };
    if (!page || progress >= 1) return showBelow();
    if (!fits(kept, transition, w, h, renderer.getClearColor(), givenPage))
        makePictures(renderer, transition, page, w, h, kept, givenPage);
    else if (kept.purgePending) {
        kept.purgePending = false;
        compositor::purgeTransformCache();
    }
    kept.progress = progress;
    if (kept.page().empty()) return showBelow();

    const Fold f(w, h, progress);
    if (!layer) {
        const PixelRect revealed = f.revealed(clip);
        if (!revealed.empty()) {
            if (renderer.pushClipPixels(revealed)) drawScene(renderer, below);
            renderer.popClip();
        }
    }
    // The rows as the turn's last frame left them: only from a layer, into the same frame and
    // clip.
    const bool since = layer && kept.paintedInto == frame.data() && kept.paintedClip == clip;
    const PixelRect written = RowPainter(kept, f, clip).paint(frame, layer, since, layerChanged);
    kept.paintedInto = layer ? frame.data() : nullptr;
    kept.paintedClip = clip;
    return written;
}

bool trimPending = false;

}  // namespace

void PageTurnPictures::Pixels::reserve(std::size_t count) {
    const int rows = int((count + kWidth - 1) / kWidth);
    if (rows <= _store.height()) return;
    Image larger = Image::uninitialized(kWidth, rows);
    if (larger.empty()) return;
    if (_used) std::memcpy(larger.data(), _store.data(), _used * 4);
    _store = std::move(larger);
}

bool PageTurnPictures::Pixels::append(const uint32_t* from, const uint32_t* to) {
    const std::size_t count = std::size_t(to - from);
    const auto capacity = [&] {
        return std::size_t(_store.width()) * std::size_t(_store.height());
    };
    if (_used + count > capacity()) reserve(std::max(_used + count, capacity() * 2));
    if (_used + count > capacity()) return false;
    if (count) std::memcpy(_store.data() + _used, from, count * 4);
    _used += count;
    return true;
}

void TransitionPainter::paint(Renderer& renderer, TransitionScene& transition,
                              PageTurnPictures& kept) {
    if (auto* page = dynamic_cast<TransitionPageTurn*>(&transition)) {
        paintPageTurn(renderer, *page, kept, nullptr, nullptr, {});
    } else if (auto* fade = dynamic_cast<TransitionFade*>(&transition)) {
        drawScene(renderer, fadeShows(*fade));
        paintFadeColour(renderer, *fade);
    } else {
        drawScene(renderer, transition.getInScene());
    }
}

TransitionPainter::PageTurnScenes TransitionPainter::pageTurnScenes(
    const TransitionPageTurn& turn) {
    // Forward: the old page curls away over the new one. Backwards: the new page uncurls
    // over the old one.
    const bool backwards = turn.isBackwards();
    return {backwards ? turn.getOutScene() : turn.getInScene(),
            backwards ? turn.getInScene() : turn.getOutScene(),
            backwards ? 1 - turn.getProgress() : turn.getProgress()};
}

bool TransitionPainter::holdsPageTurn(const PageTurnPictures& kept, const Renderer& renderer,
                                      const TransitionPageTurn& turn, const Image& page) {
    return fits(kept, turn, renderer.getWidth(), renderer.getHeight(), renderer.getClearColor(),
                &page);
}

PixelRect TransitionPainter::pageTurnShows(const TransitionPageTurn& turn, int w, int h) {
    const PixelRect all{0, 0, w, h};
    const PageTurnScenes scenes = pageTurnScenes(turn);
    if (!scenes.page || scenes.progress >= 1) return all;
    return Fold(w, h, scenes.progress).revealed(all);
}

PixelRect TransitionPainter::paintPageTurnOver(Renderer& renderer, TransitionPageTurn& turn,
                                               PageTurnPictures& kept, const Image& below,
                                               const Image& page,
                                               std::span<const PixelRect> belowChanged) {
    return paintPageTurn(renderer, turn, kept, &below, &page, belowChanged);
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

void TransitionPainter::forget(PageTurnPictures& kept) {
    if (!kept.transition) return;
    kept = {};
    // A page turn's pictures are the largest allocations of a frame.
    trimPending = true;
}

void TransitionPainter::forget() {
    if (!std::exchange(trimPending, false)) return;
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace kt
