#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/DimRamp.h"

// The page turn shades its shadow and bend with whichever way of drawing the processor has;
// every way must give the bits of the one-pixel-at-a-time shading, or frames drawn on two
// machines (or damage-tracked and whole) part.
namespace {

namespace detail = kt::dimramp::detail;

std::vector<uint32_t> randomPixels(std::mt19937& random, int count) {
    std::vector<uint32_t> pixels(static_cast<std::size_t>(count));
    for (uint32_t& p : pixels) {
        const uint32_t kind = random() % 4;
        const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
        const auto channel = [&] { return a == 0 ? 0 : uint32_t(random() % (a + 1)); };
        p = a << 24 | channel() << 16 | channel() << 8 | channel();
    }
    return pixels;
}

struct Ramp {
    const char* name;
    int count;
    int32_t start, step;
    int top;
    bool weighted, inPlace;
};

TEST(DimRampTest, EveryWayGivesTheBitsOfTheOnePixelShading) {
    const Ramp ramps[] = {
        {"bend, weighted by the back", 283, 32768, int32_t(0.31 * 65536), 90, true, false},
        {"shadow falling off, in place", 187, 115 << 16, -int32_t(0.62 * 65536), 115, false, true},
        {"starts below zero, clamps at the top", 77, -(40 << 16), 3 << 16, 115, false, false},
        {"shorter than one step", 5, 1 << 16, 1 << 16, 90, true, true},
        {"far beyond the top", 40, 20000 << 16, 1 << 20, 90, false, false},
        {"nothing", 0, 0, 1, 90, true, false},
        {"darkest everywhere", 64, 255 << 16, 0, 255, true, false},
    };
    using Draw = void (*)(uint32_t*, const uint32_t*, int, int32_t, int32_t, int, const uint32_t*);
    struct Way {
        const char* name;
        bool available;
        Draw draw;
    };
    const Way ways[] = {{"SSE2", detail::haveSse2(), detail::withSse2},
                        {"AVX2", detail::haveAvx2(), detail::withAvx2}};
    std::mt19937 random(7);
    for (const Ramp& ramp : ramps) {
        const std::vector<uint32_t> from = randomPixels(random, ramp.count + 3);
        const std::vector<uint32_t> weights = randomPixels(random, ramp.count + 3);
        const uint32_t* w = ramp.weighted ? weights.data() + 1 : nullptr;
        std::vector<uint32_t> expected = from;
        detail::onePixelAtATime(expected.data() + 1, from.data() + 1, ramp.count, ramp.start,
                                ramp.step, ramp.top, w);
        for (const Way& way : ways) {
            if (!way.available) continue;
            SCOPED_TRACE(std::string(ramp.name) + ", " + way.name);
            std::vector<uint32_t> to = ramp.inPlace ? from : std::vector<uint32_t>(from.size(), 0);
            way.draw(to.data() + 1, ramp.inPlace ? to.data() + 1 : from.data() + 1, ramp.count,
                     ramp.start, ramp.step, ramp.top, w);
            for (int i = 1; i <= ramp.count; ++i)
                ASSERT_EQ(to[std::size_t(i)], expected[std::size_t(i)]) << "pixel " << i - 1;
            // Nothing beside the row is touched.
            EXPECT_EQ(to.front(), ramp.inPlace ? from.front() : 0u);
            EXPECT_EQ(to[std::size_t(ramp.count) + 1],
                      ramp.inPlace ? from[std::size_t(ramp.count) + 1] : 0u);
        }
    }
}

// The shading itself, on pixels worked out by hand: the colour scales, the alpha stays.
TEST(DimRampTest, DarkensTheColourAlongTheRampAndKeepsTheAlpha) {
    const uint32_t from[4] = {0xff'80'40'20u, 0xff'80'40'20u, 0x80'40'20'10u, 0xff'ff'ff'ffu};
    uint32_t to[4];
    // Strengths 0, 64, 128, then 192 clamped to 128.
    kt::dimRamp(to, from, 4, 0, 64 << 16, 128, nullptr);
    EXPECT_EQ(to[0], 0xff'80'40'20u);
    EXPECT_EQ(to[1], 0xff'60'30'18u);
    EXPECT_EQ(to[2], 0x80'20'10'08u);
    EXPECT_EQ(to[3], 0xff'7f'7f'7fu);
    // Weighted by a half-clear pixel's alpha (127 + 1 of 256): half the strength.
    const uint32_t weights[4] = {0, 0x7f000000u, 0x7f000000u, 0x7f000000u};
    kt::dimRamp(to, from, 4, 0, 64 << 16, 128, weights);
    EXPECT_EQ(to[1], 0xff'70'38'1cu);
}

}  // namespace
