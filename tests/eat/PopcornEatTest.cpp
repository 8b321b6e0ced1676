// The popcorn eating step: the box, the bites, the drink, the end buttons and the ways on.
#include "PopcornEatFixture.h"
#include "engine/audio/AudioRequest.h"
#include "engine/render/ClippingNode.h"
#include "engine/ui/Widget.h"
#include "framework/widgets/AblumLayer.h"
#include "game/ChooseLayer.h"
#include "tests/support/SteppedScene.h"

namespace {

// Plays the eating step in the launched app and checks when the round may end and where each
// button leads. Apart from the full playthrough, the tests wait for the box first, then bite and
// drink through the driver or call report(), which hands a fraction straight to the checker's
// callback without counting pixels. The end buttons need the popcorn eaten and, if there is a
// drink, the cup emptied as well. The fixture chosen for a test decides whether a snapshot and a
// drink exist.
TEST_F(PopcornEatTest, WithoutADrinkTheBoxStandsToTheRightAndTheEndComesOnceMostIsEaten) {
    PopcornEatDriver eat = driver();
    ASSERT_TRUE(eat.waitForBox());
    const kt::Vec2 place = screen->getBoxTarget();
    EXPECT_FLOAT_EQ(node("boxDown")->getPositionX(), place.x);
    // Without a drink the box is moved 90 points right, to 384; with one it stays at 294, as the
    // drink test below checks.
    EXPECT_FLOAT_EQ(place.x - 90, 294);  // the scene puts the box at x 294
    EXPECT_FALSE(ScreenDriver::isShown(node("drink_cup")));
    EXPECT_VEC2_NEAR(node("box_shadow")->getPosition(), place.x, place.y, 0.01f);

    // The snapshot is the food, with its darker copy beneath, bitten with the game's bite.
    EatSprite* popcorn = eat.popcorn();
    ASSERT_NE(popcorn, nullptr);
    ASSERT_EQ(popcorn->getSprites().size(), 1u);
    EXPECT_EQ(popcorn->eatPath, PopcornEatLayer::kBitePicture);
    EXPECT_EQ(popcorn->getLowerClip()->getChildrenCount(), 1u);
    // The width of the snapshot that the fixture writes, so the checker counts the whole picture.
    EXPECT_FLOAT_EQ(screen->getChecker()->getRenderSize().width, 880);

    EXPECT_FALSE(endButtonsShown());
    ASSERT_TRUE(eat.eatPopcorn());
    EXPECT_GT(soundRequests(kt::AudioRequestKind::PlayEffect, PopcornEatLayer::kBiteSound), 3);
    ASSERT_TRUE(eat.waitForEnd());
    harness().step(1.2);
    EXPECT_TRUE(endButtonsShown());
    EXPECT_TRUE(dynamic_cast<kt::ui::Widget*>(node("eat_again"))->isEnabled());
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/eat_again.mp3"), 1);
}

TEST_F(PopcornEatTest, ExactlySeventyPercentDoesNotCountTheNextReportAboveDoes) {
    ASSERT_TRUE(driver().waitForBox());
    // The limit is strict: 0.7 itself leaves the popcorn uneaten and the checker running, so that
    // a later report can still pass it.
    report(0.7f);
    // Longer than the 1.2 s the buttons are given to appear elsewhere, so their absence is not
    // just a delay.
    harness().step(1.5);
    EXPECT_FALSE(screen->isPopcornEaten());
    EXPECT_FALSE(endButtonsShown());
    EXPECT_TRUE(screen->getChecker()->isEnabled());
    report(0.7001f);
    EXPECT_TRUE(screen->isPopcornEaten());
    // Passing the limit switches the checker off, so no further reports follow.
    EXPECT_FALSE(screen->getChecker()->isEnabled());
    harness().step(1.2);
    EXPECT_TRUE(endButtonsShown());
}

TEST_F(PopcornEatTest, BitesBeforeTheFirstCountAreUneaten) {
    PopcornEatDriver eat = driver();
    ASSERT_TRUE(eat.waitForBox());
    // Bitten within the first second: the first count takes that as the whole.
    const auto points = eat.bitePoints(90);
    ASSERT_GT(points.size(), 5u);
    for (const kt::Vec2& at : points) harness().tap(at);
    CheckEatPercent* checker = screen->getChecker();
    // Proves that all the taps came before the baseline; otherwise the test would not cover this
    // case.
    ASSERT_EQ(checker->getInitialCount(), 0u);  // no count yet
    harness().step(2.5);
    EXPECT_FALSE(screen->isPopcornEaten());
    EXPECT_GT(checker->getInitialCount(), 1u);
    // Equal counts mean a fraction of zero. If, say, 25000 pixels were left when the first count
    // ran, those become the whole, and the earlier bites never show up as eaten.
    EXPECT_EQ(checker->getCurrentCount(), checker->getInitialCount());
}

TEST_F(PopcornEatWithDrinkTest, TheEndNeedsThePopcornAndTheDrinkInEitherOrder) {
    PopcornEatDriver eat = driver();
    ASSERT_TRUE(eat.waitForBox());
    EXPECT_FLOAT_EQ(screen->getBoxTarget().x, 294);
    ASSERT_NE(drinkShade(), nullptr);
    // The record's box design is shown, at the record's scale.
    auto* boxDec = dynamic_cast<kt::Sprite*>(node("boxDec"));
    // The box must use the very frame of the record. Its scale differs by axis, 0.8 by 0.7, so
    // checking y also shows that x was not used for both.
    EXPECT_EQ(boxDec->getSpriteFrame(), boxRecord->getSpriteFrame());
    EXPECT_FLOAT_EQ(boxDec->getScaleY(), 0.7f);

    ASSERT_TRUE(eat.eatPopcorn());
    // The popcorn alone must not end the round, even after more time than the buttons need.
    harness().step(1.5);
    EXPECT_FALSE(endButtonsShown());
    ASSERT_TRUE(eat.drink());
    EXPECT_TRUE(screen->isDrinkDone());
    EXPECT_FALSE(drinkShade()->getSrcSprite()->isVisible());
    harness().step(1.2);
    EXPECT_TRUE(endButtonsShown());
}

TEST_F(PopcornEatWithDrinkTest, DrinkingFirstWaitsForThePopcorn) {
    PopcornEatDriver eat = driver();
    ASSERT_TRUE(eat.waitForBox());
    ASSERT_TRUE(eat.drink());
    harness().step(1.5);
    EXPECT_FALSE(endButtonsShown());
    // An emptied cup takes no more touches, so the drink cannot be started again while the popcorn
    // is unfinished.
    EXPECT_FALSE(eat.cupTouch()->isEnabled());
    report(0.9f);
    harness().step(1.2);
    EXPECT_TRUE(endButtonsShown());
}

TEST_F(PopcornEatWithDrinkTest, LiftingTheFingerPausesTheDraining) {
    PopcornEatDriver eat = driver();
    ASSERT_TRUE(eat.waitForBox());
    // The cup's centre is read once and used for each touch, so the cup must have stopped moving
    // first.
    ASSERT_TRUE(eat.waitUntilStill("drink_cup", 2));
    kt::Sprite* level = drinkShade()->getSrcSprite();
    const float full = level->getPositionY();
    const kt::Vec2 cup = kt::Harness::centreOf(*node("drink_cup"));
    harness().touchDown(0, cup);
    harness().step(2.0);
    harness().touchUp(0, cup);
    harness().stepFrame();
    const float held = level->getPositionY();
    // Two seconds held at 30 points a second lower the level by 60; the tolerance of 2 allows for
    // a frame or so at either end.
    EXPECT_NEAR(full - held, 60, 2);  // 30 points a second
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/drink.mp3"), 1);
    harness().step(2.0);
    EXPECT_FLOAT_EQ(level->getPositionY(), held);
    harness().touchDown(0, cup);
    harness().step(1.0);
    harness().touchUp(0, cup);
    // Draining goes on from the level where it paused: one more second takes another 30 points,
    // about 90 in all, which does not yet empty the cup.
    EXPECT_NEAR(held - level->getPositionY(), 30, 2);
    EXPECT_FALSE(screen->isDrinkDone());
}

TEST_F(PopcornEatWithDrinkTest, EatAgainIsAFreshScreenOverTheSameDecoration) {
    PopcornEatDriver eat = driver();
    ASSERT_TRUE(eat.waitForBox());
    report(0.95f);
    ASSERT_TRUE(eat.drink());
    // The button must be at rest before it is tapped.
    ASSERT_TRUE(eat.waitUntilStill("eat_again", 3));
    ASSERT_TRUE(eat.tapNode("eat_again"));
    harness().step(0.2);
    auto* again = dynamic_cast<PopcornEatLayer*>(harness().getRunningScene()->getChildren().at(0));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, screen);
    // Still the decoration and one eating screen: the new screen replaces the old one instead of
    // being pushed on top of it.
    EXPECT_EQ(kt::Director::getInstance()->getSceneCount(), 2u);
    ASSERT_TRUE(eat.waitForBox());
    EXPECT_FALSE(again->isPopcornEaten());
    EXPECT_FALSE(again->isDrinkDone());
    EXPECT_EQ(eat.popcorn()->getMaksLayer()->getChildrenCount(), 0u);
    EXPECT_FALSE(again->getDrinkShade()->isEnded());
    EXPECT_FALSE(ScreenDriver::isShown(node("btn_next")));
}

