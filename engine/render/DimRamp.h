#pragma once

#include <cstdint>

// Darkening along a row of premultiplied 0xAARRGGBB pixels, the shading of a page turn's
// shadow and bend:
//
//   to[i] = from[i] with its colour scaled by (256 - a) / 256, its alpha kept, where
//   a = clamp((start + i * step) >> 16, 0, top), times ((weights[i] >> 24) + 1) / 256 (and
//   the product's fraction dropped) where `weights` is given.
//
// `to` may be `from`. Each channel is scaled in 16 bits, so every way of drawing gives the
// very same bits.
namespace kt {

void dimRamp(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
             const uint32_t* weights);

namespace dimramp::detail {

// Each way the row can be drawn, for the tests: one pixel at a time, and with the vector
// instructions where the processor has them (`haveSse2` and `haveAvx2` tell; without them,
// the same call draws the narrower way).
void onePixelAtATime(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step,
                     int top, const uint32_t* weights);
bool haveSse2();
void withSse2(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
              const uint32_t* weights);
bool haveAvx2();
void withAvx2(uint32_t* to, const uint32_t* from, int count, int32_t start, int32_t step, int top,
              const uint32_t* weights);

}  // namespace dimramp::detail

}  // namespace kt
