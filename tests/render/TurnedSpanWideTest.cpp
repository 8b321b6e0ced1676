#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <string>

#include "engine/render/TurnedSpan.h"
#include "engine/render/TurnedSpanDetail.h"

// The span draws several pixels to a step; whatever it draws must be the very bits of the
// one-pixel-at-a-time draw it replaced, or the damage-tracked frames and the whole ones part.
namespace {

using kt::AffineTransform;
using kt::turnedspan::Op;

// Random premultiplied pixels, with plenty of clear and opaque ones among the soft.
kt::Image randomPicture(std::mt19937& random, int width, int height) {
    kt::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint32_t kind = random() % 4;
            const uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : random() % 256;
            const auto channel = [&] { return a == 0 ? 0 : uint32_t(random() % (a + 1)); };
            const uint32_t r = channel(), g = channel(), b = channel();
            image.row(y)[x] = a << 24 | r << 16 | g << 8 | b;
        }
    return image;
}

struct Turn {
    const char* name;
    float degrees, scaleX, scaleY;
    float skew;  // a nudge off the axes, in the turned terms b and c
};

// Where a difference lies, for the failure message.
std::string firstDifference(const kt::Image& a, const kt::Image& b) {
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.row(y)[x] != b.row(y)[x]) {
                char text[96];
                std::snprintf(text, sizeof text, "(%d, %d): %08x instead of %08x", x, y,
                              a.row(y)[x], b.row(y)[x]);
                return text;
            }
    return {};
}

TEST(TurnedSpanWideTest, DrawsTheVeryBitsOfThePerPixelSpan) {
    const Turn turns[] = {
        {"wobble", 7.5f, 1.6875f, 1.6875f, 0},
        {"turned shrunk", -33, 0.55f, 0.7f, 0},
        {"right angle", 90, 1.3f, 1.3f, 0},
        {"mirrored", 181, 1, -1, 0},
        {"mirrored across", 0, -1.4f, 1.1f, 0},
        {"stretched", -47, 3.1f, 2.2f, 0},
        {"axis aligned grown", 0, 2.25f, 1.5f, 0},
        {"axis aligned shrunk", 0, 0.37f, 0.61f, 0},
        {"flipped upside down", 0, 1.3f, -1.3f, 0},
        {"all but on the axes", 0, 1.2f, 1.2f, 3e-6f},  // drawn clamped, as if not turned
        {"just off the axes", 0, 1.2f, 1.2f, 2e-4f},    // drawn fading out
        {"a hair off a right angle", 90.01f, 0.9f, 1.1f, 0},
        {"tiny", 13, 0.08f, 0.11f, 0},
        {"huge", 71, 9.5f, 7.25f, 0},
    };
    std::mt19937 random(20240611);
    const kt::Image pictureImage = randomPicture(random, 41, 29);
    // A part of a larger picture, so the rows are longer than the part.
    const kt::Picture picture{&pictureImage, {2, 3, 35, 23}, 0, false};
    const int frameW = 72, frameH = 56;
    const kt::Image frame = randomPicture(random, frameW, frameH);
    kt::AlphaMask coverage({5, 4, 60, 48}, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 60; ++x) {
            const uint32_t kind = random() % 3;
            coverage.row(y)[x] = uint8_t(kind == 0 ? 0 : kind == 1 ? 255 : random() % 256);
        }
    // Runs of clear and full coverage a few pixels long, so whole steps are skipped or kept.
    for (int y = 0; y < 48; y += 3)
        for (int x = (y * 7) % 13; x < 60; x += 17)
            for (int k = 0; k < 9 && x + k < 60; ++k) coverage.row(y)[x + k] = y % 2 ? 0 : 255;

    int drawn = 0;
    for (const Turn& turn : turns) {
        const float r = turn.degrees * std::numbers::pi_v<float> / 180;
        AffineTransform m{turn.scaleX * std::cos(r),
                          turn.scaleX * std::sin(r) + turn.skew,
                          -turn.scaleY * std::sin(r) - turn.skew,
                          turn.scaleY * std::cos(r),
                          0,
                          0};
        const kt::Vec2 centre = m.apply({17.5f, 11.5f});
        m.tx = 36.37f - centre.x;
        m.ty = 27.81f - centre.y;
        for (int variant = 0; variant < 24; ++variant) {
            // Ops: a blend, a blend through coverage, a faded blend and a copy.
            const int kind = variant % 4;
            const Op op = kind == 3 ? Op::Src : Op::Over;
            const bool masked = kind == 1;
            const uint8_t opacity = kind == 2 ? uint8_t(variant == 2 ? 0 : random() % 256) : 255;
            // The whole frame, or a part of it from one pixel to nine wide, or a wide strip.
            kt::PixelRect box{0, 0, frameW, frameH};
            if (variant >= 4) {
                const int width = variant < 20 ? 1 + (variant - 4) % 9 : 20 + int(random() % 40);
                const int height = 1 + int(random() % 12);
                box = {int(random() % uint32_t(frameW - width + 1)),
                       int(random() % uint32_t(frameH - height + 1)), width, height};
            }
            if (masked) box = box.intersected(coverage.area());
            if (box.empty()) continue;
            // Now and then a part of a larger draw, sampled where that draw would sample it.
            const int offsetX = variant % 3 == 0 ? int(random() % 21) - 10 : 0;
            const int offsetY = variant % 5 == 0 ? int(random() % 21) - 10 : 0;
            SCOPED_TRACE(std::string(turn.name) + " variant " + std::to_string(variant) +
                         (op == Op::Src ? " copied"
                          : masked      ? " through coverage"
                                        : "") +
                         " opacity " + std::to_string(opacity) + " box " + std::to_string(box.x) +
                         "," + std::to_string(box.y) + " " + std::to_string(box.width) + "x" +
                         std::to_string(box.height) + " offset " + std::to_string(offsetX) + "," +
                         std::to_string(offsetY));
            kt::Image wide = frame, perPixel = frame;
            kt::Surface wideSurface = kt::Surface::of(wide),
                        perPixelSurface = kt::Surface::of(perPixel);
            if (masked) wideSurface.mask = perPixelSurface.mask = &coverage;
            const bool ours = kt::turnedspan::composite(op, picture, m, opacity, wideSurface, box,
                                                        offsetX, offsetY);
            const bool reference = kt::turnedspan::detail::compositePerPixel(
                op, picture, m, opacity, perPixelSurface, box, offsetX, offsetY);
            ASSERT_EQ(ours, reference);
            ASSERT_TRUE(ours);
            EXPECT_EQ(firstDifference(wide, perPixel), "");
            if (firstDifference(perPixel, frame) != "") ++drawn;
        }
    }
    // The table reaches the picture, not only empty space around it.
    EXPECT_GT(drawn, 150);
}

