#include <gtest/gtest.h>

#include "engine/platform/Window.h"

namespace {

TEST(WindowShapeTest, AResizedWindowKeepsAPhoneLikePortraitShape) {
    struct Case {
        kt::Size requested;
        kt::Size expected;
    };
    const Case cases[] = {
        // Allowed shapes stay as asked: 2:3, exactly 3:4, exactly 9:21.
        {{640, 960}, {640, 960}},
        {{600, 800}, {600, 800}},
        {{450, 1050}, {450, 1050}},
        // Too wide (a landscape drag, a square): the width shrinks to 3:4 of the height.
        {{1000, 500}, {375, 500}},
        {{800, 800}, {600, 800}},
        {{1921, 1080}, {810, 1080}},
        // Too narrow: the height shrinks to 21:9 of the width.
        {{300, 1000}, {300, 700}},
        {{100, 2000}, {100, 233}},
        // Fractions and nonsense: whole pixels, never below one.
        {{640.7f, 960.2f}, {640, 960}},
        {{0, 0}, {1, 1}},
        {{1, 5000}, {1, 2}},
    };
    for (const Case& c : cases) {
        const kt::Size size = kt::shapeWindowSize(c.requested);
        EXPECT_EQ(size.width, c.expected.width) << c.requested.width << "x" << c.requested.height;
        EXPECT_EQ(size.height, c.expected.height) << c.requested.width << "x" << c.requested.height;
        const float shape = size.width / size.height;
        if (c.requested.width >= 1 && c.requested.height >= 3) {
            EXPECT_LE(shape, kt::kWidestWindowShape + 1 / size.height);
            EXPECT_GE(shape, kt::kNarrowestWindowShape - 1 / size.height);
        }
    }
}

TEST(WindowShapeTest, TheWholeCanvasShowsCentredWithBarsBesideIt) {
    struct Case {
        kt::Size window, canvas;
        kt::Rect expected;
    };
    const Case cases[] = {
        // The shape of launch: all frame.
        {{640, 960}, {640, 960}, {0, 0, 640, 960}},
        {{480, 720}, {640, 960}, {0, 0, 480, 720}},
        // Full screen on a landscape monitor: the canvas at full height, bars left and right.
        {{1920, 1080}, {640, 960}, {600, 0, 720, 1080}},
        {{1280, 800}, {640, 960}, {373, 0, 533, 800}},
        // A resized window of another portrait shape: thin bars, nothing cropped.
        {{600, 800}, {640, 960}, {33, 0, 533, 800}},
        {{450, 1050}, {640, 960}, {0, 187, 450, 675}},
        // A canvas made wide at launch (a square frame) in a tall window: bars above and below.
        {{640, 960}, {960, 960}, {0, 160, 640, 640}},
        // A pixel of rounding is no bar.
        {{641, 960}, {640, 960}, {0, 0, 641, 960}},
        // Nonsense canvas: all frame.
        {{800, 600}, {0, 0}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        const kt::Rect area = kt::playArea(c.window, c.canvas);
        EXPECT_EQ(area, c.expected)
            << c.window.width << "x" << c.window.height << " canvas " << c.canvas.width << "x"
            << c.canvas.height << ": got " << area.origin.x << "," << area.origin.y << " "
            << area.size.width << "x" << area.size.height;
    }
}

}  // namespace
