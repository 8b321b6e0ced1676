/*
 * Darkens a row of pixels by a strength that changes linearly along it, with a scalar loop and two
 * vector versions that produce the same bits. dimRamp() chooses the widest version the processor
 * can run and hands it the whole row. The AVX2 version draws groups of 16 pixels and passes the
 * rest to the SSE2 version, which draws groups of 8 and leaves the last few to the scalar loop.
 * Each hand-over moves the pointers and the ramp's start forward together, so the strengths run on
 * without a seam.
 */
#include "engine/render/DimRamp.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KT_DIM_RAMP_X86 1
#endif

namespace kt {

namespace dimramp::detail {

// The reference for the vector versions. `top` has to lie in 0 to 255, as the 16-bit weight
// product of the SSE2 version has no room for more, and start + i * step has to fit in 32 bits
// along the whole row.
void onePixelAtATime(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step,
                     int top, const uint32_t* weights) {
    for (int i = 0; i < count; ++i) {
        // The ramp is 16.16 fixed point: start 0 with step 0x8000 gives strengths 0, 0, 1, 1.
        // Negative positions clamp to 0.
        uint32_t a = uint32_t(std::clamp((start + i * step) >> 16, 0, top));
        // The added 1 lets a weight alpha of 255 leave the strength whole; alpha 127 turns
        // strength 128 into 128 * 128 >> 8 = 64.
        if (weights) a = a * ((weights[i] >> 24) + 1) >> 8;
        const uint32_t p = from[i], f = 256 - a;
        // Red and blue share one multiplication: a channel times at most 256 fits in 16 bits, so
        // blue never carries into red, and the mask drops red's fraction. With a = 64, a channel
        // of 200 becomes 200 * 192 >> 8 = 150.
        const uint32_t rb = ((p & 0x00ff00ffu) * f >> 8) & 0x00ff00ffu;
        const uint32_t g = ((p & 0x0000ff00u) * f >> 8) & 0x0000ff00u;
        to[i] = (p & 0xff000000u) | rb | g;
    }
}

#if defined(__SSE2__)
// Settled at compile time: where __SSE2__ is defined, the whole build already needs these
// instructions.
bool haveSse2() {
    return true;
}

void withSse2(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
              const uint32_t* weights) {
    int i = 0;
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi32(1);
    const __m128i eight = _mm_set1_epi32(8 * step);
    const __m128i ceiling = _mm_set1_epi16(int16_t(top));
    const __m128i full = _mm_set1_epi16(256);
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);  // not the alpha lanes
    const __m128i opaque = _mm_set_epi16(256, 0, 0, 0, 256, 0, 0, 0);
    // _mm_set_epi32 takes the highest lane first, so lane 0 holds the first pixel's position.
    // ramp0 serves pixels 0 to 3 of a group and ramp1 pixels 4 to 7, which is why both advance by
    // eight steps.
    __m128i ramp0 =
        _mm_add_epi32(_mm_set1_epi32(start), _mm_set_epi32(3 * step, 2 * step, step, 0));
    __m128i ramp1 = _mm_add_epi32(ramp0, _mm_set1_epi32(4 * step));
    // 256 - a for each colour channel of a pair of pixels, 256 (no change) for their alpha.
    const auto spread = [&](__m128i pairs, bool high) {
        // Each factor arrives twice in a row as 16 bits; doubling the 32-bit pairs gives four
        // copies, one for each channel of its pixel.
        const __m128i f =
            high ? _mm_unpackhi_epi32(pairs, pairs) : _mm_unpacklo_epi32(pairs, pairs);
        return _mm_or_si128(_mm_and_si128(f, colour), opaque);
    };
    const auto shade = [&](__m128i p, __m128i fLow, __m128i fHigh) {
        // The largest product, 255 * 256 = 65280, fits in an unsigned 16-bit lane, so the low half
        // is the whole product and the shift must be the logical one. Results stay within 255, so
        // the packing never saturates.
        const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), fLow), 8);
        const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), fHigh), 8);
        return _mm_packus_epi16(lo, hi);
    };
    for (; i + 8 <= count; i += 8) {
        // Eight strengths in 16 bits (saturated first, so the clamp holds).
        __m128i a = _mm_packs_epi32(_mm_srai_epi32(ramp0, 16), _mm_srai_epi32(ramp1, 16));
        ramp0 = _mm_add_epi32(ramp0, eight);
        ramp1 = _mm_add_epi32(ramp1, eight);
        a = _mm_min_epi16(_mm_max_epi16(a, zero), ceiling);
        if (weights) {
            const auto weight = [&](int at) {
                const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + at));
                return _mm_add_epi32(_mm_srli_epi32(w, 24), one);
            };
            a = _mm_srli_epi16(_mm_mullo_epi16(a, _mm_packs_epi32(weight(i), weight(i + 4))), 8);
        }
        const __m128i f = _mm_sub_epi16(full, a);
        const __m128i low = _mm_unpacklo_epi16(f, f), high = _mm_unpackhi_epi16(f, f);
        const __m128i p0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i p1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                         shade(p0, spread(low, false), spread(low, true)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 4),
                         shade(p1, spread(high, false), spread(high, true)));
    }
    // Draws the last 0 to 7 pixels. With a count of 21 it starts at pixel 16 with the ramp at
    // start + 16 * step.
    onePixelAtATime(to + i, from + i, count - i, start + i * step, step, top,
                    weights ? weights + i : nullptr);
}
#else
bool haveSse2() {
    return false;
}

