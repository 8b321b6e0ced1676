// Bites and the eaten fraction, on small pictures written for the test: a 200 x 100 food
// picture and a 40 x 40 square bite, both fully opaque, so counts are exact pixel areas.
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/CheckEatPercent.h"
#include "framework/widgets/EatSprite.h"
#include "tests/render/TempFolder.h"
#include "tests/support/SteppedScene.h"

namespace {

constexpr int kFoodWidth = 200;
constexpr int kFoodHeight = 100;
constexpr int kBite = 40;
const kt::Vec2 kFoodCentre{300, 400};

class EatSpriteTest : public SteppedScene {
protected:
    void SetUp() override {
        SteppedScene::SetUp();
        audio = &kt::AudioEngine::getInstance().useSilentBackend();
        kt::Image food(kFoodWidth, kFoodHeight);
        food.fill({230, 180, 60, 255});
        kt::savePng(food, folder.file("food.png"));
        kt::Image bite(kBite, kBite);
        bite.fill({255, 255, 255, 255});
        kt::savePng(bite, folder.file("bite.png"));

        eat = EatSprite::create();
        eat->eatPath = folder.file("bite.png");
        eat->eatSound = "sound/eat 2.mp3";
        eat->bitingPath = folder.file("no-crumbs.plist");
        eat->setCheckEnable(false);
        food_ = kt::Sprite::create(folder.file("food.png"));
        food_->setPosition(kFoodCentre);
        eat->addSprite(food_);
        scene->addChild(eat);
        frames(1);
    }

    void tap(kt::Vec2 at) {
        auto* input = director->getEventDispatcher();
        input->handleTouchesBegin({{1, at}});
        frames(1);
        input->handleTouchesEnd({{1, at}});
        frames(1);
    }
    // Visible pixels of the food as the checker sees them.
    uint64_t visible() {
        kt::RefPtr<kt::RenderTexture> picture(kt::RenderTexture::create(640, 960));
        picture->render(eat);
        return EatSprite::calcute(picture->newImage());
    }
    int biteSounds() const {
        int count = 0;
        for (const auto& request : audio->getRequests())
            if (request.kind == kt::AudioRequestKind::PlayEffect &&
                request.path == "sound/eat 2.mp3")
                ++count;
        return count;
    }
    // A checker on the food, checking every second, with its reports kept.
    CheckEatPercent* addChecker() {
        auto* checker = new CheckEatPercent();
        checker->init();
        checker->autorelease();
        checker->setCheckPercent(1.0f);
        checker->setRenderSize({640, 960});
        checker->addCheckNode(eat);
        checker->onPercent = [this](float fraction) { reports.push_back(fraction); };
        scene->addComponent(checker);
        return checker;
    }

