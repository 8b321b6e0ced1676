#include "engine/render/TurnedSpan.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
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

template <Op kOp, bool kMasked>
void drawRow(const Source& src, int32_t x, int32_t y, int32_t ux, int32_t uy, uint32_t* out,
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

}  // namespace

bool composite(Op op, const Picture& picture, const AffineTransform& m, uint8_t opacity,
               Surface& surface, const PixelRect& box) {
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
    for (int row = box.y; row < box.bottom(); ++row) {
        // The centre of the row's first pixel in the picture, as pixman_transform_point_3d
        // finds it (whole and half parts multiplied apart, the half rounded).
        const int64_t half = pixman_fixed_1 / 2;
        const int32_t x = int32_t(int64_t(t00) * box.x + int64_t(t01) * row + t02 +
                                  ((int64_t(t00) * half + int64_t(t01) * half + 0x8000) >> 16));
        const int32_t y = int32_t(int64_t(t10) * box.x + int64_t(t11) * row + t12 +
                                  ((int64_t(t10) * half + int64_t(t11) * half + 0x8000) >> 16));
        uint32_t* out = surface.image->row(row) + box.x;
        int from = 0, to = box.width;
        if (!src.pad) {
            // Pixels whose four samples all lie outside the picture get nothing: skip them
            // (a pixel to spare on each side; those go through the checks below).
            const auto within = [&](int32_t start, int32_t step, int size) {
                const double lo = -65536.0 + 32768, hi = double(size) * 65536 + 32768;
                if (step == 0) {
                    if (start < lo || start >= hi) to = from;
                    return;
                }
                double a = (lo - start) / step, b = (hi - start) / step;
                if (step < 0) std::swap(a, b);
                from = std::max(from, int(std::max(-1.0, std::floor(a))) - 1);
                to = std::min(to, int(std::min(double(box.width), std::ceil(b))) + 2);
            };
            within(x, t00, src.width);
            within(y, t10, src.height);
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
        if (mask) {
            const uint8_t* coverage =
                mask->row(row - mask->area().y) + (box.x + from - mask->area().x);
            drawRow<Op::Over, true>(src, startX, startY, t00, t10, out, coverage, 255, count);
        } else if (op == Op::Src) {
            drawRow<Op::Src, false>(src, startX, startY, t00, t10, out, nullptr, opacity, count);
        } else {
            drawRow<Op::Over, false>(src, startX, startY, t00, t10, out, nullptr, opacity, count);
        }
    }
    return true;
}

}  // namespace kt::turnedspan