void withSse2(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
              const uint32_t* weights) {
    onePixelAtATime(to, from, count, start, step, top, weights);
}
#endif

#if defined(KT_DIM_RAMP_X86)
// Asked at run time, because withAvx2() is compiled for AVX2 whatever the rest of the build
// targets, and its instructions fault on a processor that lacks them.
bool haveAvx2() {
    return __builtin_cpu_supports("avx2");
}

// The same steps as with SSE2, on eight pixels to a register. AVX2 works within each half of a
// register, so each half holds four pixels and the strengths of those four, as SSE2 does.
#define KT_AVX2 __attribute__((target("avx2"), always_inline)) inline

namespace {

// Eight pixels' factors, 256 - a, in both halves of each 32 bits.
KT_AVX2 __m256i factors(__m256i ramp, __m256i ceiling, const uint32_t* weights) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i a = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(ramp, 16), zero), ceiling);
    if (weights) {
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
        const __m256i weight = _mm256_add_epi32(_mm256_srli_epi32(w, 24), _mm256_set1_epi32(1));
        a = _mm256_srli_epi32(_mm256_mullo_epi32(a, weight), 8);
    }
    const __m256i f = _mm256_sub_epi32(_mm256_set1_epi32(256), a);
    // A factor is at most 256, so it fits in each 16-bit half and the copy does not disturb the
    // original.
    return _mm256_or_si256(f, _mm256_slli_epi32(f, 16));
}

// Eight pixels scaled by their factors: the colour channels by f, the alpha by 256.
KT_AVX2 __m256i shade(const uint32_t* source, __m256i f) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi64x(0x0000ffffffffffffll);  // not the alpha lanes
    const __m256i opaque = _mm256_set1_epi64x(int64_t(256) << 48);
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
    // Unpacking works per 128-bit half, so fLow serves pixels 0, 1, 4 and 5, and fHigh pixels 2,
    // 3, 6 and 7. The pixel bytes below are split the same way and the final pack undoes it, which
    // keeps the pixels in order.
    const __m256i fLow =
        _mm256_or_si256(_mm256_and_si256(_mm256_unpacklo_epi32(f, f), colour), opaque);
    const __m256i fHigh =
        _mm256_or_si256(_mm256_and_si256(_mm256_unpackhi_epi32(f, f), colour), opaque);
    const __m256i lo =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), fLow), 8);
    const __m256i hi =
        _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), fHigh), 8);
    return _mm256_packus_epi16(lo, hi);
}

}  // namespace

__attribute__((target("avx2"))) void withAvx2(uint32_t* to, const uint32_t* from, int count,
                                              int32_t start, int32_t step, int top,
                                              const uint32_t* weights) {
    int i = 0;
    const __m256i ceiling = _mm256_set1_epi32(top);
    const __m256i sixteen = _mm256_set1_epi32(16 * step);
    __m256i ramp0 = _mm256_add_epi32(
        _mm256_set1_epi32(start),
        _mm256_setr_epi32(0, step, 2 * step, 3 * step, 4 * step, 5 * step, 6 * step, 7 * step));
    __m256i ramp1 = _mm256_add_epi32(ramp0, _mm256_set1_epi32(8 * step));
    for (; i + 16 <= count; i += 16) {
        // The offset is added only to a real pointer, so that null still reaches factors() as "no
        // weights".
        const __m256i f0 = factors(ramp0, ceiling, weights ? weights + i : nullptr);
        const __m256i f1 = factors(ramp1, ceiling, weights ? weights + i + 8 : nullptr);
        ramp0 = _mm256_add_epi32(ramp0, sixteen);
        ramp1 = _mm256_add_epi32(ramp1, sixteen);
        const __m256i out0 = shade(from + i, f0), out1 = shade(from + i + 8, f1);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i), out0);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + i + 8), out1);
    }
    withSse2(to + i, from + i, count - i, start + i * step, step, top,
             weights ? weights + i : nullptr);
}
#else
bool haveAvx2() {
    return false;
}

void withAvx2(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
              const uint32_t* weights) {
    withSse2(to, from, count, start, step, top, weights);
}
#endif

}  // namespace dimramp::detail

namespace {

using Ramp = void (*)(uint32_t*, const uint32_t*, int, int32_t, int32_t, int, const uint32_t*);

Ramp widest() {
    using namespace dimramp::detail;
    // Widest first: a processor with AVX2 also has SSE2, so the other order would never reach
    // withAvx2().
    if (haveAvx2()) return withAvx2;
    if (haveSse2()) return withSse2;
    return onePixelAtATime;
}

}  // namespace

void dimRamp(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
             const uint32_t* weights) {
    // The processor is asked once, on the first call; the language makes this initialization
    // happen once even when threads race to it.
    static const Ramp ramp = widest();
    ramp(to, from, count, start, step, top, weights);
}

}  // namespace kt
