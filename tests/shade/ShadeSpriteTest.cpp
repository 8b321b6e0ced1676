/*
 * Checks that a picture or its stencil slides a set distance at a set speed, and that pausing,
 * resuming and finishing leave the travel exact. The fixture writes two small pictures before each
 * test, and the tests build shade sprites from those paths. A slide moves only between a resume
 * and a pause while the scene is stepped, so each test alternates these calls with stepped time,
 * then reads the position and the count of end callbacks. The expected times follow from distance
 * divided by speed.
 */
#include <gtest/gtest.h>

#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/ShadeMaskSprite.h"
#include "framework/widgets/ShadeSprite.h"
#include "tests/render/TempFolder.h"
#include "tests/support/SteppedScene.h"

namespace {

// Shade sprites over small pictures written for the test, in a scene stepped at 1/60 s.
class ShadeSpriteTest : public SteppedScene {
protected:
    void SetUp() override {
        SteppedScene::SetUp();
        // The picture and the mask differ in both width and height, so a size check can tell which
        // of the two a sprite took its content size from.
        kt::Image picture(100, 180);
        for (int i = 0; i < 100 * 180; ++i) picture.data()[i] = 0xff336699;
        kt::savePng(picture, folder.file("src.png"));
        kt::Image mask(120, 200);
        // Every mask pixel is fully opaque, so the whole stencil passes the alpha threshold.
        for (int i = 0; i < 120 * 200; ++i) mask.data()[i] = 0xffffffff;
        kt::savePng(mask, folder.file("mask.png"));
    }

    Zub::ShadeSprite* sinking(float speed = 30) {
        auto* shade =
            Zub::ShadeSprite::create(src(), mask(), {0, 0}, {0, 0}, Zub::kShadeSink, 1.0f);
        shade->setSpeed(speed);
        shade->endCallback = [this](Zub::ShadeSprite*) { ++ends; };
        scene->addChild(shade);
        return shade;
    }
    // Runs the slide for `seconds`, paused between slices of `slice` seconds as a child would.
    void runInSlices(Zub::ShadeSprite* shade, float seconds, float slice) {
        // The small margin keeps rounding in the summed slices from adding an extra one. A slice
        // that does not divide the time evenly would still run in full and overshoot.
        for (float done = 0; done + 1e-4f < seconds; done += slice) {
            shade->resumAction();
            run(slice);
            shade->pasuAction();
            run(0.5f);  // paused time must not count
        }
    }

    std::string src() const { return folder.file("src.png"); }
    std::string mask() const { return folder.file("mask.png"); }

