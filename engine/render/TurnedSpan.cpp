#include "engine/render/TurnedSpan.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "engine/render/TurnedSpanDetail.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kt::turnedspan {

namespace {

// pixman's bilinear blend of four premultiplied pixels, weights in 1/128 steps, truncated.
inline uint32_t bilinear(uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br, uint32_t distx,
                         uint32_t disty) {
    distx <<= 1;
    disty <<= 1;
    const uint64_t wxy = distx * disty, wxiy = distx * (256 - disty);
    const uint64_t wixy = (256 - distx) * disty, wixiy = (256 - distx) * (256 - disty);
    // Alpha and blue, then red and green, two channels to a 64-bit word.
    uint64_t f = (tl & 0xff0000ffull) * wixiy + (tr & 0xff0000ffull) * wxiy +
                 (bl & 0xff0000ffull) * wixy + (br & 0xff0000ffull) * wxy;
    uint64_t r = f & 0x0000ff0000ff0000ull;
    const auto spread = [](uint64_t p) {
        return ((p << 16) & 0x000000ff00000000ull) | (p & 0x0000ff00ull);
    };
    f = spread(tl) * wixiy + spread(tr) * wxiy + spread(bl) * wixy + spread(br) * wxy;
    r |= ((f >> 16) & 0x000000ff00000000ull) | (f & 0xff000000ull);
    return uint32_t(r >> 16);
}

// The same blend for two pairs of neighbours in memory (tl, tr and bl, br): rows first, exact
// in 16 bits, then columns, so the sum and its truncation are the very ones above.
inline uint32_t bilinearPairs(const uint32_t* top, const uint32_t* bottom, uint32_t distx,
                              uint32_t disty) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i t =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)), zero);
    const __m128i b =
        _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)), zero);
    // t * (128 - wy) + b * wy, every lane at most 255 * 128.
    const __m128i v = _mm_add_epi16(
        _mm_slli_epi16(t, 7), _mm_mullo_epi16(_mm_sub_epi16(b, t), _mm_set1_epi16(int16_t(disty))));
    // Left and right of each channel side by side, weighed by (128 - wx, wx).
    const __m128i pairs = _mm_unpacklo_epi16(v, _mm_srli_si128(v, 8));
    const __m128i sum = _mm_madd_epi16(pairs, _mm_set1_epi32(int32_t(distx << 16 | (128 - distx))));
    const __m128i words = _mm_packs_epi32(_mm_srli_epi32(sum, 14), zero);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, zero)));
#else
    return bilinear(top[0], top[1], bottom[0], bottom[1], distx, disty);
#endif
}

// Every channel times m / 255, rounded as pixman rounds.
inline uint32_t scaled(uint32_t p, uint32_t m) {
    uint32_t rb = (p & 0x00ff00ffu) * m + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((p >> 8) & 0x00ff00ffu) * m + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}

// Channel-wise sum, saturated.
inline uint32_t addSaturated(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00ff00ffu) + (b & 0x00ff00ffu);
    rb |= 0x01000100u - ((rb >> 8) & 0x00010001u);
    uint32_t ag = ((a >> 8) & 0x00ff00ffu) + ((b >> 8) & 0x00ff00ffu);
    ag |= 0x01000100u - ((ag >> 8) & 0x00010001u);
    return (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
}

inline uint32_t over(uint32_t s, uint32_t d) {
    const uint32_t sa = s >> 24;
    if (sa == 255) return s;
    return addSaturated(s, scaled(d, 255 - sa));
}

struct Source {
    const uint32_t* pixels;
    int width, height, stride;  // stride in pixels
    bool pad;

    // One sample: clamped at the edges, or clear outside.
    uint32_t at(int x, int y) const {
        if (pad) {
            x = x < 0 ? 0 : x >= width ? width - 1 : x;
            y = y < 0 ? 0 : y >= height ? height - 1 : y;
        } else if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0;
        }
        return pixels[std::size_t(y) * std::size_t(stride) + std::size_t(x)];
    }
};