    TempFolder folder;
    kt::SilentAudioBackend* audio = nullptr;
    EatSprite* eat = nullptr;
    kt::Sprite* food_ = nullptr;
    std::vector<float> reports;
};

TEST_F(EatSpriteTest, ATapOutsideEveryFoodPictureTakesNoBiteAndMakesNoSound) {
    const uint64_t before = visible();
    ASSERT_EQ(before, uint64_t(kFoodWidth * kFoodHeight));
    for (kt::Vec2 outside : {kt::Vec2{100, 100}, kFoodCentre + kt::Vec2{kFoodWidth / 2 + 3, 0},
                             kFoodCentre + kt::Vec2{0, kFoodHeight / 2 + 3}})
        tap(outside);
    EXPECT_EQ(eat->getMaksLayer()->getChildrenCount(), 0u);
    EXPECT_EQ(biteSounds(), 0);
    EXPECT_EQ(visible(), before);

    tap(kFoodCentre);
    EXPECT_EQ(eat->getMaksLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(eat->getDownMaskLayer()->getChildrenCount(), 1u);
    EXPECT_EQ(biteSounds(), 1);
    EXPECT_EQ(visible(), before - kBite * kBite);
}

TEST_F(EatSpriteTest, ABiteAtTheEdgeRemovesOnlyWhatItCoversAndTheSameSpotEmptiesOnce) {
    const uint64_t whole = visible();
    // Centred on the left edge: half the bite lies outside the food.
    const kt::Vec2 edge = kFoodCentre - kt::Vec2{kFoodWidth / 2.0f - 1, 0};
    tap(edge);
    const uint64_t afterOne = visible();
    EXPECT_NEAR(double(whole - afterOne), (kBite / 2 + 1) * kBite, kBite);
    tap(edge);
    tap(edge);
    EXPECT_EQ(visible(), afterOne);
}

TEST_F(EatSpriteTest, TheDarkerCopyShowsARimAroundASmallerHole) {
    eat->CloneSprite();
    ASSERT_EQ(eat->getLowerClip()->getChildrenCount(), 1u);
    const uint64_t whole = visible();
    tap(kFoodCentre);
    // Only the inner hole (0.85 of the bite) goes; the rim is the darker copy.
    const double hole = (kBite * 0.85) * (kBite * 0.85);
    EXPECT_NEAR(double(whole - visible()), hole, 2 * kBite);

    kt::RefPtr<kt::RenderTexture> picture(kt::RenderTexture::create(640, 960));
    picture->render(eat);
    const kt::Image image = picture->newImage();
    // Rows from the top: the food centre is at y = 960 - 400.
    const kt::Color4B rim = image.getPixel(int(kFoodCentre.x) - kBite / 2 + 1, 960 - 400);
    EXPECT_EQ(rim.r, uint8_t(230 * 0.8f));
    EXPECT_EQ(rim.g, uint8_t(180 * 0.8f));
    const kt::Color4B outside = image.getPixel(int(kFoodCentre.x) - kBite, 960 - 400);
    EXPECT_EQ(outside.r, 230);
    EXPECT_EQ(image.getPixel(int(kFoodCentre.x), 960 - 400).a, 0);
}

TEST_F(EatSpriteTest, WithoutABiteAfterTheBaselineEveryReportIsZero) {
    // A bite before the baseline counts as part of the food.
    tap(kFoodCentre);
    CheckEatPercent* checker = addChecker();
    run(4.05f);
    EXPECT_EQ(checker->getInitialCount(), 1 + uint64_t(kFoodWidth * kFoodHeight - kBite * kBite));
    ASSERT_EQ(reports.size(), 3u);
    for (float fraction : reports) EXPECT_EQ(fraction, 0.0f);
}

TEST_F(EatSpriteTest, DisablingStopsReportsAndEnablingKeepsTheOldBaseline) {
    CheckEatPercent* checker = addChecker();
    run(1.05f);  // the baseline
    EXPECT_TRUE(reports.empty());
    checker->setEnabled(false);
    tap(kFoodCentre);
    run(3);
    EXPECT_TRUE(reports.empty());

    checker->setEnabled(true);
    run(1.05f);
    ASSERT_EQ(reports.size(), 1u);
    const double initial = 1 + kFoodWidth * kFoodHeight;
    EXPECT_NEAR(reports[0], (kBite * kBite) / initial, 1e-6);

    // After reset() the next check is a new baseline.
    checker->reset();
    run(1.0f);
    EXPECT_EQ(reports.size(), 1u);
    run(1.0f);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], 0.0f);
}

TEST_F(EatSpriteTest, ItsOwnCheckTakesABaselineThenReportsWhatWasEaten) {
    std::vector<float> own;
    eat->onCheck = [&](float fraction) { own.push_back(fraction); };
    eat->setCheckEnable(true);
    eat->reset();
    run(2.05f);
    EXPECT_EQ(eat->getInitialCount(), uint64_t(kFoodWidth * kFoodHeight));
    EXPECT_TRUE(own.empty());
    tap(kFoodCentre);
    run(2.0f);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_NEAR(own[0], float(kBite * kBite) / (kFoodWidth * kFoodHeight), 1e-6);
    EXPECT_NEAR(eat->getEatPercentage(), own[0], 1e-6);

    // Switched off, no bite is taken and no check runs.
    eat->setEnable(false);
    tap(kFoodCentre + kt::Vec2{60, 0});
    run(2.0f);
    EXPECT_EQ(own.size(), 1u);
    EXPECT_EQ(eat->getMaksLayer()->getChildrenCount(), 1u);
}

TEST_F(EatSpriteTest, EatingItselfTakesSixBitesOverTwoAndAHalfSeconds) {
    const uint64_t whole = visible();
    eat->autoEatSelf();
    EXPECT_EQ(eat->getMaksLayer()->getChildrenCount(), 1u);
    run(2.6f);
    EXPECT_EQ(eat->getMaksLayer()->getChildrenCount(), 6u);
    EXPECT_EQ(eat->getDownMaskLayer()->getChildrenCount(), 6u);
    EXPECT_LE(visible(), whole / 4);
}

}  // namespace

namespace {

// The scheduler remembers paused targets that have gone away; a checker made at such an
// address must still check (seen in optimised builds, where freed memory is soon reused).
TEST_F(EatSpriteTest, ACheckerChecksWhereAPausedTargetOnceWas) {
    auto* checker = new CheckEatPercent();
    checker->init();
    checker->autorelease();
    director->getScheduler()->pauseTarget(checker);
    checker->setCheckPercent(1.0f);
    checker->setRenderSize({640, 960});
    checker->addCheckNode(eat);
    checker->onPercent = [this](float fraction) { reports.push_back(fraction); };
    scene->addComponent(checker);
    run(2.05f);
    EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