// Art filling a part of its canvas, the rest clear: a turned draw samples only the art, and
// must give the bits of a draw over the whole canvas (a picture without a content id is taken
// whole), right up to the art's soft edge, for a blend, a copy and parts of a larger draw.
TEST(TurnedSpanWideTest, ArtOnAClearCanvasDrawsAsTheWholeCanvasWould) {
    std::mt19937 random(7);
    kt::Image canvas(96, 84);
    const kt::Image art = randomPicture(random, 37, 29);
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) canvas.row(31 + y)[23 + x] = art.row(y)[x];
    // Its edge fades out, and one pixel stands apart in the clear, where a picture may have a
    // speck of its own.
    canvas.row(70)[80] = 0x40201008u;
    const struct {
        const char* name;
        kt::PixelRect region;
    } parts[] = {{"the whole canvas", {0, 0, 96, 84}}, {"a part of the canvas", {9, 20, 80, 60}}};
    const float angles[] = {7.5f, -33, 90, 181, 0.01f};
    const int frameW = 160, frameH = 150;
    const kt::Image frame = randomPicture(random, frameW, frameH);
    uint64_t id = 0x5eed0000;
    for (const auto& part : parts) {
        for (float degrees : angles) {
            const float r = degrees * std::numbers::pi_v<float> / 180, scale = 1.37f;
            AffineTransform m{scale * std::cos(r),
                              scale * std::sin(r),
                              -scale * std::sin(r),
                              scale * std::cos(r),
                              0,
                              0};
            const kt::Vec2 centre = m.apply({48, 42});
            m.tx = 80.3f - centre.x;
            m.ty = 74.6f - centre.y;
            const kt::Picture trimmed{&canvas, part.region, ++id, false};
            const kt::Picture whole{&canvas, part.region, 0, false};
            for (const Op op : {Op::Over, Op::Src}) {
                for (const kt::PixelRect box :
                     {kt::PixelRect{0, 0, frameW, frameH}, kt::PixelRect{50, 61, 47, 9}}) {
                    SCOPED_TRACE(std::string(part.name) + ", " + std::to_string(degrees) +
                                 " degrees" + (op == Op::Src ? ", copied" : "") + ", box at " +
                                 std::to_string(box.x));
                    kt::Image a = frame, b = frame;
                    kt::Surface sa = kt::Surface::of(a), sb = kt::Surface::of(b);
                    ASSERT_TRUE(kt::turnedspan::composite(op, trimmed, m, 255, sa, box, 3, -2));
                    ASSERT_TRUE(kt::turnedspan::composite(op, whole, m, 255, sb, box, 3, -2));
                    EXPECT_EQ(firstDifference(a, b), "");
                    if (box.width == frameW) {
                        EXPECT_NE(firstDifference(a, frame), "");
                    }
                }
            }
        }
    }
}

}  // namespace