TEST_F(PopcornEatTest, BackReturnsToTheDecorationAsItWas) {
    ASSERT_TRUE(driver().waitForBox());
    ASSERT_TRUE(driver().tapNode("btn_pre"));
    harness().step(0.2);
    // The same scene object is back, not a new one, so the stickers must be in number and place as
    // the delegate made them.
    EXPECT_EQ(harness().getRunningScene(), delegate.decoration);
    EXPECT_EQ(kt::Director::getInstance()->getSceneCount(), 1u);
    ASSERT_EQ(delegate.decoration->getChildrenCount(), size_t(kDecorations));
    for (int i = 0; i < kDecorations; ++i)
        EXPECT_VEC2_NEAR(delegate.decoration->getChildren()[i]->getPosition(), 100.0f + 50 * i, 300,
                         0.01f);
}

TEST_F(PopcornEatTest, NextGoesBackToTheFoodChoice) {
    ASSERT_TRUE(driver().waitForBox());
    report(0.8f);
    ASSERT_TRUE(driver().waitForEnd());
    ASSERT_TRUE(driver().tapNode("btn_next"));
    ASSERT_TRUE(driver().waitForScreen("ChooseLayer", 3));
    // The food choice is the only scene left, so the decoration beneath the eating screen has gone
    // too.
    EXPECT_EQ(kt::Director::getInstance()->getSceneCount(), 1u);
}