// One pixel at a time: the reference the wide path below must match bit for bit, and what it
// falls back on for pixels with a sample off the picture and for the end of a row.
template <Op kOp, bool kMasked>
void drawRowPerPixel(const Source& src, int32_t x, int32_t y, int32_t ux, int32_t uy, uint32_t* out,
                     const uint8_t* mask, uint32_t opacity, int count) {
    const uint32_t innerWidth = uint32_t(src.width - 1), innerHeight = uint32_t(src.height - 1);
    for (int i = 0; i < count; ++i, x += ux, y += uy) {
        const uint32_t m = kMasked ? mask[i] : opacity;
        if (kMasked && m == 0) continue;
        const int32_t fx = x - pixman_fixed_1 / 2, fy = y - pixman_fixed_1 / 2;
        const int x1 = fx >> 16, y1 = fy >> 16;
        const uint32_t distx = uint32_t(fx >> 9) & 0x7f, disty = uint32_t(fy >> 9) & 0x7f;
        uint32_t s;
        if (uint32_t(x1) < innerWidth && uint32_t(y1) < innerHeight) {
            const uint32_t* p =
                src.pixels + std::size_t(y1) * std::size_t(src.stride) + std::size_t(x1);
            s = bilinearPairs(p, p + src.stride, distx, disty);
        } else if (!src.pad && (x1 >= src.width || y1 >= src.height || x1 < -1 || y1 < -1)) {
            s = 0;
        } else {
            s = bilinear(src.at(x1, y1), src.at(x1 + 1, y1), src.at(x1, y1 + 1),
                         src.at(x1 + 1, y1 + 1), distx, disty);
        }
        if (m != 255) s = scaled(s, m);
        if constexpr (kOp == Op::Src) {
            out[i] = s;
        } else if (s != 0) {
            out[i] = over(s, out[i]);
        }
    }
}

#if defined(__SSE2__)
// How many pixels ahead of the samples the picture is fetched into the cache.
constexpr int kPrefetchAhead = 64;

// Every 16-bit channel of p * m (at most 255 * 255) divided by 255, rounded as scaled() rounds:
// (t + (t >> 8)) >> 8 and (t * 257) >> 16 floor the same value for any 16-bit t.
inline __m128i divided255(__m128i product) {
    return _mm_mulhi_epu16(_mm_add_epi16(product, _mm_set1_epi16(0x80)), _mm_set1_epi16(257));
}

// What is left of the destination under the source, two pixels in 16-bit lanes: its share of
// over(). With the source's alpha at 255 the destination is scaled by 0 and drops out; with a
// clear source it is scaled by 255 and comes back whole: over()'s shortcuts need no branch.
inline __m128i behind16(__m128i s, __m128i d) {
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xff), 0xff);
    return divided255(_mm_mullo_epi16(d, _mm_xor_si128(alpha, _mm_set1_epi16(0xff))));
}