    TempFolder folder;
    int ends = 0;
};

TEST_F(ShadeSpriteTest, SetUpFollowsTheMaskAndTheType) {
    auto* sink = Zub::ShadeSprite::create(src(), mask(), {3, 4}, {5, 6}, Zub::kShadeSink, 0.5f);
    ASSERT_NE(sink, nullptr);
    EXPECT_EQ(sink->getContentSize().width, 120);
    EXPECT_EQ(sink->getContentSize().height, 200);
    EXPECT_VEC2_NEAR(sink->getAnchorPoint(), 0.5f, 0.5f, 0);
    EXPECT_VEC2_NEAR(sink->getSrcSprite()->getAnchorPoint(), 0, 0, 0);
    EXPECT_VEC2_NEAR(sink->getSrcSprite()->getPosition(), 3, 4, 0);
    EXPECT_VEC2_NEAR(sink->getMaskSprite()->getPosition(), 5, 6, 0);
    EXPECT_EQ(sink->getClippingNode()->getStencil(), sink->getMaskSprite());
    EXPECT_FLOAT_EQ(sink->getClippingNode()->getAlphaThreshold(), 0.05f);
    // The last argument of create scales the travel: 0.5 of the 180 high picture gives 90.
    EXPECT_FLOAT_EQ(sink->getDistance(), 90);

    auto* rise = Zub::ShadeSprite::create(src(), mask(), {}, {}, Zub::kShadeRise, 1.0f);
    // Anchored at its top edge, the rising picture starts below its position and has to move up
    // into view.
    EXPECT_VEC2_NEAR(rise->getSrcSprite()->getAnchorPoint(), 0, 1, 0);

    EXPECT_EQ(Zub::ShadeSprite::create("no/such.png", mask(), {}, {}, 1, 1), nullptr);
    EXPECT_EQ(Zub::ShadeSprite::create(src(), "no/such.png", {}, {}, 1, 1), nullptr);
    EXPECT_EQ(ShadeMaskSprite::create("no/such.png", mask()), nullptr);
}

TEST_F(ShadeSpriteTest, SpeedThirtyOverOneHundredEightyTakesSixSeconds) {
    auto* shade = sinking();
    shade->setDistance(180);
    shade->resumAction();
    run(5.9f);
    EXPECT_EQ(ends, 0);
    EXPECT_FALSE(shade->isEnded());
    run(0.1f);
    // One more frame absorbs rounding in the frame steps, so the end at exactly 180 / 30 = 6 s has
    // surely been reached.
    frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(shade->getSrcSprite()->getPositionY(), -180);
}

// However the slide is cut up, it covers the same way at the same speed and ends exactly.
TEST_F(ShadeSpriteTest, PausingManyTimesKeepsTravelAndSpeed) {
    // Three seconds make 12, 6 or 2 slices. At speed 30 each half of the run covers 90, whatever
    // the slicing.
    for (float slice : {0.25f, 0.5f, 1.5f}) {
        SCOPED_TRACE(slice);
        ends = 0;
        auto* shade = sinking();
        shade->setDistance(180);
        runInSlices(shade, 3.0f, slice);
        EXPECT_NEAR(shade->getSrcSprite()->getPositionY(), -90, 0.01f);
        runInSlices(shade, 3.0f, slice);
        EXPECT_EQ(ends, 1);
        EXPECT_FLOAT_EQ(shade->getSrcSprite()->getPositionY(), -180);
        shade->removeFromParent();
    }
}

TEST_F(ShadeSpriteTest, ResumingWhileRunningOrAfterTheEndChangesNothing) {
    auto* shade = sinking();
    shade->setDistance(60);
    shade->resumAction();
    run(1.0f);
    shade->resumAction();  // no second move, no restart
    EXPECT_EQ(shade->getSrcSprite()->getNumberOfRunningActions(), 1u);
    // The 60 of travel takes 2 s in all. Had the second resume restarted the slide, it would not
    // have ended yet.
    run(1.0f);
    frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(shade->getSrcSprite()->getPositionY(), -60);

    shade->resumAction();
    run(3.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(shade->getSrcSprite()->getPositionY(), -60);

    // The reset puts the picture back and clears the end but keeps distance and speed, so another
    // 2 s brings the second callback.
    shade->resetScrSprite();  // usable again from the start
    EXPECT_FLOAT_EQ(shade->getSrcSprite()->getPositionY(), 0);
    shade->resumAction();
    run(2.0f);
    frames(1);
    EXPECT_EQ(ends, 2);
}

TEST_F(ShadeSpriteTest, RisingTypeMovesUp) {
    auto* shade = Zub::ShadeSprite::create(src(), mask(), {0, 0}, {0, 0}, Zub::kShadeRise, 1.0f);
    scene->addChild(shade);
    shade->setSpeed(90);
    // No distance is set here, so the default of the full picture height applies: 180 at speed 90
    // takes 2 s.
    shade->resumAction();
    run(2.0f);
    frames(1);
    EXPECT_FLOAT_EQ(shade->getSrcSprite()->getPositionY(), 180);
    EXPECT_TRUE(shade->isEnded());
}

// The cream: the picture stays, the stencil rises from below it by the picture's height.
TEST_F(ShadeSpriteTest, MaskSpriteRevealsFromTheBottomUp) {
    auto* cream = ShadeMaskSprite::create(src(), mask());
    ASSERT_NE(cream, nullptr);
    scene->addChild(cream);
    EXPECT_EQ(cream->getContentSize().height, 180);
    EXPECT_VEC2_NEAR(cream->getMaskSprite()->getAnchorPoint(), 0, 1, 0);
    EXPECT_VEC2_NEAR(cream->getSrcSprite()->getAnchorPoint(), 0, 0, 0);
    EXPECT_FLOAT_EQ(cream->getDistance(), 180);
    cream->setSpeed(70);
    cream->endCallback = [this](Zub::ShadeSprite*) { ++ends; };

    for (int i = 0; i < 9; ++i) {
        cream->resumAction();
        // The doubled resume must not double the speed: nine slices of 0.25 s make 2.25 s, which
        // at 70 is 157.5.
        cream->resumAction();
        run(0.25f);
        cream->pasuAction();
        run(1.0f);
    }
    EXPECT_NEAR(cream->getMaskSprite()->getPositionY(), 70 * 2.25f, 0.01f);
    EXPECT_FLOAT_EQ(cream->getSrcSprite()->getPositionY(), 0);
    cream->resumAction();
    // The whole rise takes 180 / 70, about 2.57 s. With 2.25 s used, this stops 0.05 s short to
    // show that the callback does not come early.
    run(180.0f / 70 - 2.25f - 0.05f);
    EXPECT_EQ(ends, 0);
    run(0.05f);
    frames(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(cream->getMaskSprite()->getPositionY(), 180);
    cream->resumAction();
    run(1.0f);
    EXPECT_EQ(ends, 1);
    EXPECT_FLOAT_EQ(cream->getMaskSprite()->getPositionY(), 180);
}

}  // namespace