TEST_F(PopcornEatTest, ThePhotoLeavesTheButtonsOutAndFramesTheScreenInTheMask) {
    ASSERT_TRUE(driver().waitForBox());
    ASSERT_TRUE(driver().tapNode("btn_camer"));
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/camera.mp3"), 1);
    AblumLayer* album = nullptr;
    for (kt::Node* child : screen->getChildren())
        if (auto* found = dynamic_cast<AblumLayer*>(child)) album = found;
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->getLocalZOrder(), 30);
    EXPECT_EQ(album->getMaskPath(), PopcornEatLayer::kPhotoMask);
    // The buttons are missing from the picture only; on the screen they must be visible again
    // afterwards.
    EXPECT_TRUE(node("uiLayer")->isVisible());
    // Where the home button stands the photo shows the wall behind it.
    const kt::Vec2 home = kt::Harness::centreOf(*node("btn_home"));
    // Image rows count from the top while scene y counts from the bottom, so y 900 is read from
    // row 60.
    const kt::Color4B behind = album->getPhoto().getPixel(int(home.x), int(960 - home.y));
    EXPECT_GT(behind.r, 200);
    EXPECT_GT(behind.g, 200);
}

TEST_F(PopcornEatWithoutSnapshotTest, MissingPopcornCountsAsEatenSoTheRoundCanEnd) {
    ASSERT_TRUE(driver().waitForBox());
    EXPECT_TRUE(logged("PopcornEatLayer: no " + (folder / "data" / "fileImage.png").string() +
                       " to eat; the popcorn counts as eaten"));
    // Already true before any report: without a picture there is nothing to count, and the round
    // would otherwise never end.
    EXPECT_TRUE(screen->isPopcornEaten());
    ASSERT_TRUE(driver().waitForEnd());
}

TEST_F(PopcornEatTest, TheDriverPlaysTheScreenToTheFoodChoiceAndKeepsAPhoto) {
    int shots = 0;
    // Moments are counted here rather than by files, because shot() writes a picture only when
    // EAT_SHOTS is set.
    EXPECT_TRUE(driver().play([&](const std::string& label, const auto&) {
        ++shots;
        shot("popcorn-" + label);
    }));
    EXPECT_TRUE(driver().waitForScreen("ChooseLayer", 3));
    EXPECT_EQ(shots, 5);
    // One of the food as it was made, one when it was finished.
    EXPECT_EQ(savedPhotos(), 2);
    // Counted by the fixture's platform object, which sends nothing.
    EXPECT_EQ(mails, 1);
}

}  // namespace