// Groups of four pixels whose samples all lie within the picture. The four taps of a pixel are
// fetched as two pairs and weighed in one sum per channel, (128 - wx)(128 - wy) and so on, which
// is the very sum drawRowPerPixel truncates; the opacity, the coverage and the blend then go
// four pixels at a time.
template <Op kOp, bool kMasked>
void drawInside(const Source& src, int32_t x, int32_t y, int32_t ux, int32_t uy, uint32_t* out,
                const uint8_t* mask, uint32_t opacity, int groups) {
    const auto at = [](int32_t start, int32_t step, int n) {
        return int32_t(uint32_t(start) + uint32_t(step) * uint32_t(n) - pixman_fixed_1 / 2);
    };
    __m128i fx = _mm_setr_epi32(at(x, ux, 0), at(x, ux, 1), at(x, ux, 2), at(x, ux, 3));
    __m128i fy = _mm_setr_epi32(at(y, uy, 0), at(y, uy, 1), at(y, uy, 2), at(y, uy, 3));
    const __m128i stepX = _mm_set1_epi32(int32_t(uint32_t(ux) * 4u)),
                  stepY = _mm_set1_epi32(int32_t(uint32_t(uy) * 4u));
    const std::size_t stride = std::size_t(src.stride);
    // Inside the picture a sample's row and column fit 16 bits: x + y * stride in one madd.
    const __m128i rows = _mm_set1_epi32(int32_t(uint32_t(src.stride) << 16 | 1u));
    const __m128i seven = _mm_set1_epi32(0x7f), highHalf = _mm_set1_epi32(int32_t(0xffff0000u));
    const __m128i zero = _mm_setzero_si128();
    const bool scales = kMasked || opacity != 255;
    const __m128i alpha = _mm_set1_epi16(int16_t(opacity));
    // The samples walk the picture slantwise, a few pixels along each of its rows: too short a
    // run for the memory's own prefetching, so a picture not in the cache is asked for a
    // little ahead of where the samples are.
    const int32_t aheadX = int32_t(uint32_t(ux) * kPrefetchAhead),
                  aheadY = int32_t(uint32_t(uy) * kPrefetchAhead);
    for (int g = 0; g < groups;
         ++g, out += 4, fx = _mm_add_epi32(fx, stepX), fy = _mm_add_epi32(fy, stepY)) {
        {
            const int32_t ax = std::clamp(
                              int32_t(uint32_t(_mm_cvtsi128_si32(fx)) + uint32_t(aheadX)) >> 16, 0,
                              src.width - 1),
                          ay = std::clamp(
                              int32_t(uint32_t(_mm_cvtsi128_si32(fy)) + uint32_t(aheadY)) >> 16, 0,
                              src.height - 2);
            const uint32_t* p = src.pixels + std::size_t(ay) * stride + ax;
            _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0);
            _mm_prefetch(reinterpret_cast<const char*>(p + stride), _MM_HINT_T0);
        }
        uint32_t coverage = 0;
        if constexpr (kMasked) {
            std::memcpy(&coverage, mask + 4 * g, 4);
            if (coverage == 0) continue;
        }
        alignas(16) uint32_t index[4];
        _mm_store_si128(
            reinterpret_cast<__m128i*>(index),
            _mm_madd_epi16(_mm_or_si128(_mm_srli_epi32(fx, 16), _mm_and_si128(fy, highHalf)),
                           rows));
        // Each pixel's weights as two 32-bit lanes: (top left, bottom left), (top right,
        // bottom right), at most 128 * 128.
        const __m128i dx = _mm_and_si128(_mm_srli_epi32(fx, 9), seven),
                      dy = _mm_and_si128(_mm_srli_epi32(fy, 9), seven);
        const __m128i right = _mm_or_si128(dx, _mm_slli_epi32(dx, 16));
        const __m128i left = _mm_sub_epi32(_mm_set1_epi32(0x00800080), right);
        const __m128i down =
            _mm_add_epi32(_mm_sub_epi32(_mm_set1_epi32(128), dy), _mm_slli_epi32(dy, 16));
        const __m128i weightsLeft = _mm_mullo_epi16(left, down),
                      weightsRight = _mm_mullo_epi16(right, down);
        const auto tap = [&]<int k>() {
            const uint32_t* p = src.pixels + index[k];
            const __m128i t = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + stride));
            // tl bl of each channel, then tr br.
            const __m128i columns = _mm_unpacklo_epi8(t, b);
            const __m128i sum =
                _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi8(columns, zero),
                                             _mm_shuffle_epi32(weightsLeft, k * 0x55)),
                              _mm_madd_epi16(_mm_unpackhi_epi8(columns, zero),
                                             _mm_shuffle_epi32(weightsRight, k * 0x55)));
            return _mm_srli_epi32(sum, 14);
        };
        __m128i s01 = _mm_packs_epi32(tap.template operator()<0>(), tap.template operator()<1>());
        __m128i s23 = _mm_packs_epi32(tap.template operator()<2>(), tap.template operator()<3>());
        if (scales) {
            __m128i m01 = alpha, m23 = alpha;
            if constexpr (kMasked) {
                __m128i m = _mm_cvtsi32_si128(int32_t(coverage));
                m = _mm_unpacklo_epi8(m, m);
                m = _mm_unpacklo_epi16(m, m);
                m01 = _mm_unpacklo_epi8(m, zero);
                m23 = _mm_unpackhi_epi8(m, zero);
            }
            s01 = divided255(_mm_mullo_epi16(s01, m01));
            s23 = divided255(_mm_mullo_epi16(s23, m23));
        }
        __m128i* dst = reinterpret_cast<__m128i*>(out);
        if constexpr (kOp == Op::Src) {
            _mm_storeu_si128(dst, _mm_packus_epi16(s01, s23));
        } else {
            const __m128i d = _mm_loadu_si128(dst);
            const __m128i kept = _mm_packus_epi16(behind16(s01, _mm_unpacklo_epi8(d, zero)),
                                                  behind16(s23, _mm_unpackhi_epi8(d, zero)));
            _mm_storeu_si128(dst, _mm_adds_epu8(_mm_packus_epi16(s01, s23), kept));
        }
    }
}
#endif

