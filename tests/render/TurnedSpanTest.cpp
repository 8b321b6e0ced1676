/*
 * Draws one picture twice onto equal backgrounds, once through kt::turnedspan::composite and once
 * through pixman, and compares every channel of every pixel. Picture and background come from
 * plain arithmetic, so each run sees the same pixels. The table of cases mixes scaling, flipping
 * and turning with opacity, coverage and copying. A second test checks that composite returns
 * false and leaves the frame untouched when it is given a flattened transform or a copy through a
 * mask.
 */
#include <gtest/gtest.h>
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

#include "engine/render/TurnedSpan.h"

// Our own bilinear span must draw what pixman draws for the same picture and transform: the
// reference here is pixman itself, set up as the compositor sets it up.
namespace {

using kt::AffineTransform;

// Premultiplied pixels with every kind of alpha: opaque, clear, and soft edges.
kt::Image testPicture(int width, int height) {
    kt::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Pixel (0, 0) is clear, (2, 3) is opaque because 2 + 3 divides by 5, and (10, 3) gets
            // alpha 10 * 3 = 30.
            const int a = (x * 37 + y * 11) % 7 == 0 ? 0 : (x + y) % 5 == 0 ? 255 : (x * y) % 256;
            // Scaling by alpha keeps each channel at or below it, as premultiplied pixels require:
            // at (10, 3) red is 90 * 30 / 255 = 10.
            const auto channel = [a](int v) { return uint32_t(v % 256 * a / 255); };
            image.row(y)[x] = uint32_t(a) << 24 | channel(x * 9) << 16 | channel(y * 7) << 8 |
                              channel(x * y + 40);
        }
    return image;
}

kt::Image background(int width, int height) {
    kt::Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.row(y)[x] = 0xff000000u | uint32_t(x * 3 % 256) << 16 |
                              uint32_t(y * 5 % 256) << 8 | uint32_t((x + y) % 256);
    return image;
}

// What the compositor hands pixman for a transformed picture drawn directly.
void drawWithPixman(kt::Image& frame, const kt::Picture& picture, const AffineTransform& m,
                    uint8_t opacity, const kt::AlphaMask* clip, bool copy,
                    const kt::PixelRect& box) {
    const kt::Image& image = *picture.image;
    // The source is a window into the whole image: it starts at the region's first pixel but keeps
    // the full stride, so the filter cannot pick up pixels outside the region. No pixels are
    // copied, so the picture must outlive src.
    pixman_image_t* src = pixman_image_create_bits(
        PIXMAN_a8r8g8b8, picture.region.width, picture.region.height,
        const_cast<uint32_t*>(image.row(picture.region.y)) + picture.region.x, image.stride());
    // pixman maps frame positions back to source positions, so it needs the inverse of m. With
    // scale 2 and tx 10, ia is 0.5 and the offset is -5: frame x 30 reads source x 10. A
    // determinant of 0 has no inverse, so callers must not pass one.
    const double det = double(m.a) * m.d - double(m.b) * m.c;
    const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    pixman_transform_t t;
    t.matrix[0][0] = pixman_double_to_fixed(ia);
    t.matrix[0][1] = pixman_double_to_fixed(ic);
    t.matrix[0][2] = pixman_double_to_fixed(-(ia * m.tx + ic * m.ty));
    t.matrix[1][0] = pixman_double_to_fixed(ib);
    t.matrix[1][1] = pixman_double_to_fixed(id);
    t.matrix[1][2] = pixman_double_to_fixed(-(ib * m.tx + id * m.ty));
    t.matrix[2][0] = 0;
    t.matrix[2][1] = 0;
    t.matrix[2][2] = pixman_fixed_1;
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // An upright picture repeats its edge pixels, which keeps its border solid; a turned one
    // blends into transparency there. A right angle counts as turned, since b and c are then far
    // from 0.
    const bool axisAligned = std::fabs(m.b) < 1e-5f && std::fabs(m.c) < 1e-5f;
    pixman_image_set_repeat(src, axisAligned ? PIXMAN_REPEAT_PAD : PIXMAN_REPEAT_NONE);
    pixman_image_t* mask = nullptr;
    int maskX = 0, maskY = 0;
    // Coverage takes the only mask slot, so opacity is ignored with a clip. The clipped cases
    // below all use opacity 255.
    if (clip) {
        mask = clip->pixmanImage();
        // The clip keeps its own reference; this extra one lets the unref at the end serve both
        // kinds of mask.
        pixman_image_ref(mask);
        // Mask positions count from the corner of the clip's area: a box starting at x 50 over an
        // area starting at 40 reads from column 10.
        maskX = box.x - clip->area().x;
        maskY = box.y - clip->area().y;
    } else if (opacity < 255) {
        // Widens 8 bits to 16 so that full stays full: 255 * 257 = 65535.
        const uint16_t o = uint16_t(opacity * 257);
        const pixman_color_t c{o, o, o, o};
        mask = pixman_image_create_solid_fill(&c);
    }
    pixman_image_composite32(copy ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, src, mask, frame.pixmanImage(),
                             box.x, box.y, maskX, maskY, box.x, box.y, box.width, box.height);
    if (mask) pixman_image_unref(mask);
    pixman_image_unref(src);
}

