/*
 * Checks how a 640 x 960 design area is fitted to frames of other shapes. Each case sets the
 * director's frame size, runs the setup, then compares the results of `CMVisibleRect` with those
 * of the director, which must agree. The canvas grows beyond the design area in one direction at
 * most, and the offset centres the design area in it.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "framework/CMVisibleRect.h"

namespace {

// The scale is design units per frame pixel, the larger of the two ratios. For 1536 x 2048 these
// are 640 / 1536 = 0.417 and 960 / 2048 = 0.46875, so the canvas is 720 x 960 and the x offset
// (720 - 640) / 2 = 40.
struct FitCase {
    float frameWidth, frameHeight;
    float realWidth, realHeight;
    float offsetX, offsetY;
    float realScale;
};

class CanvasFitTest : public ::testing::TestWithParam<FitCase> {
protected:
    // The director is shared by the whole process, so the frame size must not reach the next test.
    void TearDown() override { kt::Director::getInstance()->reset(); }
};

TEST_P(CanvasFitTest, CoversTheFrameWithTheDesignAreaCentred) {
    const FitCase c = GetParam();
    auto* director = kt::Director::getInstance();
    // The setup works from the frame size, so this comes first.
    director->setFrameSize(c.frameWidth, c.frameHeight);
    CMVisibleRect::setupVisibleRect(640, 960);

    EXPECT_NEAR(CMVisibleRect::getRealDesignSize().width, c.realWidth, 1e-3);
    EXPECT_NEAR(CMVisibleRect::getRealDesignSize().height, c.realHeight, 1e-3);
    EXPECT_NEAR(CMVisibleRect::getDesignOffset().x, c.offsetX, 1e-3);
    EXPECT_NEAR(CMVisibleRect::getDesignOffset().y, c.offsetY, 1e-3);
    EXPECT_NEAR(CMVisibleRect::getRealDesignScale(), c.realScale, 1e-3);
    EXPECT_EQ(CMVisibleRect::getDesignSize(), kt::Size(640, 960));
    EXPECT_EQ(CMVisibleRect::getDesignCenter(), kt::Vec2(320, 480));
    // The engine's canvas is the real design size, and all of it is visible: no crop, no bars.
    EXPECT_NEAR(director->getWinSize().width, c.realWidth, 1e-3);
    EXPECT_NEAR(director->getWinSize().height, c.realHeight, 1e-3);
    EXPECT_NEAR(director->getVisibleSize().width, c.realWidth, 1e-3);
    EXPECT_NEAR(director->getVisibleSize().height, c.realHeight, 1e-3);
    EXPECT_NEAR(director->getVisibleOrigin().x, 0, 1e-3);
    EXPECT_NEAR(director->getVisibleOrigin().y, 0, 1e-3);
    EXPECT_NEAR(CMVisibleRect::getCenterOfScene().x, c.realWidth / 2, 1e-3);
    EXPECT_NEAR(CMVisibleRect::getCenterOfScene().y, c.realHeight / 2, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, CanvasFitTest,
    ::testing::Values(FitCase{640, 990, 640, 990, 0, 15, 1},   // tall phone
                      FitCase{960, 960, 960, 960, 160, 0, 1},  // square
                      FitCase{1080, 1920, 640, 1137.7778f, 0, 88.88889f, 640.0f / 1080},
                      FitCase{1536, 2048, 720, 960, 40, 0, 0.46875f}));  // tablet

}  // namespace