// A row: the pixels with a sample off the picture (at its ends; a picture is convex, and so
// is the part of a row inside it) one at a time, the run between them four to a step.
template <Op kOp, bool kMasked>
void drawRow(const Source& src, int32_t x, int32_t y, int32_t ux, int32_t uy, uint32_t* out,
             const uint8_t* mask, uint32_t opacity, int count) {
    // Positions step in 32-bit wrapping arithmetic, as the per-pixel path's do.
    const auto at = [](int32_t start, int32_t step, int n) {
        return int32_t(uint32_t(start) + uint32_t(step) * uint32_t(n));
    };
    const auto perPixel = [&](int from, int to) {
        if (from < to)
            drawRowPerPixel<kOp, kMasked>(src, at(x, ux, from), at(y, uy, from), ux, uy, out + from,
                                          kMasked ? mask + from : nullptr, opacity, to - from);
    };
#if defined(__SSE2__)
    // Only where no position wraps around: there the run inside is one run.
    const int64_t half = pixman_fixed_1 / 2, lowest = int64_t(INT32_MIN) + half;
    const auto fits = [&](int64_t start, int64_t step) {
        const int64_t last = start + step * (count - 1);
        return std::min(start, last) >= lowest && std::max(start, last) <= INT32_MAX;
    };
    if (count >= 4 && src.stride <= INT16_MAX && fits(x, ux) && fits(y, uy)) {
        const int64_t innerWidth = src.width - 1, innerHeight = src.height - 1;
        const auto inside = [&](int n) {
            const int64_t x1 = (x + int64_t(ux) * n - half) >> 16,
                          y1 = (y + int64_t(uy) * n - half) >> 16;
            return x1 >= 0 && x1 < innerWidth && y1 >= 0 && y1 < innerHeight;
        };
        int begin = 0, end = count;
        while (begin < end && !inside(begin)) ++begin;
        while (end > begin && !inside(end - 1)) --end;
        const int groups = (end - begin) / 4;
        perPixel(0, begin);
        drawInside<kOp, kMasked>(src, at(x, ux, begin), at(y, uy, begin), ux, uy, out + begin,
                                 kMasked ? mask + begin : nullptr, opacity, groups);
        perPixel(begin + 4 * groups, count);
        return;
    }
#endif
    perPixel(0, count);
}

// The part of a picture's region that is not clear, in the region's own pixels. The art of
// many pictures fills a part of their canvas (a box's front: a quarter of it), and a turned
// draw need not sample the rest: a pixel whose four samples are all clear gets nothing, as one
// whose samples lie off the picture. Found once for a picture's content and kept; pictures
// without a content id, opaque ones and small ones are taken whole.
PixelRect shownPart(const Picture& picture) {
    const PixelRect whole{0, 0, picture.region.width, picture.region.height};
    if (picture.opaque || picture.contentId == 0 || whole.width * whole.height < 64 * 64)
        return whole;
    struct Key {
        uint64_t contentId;
        PixelRect region;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& key) const {
            uint64_t h = key.contentId * 0x9e3779b97f4a7c15ull;
            for (int v : {key.region.x, key.region.y, key.region.width, key.region.height})
                h = (h ^ uint32_t(v)) * 0x100000001b3ull;
            return std::size_t(h);
        }
    };
    // Pictures whose content keeps changing (a picture drawn into) bring new ids: the list is
    // started again when it grows long.
    static std::unordered_map<Key, PixelRect, Hash> found;
    const Key key{picture.contentId, picture.region};
    if (auto it = found.find(key); it != found.end()) return it->second;
    if (found.size() >= 1024) found.clear();
    int top = whole.height, bottom = 0, left = whole.width, right = 0;
    for (int y = 0; y < whole.height; ++y) {
        const uint32_t* row = picture.image->row(picture.region.y + y) + picture.region.x;
        int first = 0;
        while (first < whole.width && row[first] >> 24 == 0) ++first;
        if (first == whole.width) continue;
        int last = whole.width;
        while (row[last - 1] >> 24 == 0) --last;
        top = std::min(top, y);
        bottom = y + 1;
        left = std::min(left, first);
        right = std::max(right, last);
    }
    const PixelRect shown =
        top < bottom ? PixelRect{left, top, right - left, bottom - top} : PixelRect{};
    found.emplace(key, shown);
    return shown;
}