// Takes its size from a, so b must be at least as large. Alpha is compared like the colours.
int largestDifference(const kt::Image& a, const kt::Image& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const uint32_t p = a.row(y)[x], q = b.row(y)[x];
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int(p >> shift & 255) - int(q >> shift & 255)));
        }
    return worst;
}

TEST(TurnedSpanTest, DrawsWhatPixmanDrawsWithinOneLevel) {
    struct Case {
        float degrees, scaleX, scaleY;
        uint8_t opacity;
        bool clipped;  // through a soft coverage mask over part of the frame
        bool copy;     // replace instead of blend (only for pictures that are not turned)
    };
    const Case cases[] = {
        {0, 1.6875f, 1.6875f, 255, false, false},  // the design size on a 1080 x 1920 frame
        {0, 0.61f, 0.61f, 255, true, false},       // the photo shrunk into its frame
        {0, 1.3f, -1.3f, 200, false, false},       // flipped upside down, half faded
        {0, 2.0f, 2.0f, 255, false, true},         // an opaque copy
        {7.5f, 1, 1, 255, false, false},           // a wobble
        {-12, 1.6875f, 1.6875f, 255, true, false},
        {33, 0.5f, 0.5f, 128, false, false},
        {90, 1.2f, 1.2f, 255, false, false},  // a right angle
        {181, 1, -1, 255, true, false},       // mirrored and turned
        {-47, 3.1f, 2.2f, 17, false, false},  // stretched
    };
    const kt::Image pictureImage = testPicture(97, 61);
    // The region leaves a margin on all four sides of the 97 x 61 image, so reading past its edge
    // would bring in real pixels and show up as a difference.
    const kt::Picture picture{&pictureImage, {3, 2, 90, 57}, 0, false};
    for (const Case& c : cases) {
        SCOPED_TRACE("angle " + std::to_string(c.degrees) + " scale " + std::to_string(c.scaleX) +
                     "x" + std::to_string(c.scaleY) + " opacity " + std::to_string(c.opacity) +
                     (c.clipped ? " clipped" : "") + (c.copy ? " copied" : ""));
        const float r = c.degrees * std::numbers::pi_v<float> / 180;
        AffineTransform m{c.scaleX * std::cos(r),
                          c.scaleX * std::sin(r),
                          -c.scaleY * std::sin(r),
                          c.scaleY * std::cos(r),
                          0,
                          0};
        // Centred in the frame, off whole pixels.
        const kt::Vec2 centre = m.apply({45, 28.5f});
        // The picture's middle was mapped with no offset, so the difference is the offset needed.
        // At scale 2 without a turn it lands on (90, 57), which gives tx 60.37 and ty 63.71.
        m.tx = 150.37f - centre.x;
        m.ty = 120.71f - centre.y;
        kt::AlphaMask clip({40, 30, 200, 170}, 0);
        // Coverage climbs from 0 at the top left corner and reaches 255 where x + y is 128.
        for (int y = 0; y < 170; ++y)
            for (int x = 0; x < 200; ++x) clip.row(y)[x] = uint8_t(std::min(255, (x + y) * 2));
        // The clip's area lies wholly inside the 300 x 240 frame, so intersecting with it also
        // keeps the box within the frame.
        const kt::PixelRect box =
            kt::compositor::transformedBounds(picture.region, m)
                .intersected(c.clipped ? clip.area() : kt::PixelRect{0, 0, 300, 240});
        // With an empty box neither side would draw, and the comparison would hold for nothing.
        ASSERT_FALSE(box.empty());

        kt::Image expected = background(300, 240), shown = background(300, 240);
        drawWithPixman(expected, picture, m, c.opacity, c.clipped ? &clip : nullptr, c.copy, box);
        kt::Surface surface = kt::Surface::of(shown);
        if (c.clipped) surface.mask = &clip;
        ASSERT_TRUE(
            kt::turnedspan::composite(c.copy ? kt::turnedspan::Op::Src : kt::turnedspan::Op::Over,
                                      picture, m, c.opacity, surface, box));
        EXPECT_LE(largestDifference(shown, expected), 1);
        // Something was drawn at all.
        EXPECT_GT(largestDifference(shown, background(300, 240)), 8);
    }
}

TEST(TurnedSpanTest, LeavesWhatItCannotDrawToPixman) {
    const kt::Image pictureImage = testPicture(20, 20);
    const kt::Picture picture{&pictureImage, {0, 0, 20, 20}, 0, false};
    kt::Image frame = background(40, 40);
    kt::Surface surface = kt::Surface::of(frame);
    // Kept to show at the end that neither refused call wrote a pixel.
    const kt::Image before = frame;
    // A transform that flattens the picture to a line.
    EXPECT_FALSE(kt::turnedspan::composite(kt::turnedspan::Op::Over, picture, {1, 1, 1, 1, 5, 5},
                                           255, surface, {0, 0, 40, 40}));
    // A copy through coverage or opacity would clear what should stay.
    kt::AlphaMask clip({0, 0, 40, 40}, 128);
    surface.mask = &clip;
    // This transform can be inverted and the opacity is full, so the mask together with Src is
    // what has to cause the refusal.
    EXPECT_FALSE(kt::turnedspan::composite(kt::turnedspan::Op::Src, picture, {2, 0, 0, 2, 1, 1},
                                           255, surface, {0, 0, 40, 40}));
    EXPECT_EQ(largestDifference(frame, before), 0);
}

}  // namespace
