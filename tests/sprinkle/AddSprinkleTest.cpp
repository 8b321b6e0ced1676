/*
 * Checks how a tap over a food picture becomes sprinkles that land on it. The fixture builds a
 * food with one opaque block, attaches the tool, lets it measure a top and a bottom for each pixel
 * column, and hands it a sprinkle picture. The tests then tap at points in the food's own space
 * and read the landings from the tool's children. A tap above the food aims near the column tops,
 * one inside it between the bottoms and the finger. Measuring has to come before tapping, since an
 * unmeasured tool drops nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "game/decoration/AddSprinkle.h"
#include "game/decoration/PicHelp.h"
#include "tests/support/OneSceneTest.h"

namespace {

constexpr int kFoodWidth = 340;
constexpr int kFoodHeight = 400;
// A name in the frame cache, not a file on disk; SetUp registers the picture behind it.
const char* const kSprinkleFrame = "test/sprinkle.png";

// A food picture with one opaque block: columns [left, right], heights [bottom, top] counted
// up from the picture's bottom edge. A left above right gives a fully transparent picture.
kt::Texture* foodTexture(int left, int right, int bottom, int top) {
    kt::Image image(kFoodWidth, kFoodHeight);
    // Image rows count from the top, so height y goes to row 399 - y: a block from 50 to 350 has
    // its lowest pixels in row 349. The row at top itself is left out, which makes the measured
    // top equal the value passed in.
    for (int x = left; x <= right; ++x)
        for (int y = bottom; y < top; ++y)
            image.setPixel(x, kFoodHeight - 1 - y, {240, 120, 160, 255});
    return kt::Texture::create(std::move(image));
}

class SprinkleTest : public HarnessTestScene {
protected:
    SprinkleTest() {
        delegate.designFrame = true;
        delegate.seed = 7;
    }

    void SetUp() override {
        HarnessTestScene::SetUp();
        if (HasFatalFailure()) return;
        kt::Image dot(8, 8);
        dot.fill({255, 255, 255, 255});
        kt::RefPtr<kt::Texture> dotTexture(kt::Texture::create(std::move(dot)));
        kt::SpriteFrameCache::getInstance()->addSpriteFrame(
            kt::SpriteFrame::createWithTexture(dotTexture.get()), kSprinkleFrame);
    }
    void TearDown() override {
        // The frame cache is shared between tests, so the frame is taken out again, and before the
        // base closes down.
        kt::SpriteFrameCache::getInstance()->removeSpriteFrameByName(kSprinkleFrame);
        HarnessTestScene::TearDown();
    }

    // The food, centred at (320, 400) (its lower-left corner is at (150, 200) on screen), with
    // the tool measured over it and given one sprinkle picture.
    AddSprinkle* addFood(int left, int right, int bottom, int top) {
        kt::RefPtr<kt::Texture> texture(foodTexture(left, right, bottom, top));
        food = kt::Sprite::createWithTexture(texture.get());
        food->setPosition(320, 400);
        scene->addChild(food);
        tool = AddSprinkle::create();
        food->addChild(tool);
        // Only the size is passed, so the tool must already hang under the food whose picture it
        // measures.
        tool->caculatePos(food->getContentSize());
        tool->setSprinklePath({kSprinkleFrame});
        tool->setEnable(true);
        harness().stepFrame();
        return tool;
    }

    // A tap at a point of the food's own space; the sprinkles get time to land.
    void tapFood(kt::Vec2 point) {
        harness().tap(food->convertToWorldSpace(point));
        harness().step(1.5);
    }

    std::vector<kt::Vec2> sprinkles() const {
        std::vector<kt::Vec2> points;
        for (kt::Node* child : tool->getChildren()) points.push_back(child->getPosition());
        return points;
    }

    kt::Sprite* food = nullptr;
    AddSprinkle* tool = nullptr;
};

TEST_F(SprinkleTest, TheFoodIsMeasuredIntoColumnTopsAndBottoms) {
    addFood(40, 300, 50, 350);
    const auto& tops = tool->getColumnTops();
    const auto& bottoms = tool->getColumnBottoms();
    ASSERT_EQ(tops.size(), static_cast<std::size_t>(kFoodWidth));
    ASSERT_EQ(bottoms.size(), static_cast<std::size_t>(kFoodWidth));
    EXPECT_EQ(tops[39], 0);
    EXPECT_EQ(bottoms[39], 0);
    EXPECT_EQ(tops[40], 350);
    EXPECT_EQ(bottoms[40], 51);  // the last opaque row, counted from its top edge
    EXPECT_EQ(tops[300], 350);
    EXPECT_EQ(tops[301], 0);
    // Measuring leaves the food where it was.
    EXPECT_EQ(food->getPosition(), kt::Vec2(320, 400));
    EXPECT_EQ(food->getAnchorPoint(), kt::Vec2(0.5f, 0.5f));
}

TEST_F(SprinkleTest, FaintPixelsDoNotCountAsFood) {
    kt::Image image(4, 10);
    image.setPixel(1, 2, {0, 0, 0, 150});  // not above the threshold
    image.setPixel(2, 2, {0, 0, 0, 151});
    image.setPixel(2, 7, {0, 0, 0, 255});
    kt::RefPtr<kt::Texture> texture(kt::Texture::create(std::move(image)));
    kt::RefPtr<kt::RenderTexture> target(kt::RenderTexture::create(4, 10));
    kt::Sprite* sprite = kt::Sprite::createWithTexture(texture.get());
    sprite->setAnchorPoint({0, 0});
    target->render(sprite);
    // Starts with stale values of the wrong length to show that the lists are replaced, not added
    // to.
    std::vector<int> tops{9, 9}, bottoms;
    PicHelp::caluteImage(target.get(), tops, bottoms);
    // Heights are those of a pixel's top edge: in a picture 10 high, row 2 gives 10 - 2 = 8 and
    // row 7 gives 10 - 7 = 3. Alpha 150 leaves column 1 empty.
    EXPECT_EQ(tops, (std::vector<int>{0, 0, 8, 0}));
    EXPECT_EQ(bottoms, (std::vector<int>{0, 0, 3, 0}));
}

TEST_F(SprinkleTest, ATapHighAboveLandsInTheTopOfTheFoodWithinTheColumns) {
    addFood(40, 300, 50, 350);
    for (int i = 0; i < 12; ++i) tapFood({170, 700});
    const auto points = sprinkles();
    ASSERT_GE(points.size(), 40u);
    for (const kt::Vec2& p : points) {
        // The reach starts 10 in from the left edge at 40 and spans 300 - 50 - 11 = 239 columns,
        // so x runs from 50 to 288.
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 288);
        EXPECT_LE(p.y, 350);
        EXPECT_GE(p.y, 350 - 119);
    }
    const auto [low, high] = std::minmax_element(points.begin(), points.end(),
                                                 [](kt::Vec2 a, kt::Vec2 b) { return a.x < b.x; });
    EXPECT_LT(low->x, 90);  // the whole width is used, not one spot
    EXPECT_GT(high->x, 250);
}

TEST_F(SprinkleTest, ATapInTheMiddleLandsBetweenTheBottomAndTheFinger) {
    addFood(40, 300, 50, 350);
    // The finger is inside the food, so the tops no longer set the limit: landings run from the
    // bottom at 50 up to the finger at 120.
    for (int i = 0; i < 6; ++i) tapFood({170, 120});  // 70 above the bottom
    const auto points = sprinkles();
    ASSERT_FALSE(points.empty());
    for (const kt::Vec2& p : points) {
        EXPECT_GE(p.y, 50);
        EXPECT_LE(p.y, 120);
    }
}

TEST_F(SprinkleTest, LowerSprinklesAreDrawnFirstAndFallInWaves) {
    addFood(40, 300, 50, 350);
    // Calling tapFood would let 1.5 s pass and miss the first wave, so the tap is sent directly.
    harness().tap(food->convertToWorldSpace({170, 700}));
    const auto& children = tool->getChildren();
    ASSERT_GE(children.size(), 5u);
    // Four fall at once; the rest wait 0.15 s.
    int shown = 0;
    for (kt::Node* child : children) shown += child->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 4);
    harness().step(1.0);
    // Children are drawn in order, so rising heights let a higher sprinkle cover a lower one.
    // Equal heights do not occur, as the next test shows.
    for (std::size_t i = 1; i < children.size(); ++i)
        EXPECT_LT(children[i - 1]->getPositionY(), children[i]->getPositionY());
    for (kt::Node* child : children) EXPECT_TRUE(child->isVisible());
}

TEST_F(SprinkleTest, SprinklesWithTheSameLandingKeepOnlyTheFirst) {
    // One row of food: every column's top is its bottom, so all six aim at the same height.
    addFood(40, 300, 200, 201);
    // The same seed is used twice: first to read off the four numbers the first sprinkle will
    // draw, then to let the tool draw them again. This depends on the order picture, rotation,
    // scale, x and on nothing else drawing in between.
    std::srand(99);
    const int path = std::rand(), rotation = std::rand(), scale = std::rand(), x = std::rand();
    (void)path;
    std::srand(99);
    tapFood({170, 700});
    ASSERT_EQ(tool->getChildren().size(), 1u);
    kt::Node* kept = tool->getChildren()[0];
    EXPECT_EQ(kept->getPositionX(), static_cast<float>(50 + x % (300 - 50 - 11)));
    EXPECT_EQ(kept->getRotation(), static_cast<float>(rotation % 360));
    EXPECT_FLOAT_EQ(kept->getScaleX(), 0.6f + 0.1f * static_cast<float>(scale % 4));
    EXPECT_EQ(kept->getPositionY(), 201.0f);  // the row's top edge
}

TEST_F(SprinkleTest, AFullyTransparentFoodGetsSprinklesAtTheBottomEdge) {
    // Left above right paints nothing. With each column at height 0 the landings are equal, so one
    // sprinkle is left, at y = 0.
    addFood(1, 0, 0, 0);
    for (int value : tool->getColumnTops()) ASSERT_EQ(value, 0);
    tapFood({170, 300});
    ASSERT_EQ(tool->getChildren().size(), 1u);
    EXPECT_EQ(tool->getChildren()[0]->getPositionY(), 0.0f);
}

// Too narrow a food leaves no column to aim at; one column more gives exactly one.
TEST_F(SprinkleTest, ANarrowFoodGetsNoSprinklesAndSafely) {
    struct Case {
        int left, right;
        std::size_t most;
    };
    // The number of columns to aim at is right - (left + 10) - 11, which is -1 for 120, 0 for 121
    // and 1 for 122, where x can only be 110. A remainder by zero must therefore not be reached.
    for (const Case& c : {Case{100, 120, 0}, Case{100, 121, 0}, Case{100, 122, 6}}) {
        addFood(c.left, c.right, 50, 350);
        tapFood({110, 700});
        EXPECT_LE(tool->getChildren().size(), c.most) << c.right - c.left + 1 << " columns";
        for (kt::Node* child : tool->getChildren()) EXPECT_EQ(child->getPositionX(), 110.0f);
        if (c.most) {
            EXPECT_GE(tool->getChildren().size(), 1u);
        }
        food->removeFromParent();
    }
}

TEST_F(SprinkleTest, TapsAreRefusedWithoutPicturesOutsideTheFoodOrWhenDisabled) {
    addFood(40, 300, 50, 350);
    int calls = 0;
    tool->onSprinkle = [&calls](kt::Touch*) { ++calls; };
    tapFood({-20, 700});  // left of the food area
    tapFood({170, -20});  // below it
    tool->setEnable(false);
    tapFood({170, 700});
    tool->setEnable(true);
    tool->setSprinklePath({});
    tapFood({170, 700});
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(tool->getChildren().empty());

    tool->setSprinklePath({kSprinkleFrame});
    tapFood({170, 700});
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(tool->getChildren().empty());
}

TEST_F(SprinkleTest, AnUnmeasuredToolDropsNothing) {
    // Built by hand instead of through addFood, because that would call caculatePos and fill the
    // column lists.
    food = kt::Sprite::createWithTexture(foodTexture(40, 300, 50, 350));
    food->setPosition(320, 400);
    scene->addChild(food);
    tool = AddSprinkle::create();
    food->addChild(tool);
    tool->setSprinklePath({kSprinkleFrame});
    harness().stepFrame();
    tapFood({170, 700});
    EXPECT_TRUE(tool->getChildren().empty());
}

}  // namespace