template <bool kWide>
bool compositeRows(Op op, const Picture& picture, const AffineTransform& m, uint8_t opacity,
                   Surface& surface, const PixelRect& box, int offsetX, int offsetY) {
    if (picture.empty() || !surface.image || box.empty()) return false;
    if (surface.mask && opacity != 255) return false;
    // A copy through coverage would clear what the coverage keeps out: not ours to do.
    if (op == Op::Src && (surface.mask || opacity != 255)) return false;
    // The surface-to-picture mapping, made exactly as the compositor hands it to pixman.
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    if (std::fabs(det) < 1e-12) return false;
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    const double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    const int32_t t00 = pixman_double_to_fixed(ia), t01 = pixman_double_to_fixed(ic),
                  t02 = pixman_double_to_fixed(itx), t10 = pixman_double_to_fixed(ib),
                  t11 = pixman_double_to_fixed(id), t12 = pixman_double_to_fixed(ity);
    const bool axisAligned = std::fabs(m.b) < 1e-5 && std::fabs(m.c) < 1e-5;

    const Image& image = *picture.image;
    const Source src{image.row(picture.region.y) + picture.region.x, picture.region.width,
                     picture.region.height, image.stride() / 4, axisAligned};
    const AlphaMask* mask = surface.mask;
    // Turned pictures fade out at their edges: only their shown part is sampled.
    const PixelRect shown = src.pad ? PixelRect{0, 0, src.width, src.height} : shownPart(picture);
    for (int row = box.y; row < box.bottom(); ++row) {
        // The centre of the row's first pixel in the picture, as pixman_transform_point_3d
        // finds it (whole and half parts multiplied apart, the half rounded).
        const int64_t half = pixman_fixed_1 / 2;
        const int64_t atX = box.x + offsetX, atY = row + offsetY;
        const int32_t x = int32_t(int64_t(t00) * atX + int64_t(t01) * atY + t02 +
                                  ((int64_t(t00) * half + int64_t(t01) * half + 0x8000) >> 16));
        const int32_t y = int32_t(int64_t(t10) * atX + int64_t(t11) * atY + t12 +
                                  ((int64_t(t10) * half + int64_t(t11) * half + 0x8000) >> 16));
        uint32_t* out = surface.image->row(row) + box.x;
        int from = 0, to = box.width;
        if (!src.pad) {
            // Pixels whose four samples all lie outside the picture's shown part get nothing:
            // skip them (a pixel to spare on each side; those go through the checks below).
            const auto within = [&](int32_t start, int32_t step, int first, int end) {
                const double lo = double(first - 1) * 65536 + 32768,
                             hi = double(end) * 65536 + 32768;
                if (step == 0) {
                    if (start < lo || start >= hi) to = from;
                    return;
                }
                double a = (lo - start) / step, b = (hi - start) / step;
                if (step < 0) std::swap(a, b);
                from = std::max(from, int(std::max(-1.0, std::floor(a))) - 1);
                to = std::min(to, int(std::min(double(box.width), std::ceil(b))) + 2);
            };
            if (shown.empty()) to = from;
            within(x, t00, shown.x, shown.right());
            within(y, t10, shown.y, shown.bottom());
            to = std::min(to, box.width);
            from = std::max(from, 0);
            if (from >= to) {
                if (op == Op::Src) std::fill(out, out + box.width, 0u);
                continue;
            }
            if (op == Op::Src) {
                std::fill(out, out + from, 0u);
                std::fill(out + to, out + box.width, 0u);
            }
        }
        const int32_t startX = x + from * t00, startY = y + from * t10;
        const int count = to - from;
        out += from;
        const auto draw = [&]<Op kOp, bool kMasked>(const uint8_t* coverage) {
            if constexpr (kWide) {
                drawRow<kOp, kMasked>(src, startX, startY, t00, t10, out, coverage, opacity, count);
            } else {
                drawRowPerPixel<kOp, kMasked>(src, startX, startY, t00, t10, out, coverage, opacity,
                                              count);
            }
        };
        if (mask) {
            draw.template operator()<Op::Over, true>(mask->row(row - mask->area().y) +
                                                     (box.x + from - mask->area().x));
        } else if (op == Op::Src) {
            draw.template operator()<Op::Src, false>(nullptr);
        } else {
            draw.template operator()<Op::Over, false>(nullptr);
        }
    }
    return true;
}

}  // namespace

bool composite(Op op, const Picture& picture, const AffineTransform& m, uint8_t opacity,
               Surface& surface, const PixelRect& box, int offsetX, int offsetY) {
    return compositeRows<true>(op, picture, m, opacity, surface, box, offsetX, offsetY);
}

namespace detail {

bool compositePerPixel(Op op, const Picture& picture, const AffineTransform& m, uint8_t opacity,
                       Surface& surface, const PixelRect& box, int offsetX, int offsetY) {
    return compositeRows<false>(op, picture, m, opacity, surface, box, offsetX, offsetY);
}

}  // namespace detail

}  // namespace kt::turnedspan
