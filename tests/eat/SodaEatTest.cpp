// The soda eating step: the cup jumping in, both layers draining under a finger, the end, the
// photo and the ways on.
#include "SodaEatFixture.h"
#include "engine/audio/AudioRequest.h"
#include "tests/support/SteppedScene.h"

namespace {

// The fixture's SetUp has already launched the app, so the test starts on a running screen. It
// compares the scene tree before and after the jump, looking at where each node hangs rather than
// at pixels.
TEST_F(SodaEatTest, TheCupJumpsInWithBothLayersAndTheDecoratedTop) {
    SodaEatDriver soda = driver();
    // Has to be read before waitForCup, because the cup is expected to be hidden just until it
    // jumps in.
    EXPECT_FALSE(node("cupDown")->isVisible());
    ASSERT_TRUE(soda.waitForCup());
    // shade() indexes this list with at(), which throws when an entry is missing, so the count is
    // asserted before the first use.
    ASSERT_EQ(screen->getShades().size(), 2u);
    EXPECT_EQ(shade(0)->getParent(), node("eatContainer0"));
    EXPECT_EQ(shade(1)->getParent(), node("eatContainer"));
    // What the scene put in the containers sinks with the soda.
    EXPECT_EQ(node("ice")->getParent(), shade(0)->getSrcSprite());
    EXPECT_EQ(node("bubbles")->getParent(), shade(1)->getSrcSprite());
    EXPECT_EQ(node("bubbles")->getLocalZOrder(), -10);
    // The decorated top lies in the front layer, the lid's window in its stencil.
    EXPECT_EQ(shade(1)->getSrcSprite()->getChildrenCount(), 2u);
    EXPECT_EQ(shade(1)->getMaskSprite()->getChildrenCount(), 1u);
    // Centred on the cup.
    const kt::Vec2 cup = kt::Harness::centreOf(*node("cupDown"));
    // The origin in the shade's anchor-relative space is its anchor point, so this puts that point
    // on the cup's centre, give or take half a unit.
    EXPECT_VEC2_NEAR(shade(0)->convertToWorldSpaceAR({}), cup.x, cup.y, 0.5f);
    EXPECT_FALSE(endButtonsShown());
}

TEST_F(SodaEatTest, LiftingTheFingerPausesBothLayersAtOnce) {
    SodaEatDriver soda = driver();
    ASSERT_TRUE(soda.waitForCup());
    // Both heights are taken before the finger goes down, since every drop below is measured as a
    // difference from them.
    const float back = shade(0)->getSrcSprite()->getPositionY();
    const float front = shade(1)->getSrcSprite()->getPositionY();
    soda.hold(2.0);
    const float backHeld = shade(0)->getSrcSprite()->getPositionY();
    const float frontHeld = shade(1)->getSrcSprite()->getPositionY();
    // Two seconds of holding lower the layer by about 60, which is 30 units a second; the slack of
    // 2 leaves room for a few steps at either end.
    EXPECT_NEAR(back - backHeld, 60, 2);
    EXPECT_NEAR(front - frontHeld, 60, 2);
    // One request although two layers are draining. It is counted before the second hold, which
    // may ask for the sound again.
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/drink.mp3"), 1);
    // With the finger up for the same two seconds, a layer that kept draining would be another 60
    // lower.
    harness().step(2.0);
    EXPECT_FLOAT_EQ(shade(0)->getSrcSprite()->getPositionY(), backHeld);
    EXPECT_FLOAT_EQ(shade(1)->getSrcSprite()->getPositionY(), frontHeld);
    soda.hold(1.0);
    // Measured from the paused height: one more second gives about 30, so draining goes on from
    // where it stopped.
    EXPECT_NEAR(backHeld - shade(0)->getSrcSprite()->getPositionY(), 30, 2);
    EXPECT_NEAR(frontHeld - shade(1)->getSrcSprite()->getPositionY(), 30, 2);
}

TEST_F(SodaEatTest, OnlyTheFrontLayerEndsTheDrink) {
    SodaEatDriver soda = driver();
    ASSERT_TRUE(soda.waitForCup());
    // The back layer runs out first: nothing ends.
    shade(0)->setDistance(30);
    // At the 30 units a second measured above, a distance of 30 is used up after about one second,
    // so the back layer ends within this hold while the front one still has soda.
    soda.hold(2.0);
    EXPECT_TRUE(shade(0)->isEnded());
    // Gives a wrongly started ending time to show its buttons before they are checked.
    harness().step(1.5);
    EXPECT_FALSE(endButtonsShown());
    // The cup must still take touches here, or the front layer could not be finished below.
    EXPECT_TRUE(soda.cupTouch()->isEnabled());
    // Then the front layer: the drink is done though nothing else is.
    ASSERT_TRUE(soda.drink());
    EXPECT_TRUE(shade(1)->isEnded());
    EXPECT_FALSE(shade(1)->getSrcSprite()->isVisible());
    ASSERT_TRUE(soda.waitForEnd());
    EXPECT_TRUE(endButtonsShown());
}

TEST_F(SodaEatTest, TheFrontLayerEndsTheDrinkBeforeTheBackLayer) {
    SodaEatDriver soda = driver();
    ASSERT_TRUE(soda.waitForCup());
    // The opposite order: 60 units take about two seconds, so the three-second hold finishes the
    // front layer while the back one keeps its own, longer distance.
    shade(1)->setDistance(60);
    soda.hold(3.0);
    EXPECT_TRUE(shade(1)->isEnded());
    EXPECT_FALSE(shade(0)->isEnded());
    ASSERT_TRUE(soda.waitForEnd());
    EXPECT_TRUE(endButtonsShown());
    // The ended drink stops taking touches, although the back layer still has soda left.
    EXPECT_FALSE(soda.cupTouch()->isEnabled());
}

TEST_F(SodaEatTest, EatAgainIsAFreshFullCup) {
    SodaEatDriver soda = driver();
    ASSERT_TRUE(soda.waitForCup());
    shade(1)->setDistance(30);
    soda.hold(1.5);
    // The button is tapped once it has stopped moving, so that the tap lands on it.
    ASSERT_TRUE(soda.waitUntilStill("eat_again", 3));
    ASSERT_TRUE(soda.tapNode("eat_again"));
    harness().step(0.2);
    // The cast gives null if the tap led to a scene whose first child is some other layer. at(0)
    // relies on the eating layer being the first child added.
    auto* again = dynamic_cast<SodaEatLayer*>(harness().getRunningScene()->getChildren().at(0));
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, screen);
    // shade() reads through this field, so it has to point to the new layer before the checks
    // below.
    screen = again;
    ASSERT_TRUE(soda.waitForCup());
    EXPECT_FALSE(shade(1)->isEnded());
    EXPECT_FALSE(shade(0)->isRunning());
    EXPECT_FALSE(ScreenDriver::isShown(node("btn_next")));
}

// The derived fixture clears withSoda in its constructor, which runs before SetUp; SetUp then
// picks the flavour "nosuch" and writes no soda pictures.
TEST_F(SodaEatWithoutSodaTest, ASodaThatCannotBeShownCountsAsDrunk) {
    // No finger ever touches the cup: the end has to come by itself.
    ASSERT_TRUE(driver().waitForEnd());
    EXPECT_TRUE(
        logged("SodaEatLayer: the soda for nosuch cannot be shown; the drink counts as finished"));
    EXPECT_TRUE(endButtonsShown());
    EXPECT_TRUE(screen->isEnded());
}

TEST_F(SodaEatTest, ThePhotoFillsThePopUpWithoutAMask) {
    ASSERT_TRUE(driver().waitForCup());
    ASSERT_TRUE(driver().tapNode("btn_camer"));
    // The pop-up is looked for among the eating layer's direct children; the pointer stays null if
    // the camera button opened none.
    AblumLayer* album = nullptr;
    for (kt::Node* child : screen->getChildren())
        if (auto* found = dynamic_cast<AblumLayer*>(child)) album = found;
    ASSERT_NE(album, nullptr);
    EXPECT_TRUE(album->getMaskPath().empty());
    ASSERT_NE(album->getPhotoSprite(), nullptr);
    EXPECT_EQ(album->getPhotoSprite()->getParent()->getName(), "container");
    EXPECT_EQ(soundRequests(kt::AudioRequestKind::PlayEffect, "sound/camera.mp3"), 1);
}

TEST_F(SodaEatTest, NextGoesBackToTheFoodChoice) {
    SodaEatDriver soda = driver();
    ASSERT_TRUE(soda.waitForCup());
    // Shortening the front layer is enough, since the back layer has no say in the end.
    shade(1)->setDistance(30);
    soda.hold(1.5);
    ASSERT_TRUE(soda.waitForEnd());
    ASSERT_TRUE(soda.tapNode("btn_next"));
    ASSERT_TRUE(soda.waitForScreen("ChooseLayer", 3));
}

TEST_F(SodaEatTest, TheDriverPlaysTheScreenToTheFoodChoiceAndKeepsAnUnmaskedPhoto) {
    int shots = 0;
    // The callback runs once for each picture the driver offers, so the counter also checks how
    // many stages were played.
    EXPECT_TRUE(driver().play([&](const std::string& label, const auto&) {
        ++shots;
        shot("soda-" + label);
    }));
    EXPECT_TRUE(driver().waitForScreen("ChooseLayer", 3));
    EXPECT_EQ(shots, 5);
    // One of the food as it was made, one when it was finished.
    EXPECT_EQ(savedPhotos(), 2);
    EXPECT_EQ(mails, 1);
}

}  // namespace

namespace {

TEST_F(SodaEatTest, BackBuildsANewDecorationScreen) {
    ASSERT_TRUE(driver().waitForCup());
    // Gives the store something to forget; without this entry the check for an empty straw
    // category would pass whatever the button did.
    SodaFoodData::addDecoration("straw", node("strawDec"));
    ASSERT_TRUE(driver().tapNode("btn_pre"));
    ASSERT_TRUE(driver().waitForScreen("SodaDecorationLayer", 3));
    // A count of one means the decoration scene took the place of the eating scene and was not
    // stacked on top of it.
    EXPECT_EQ(kt::Director::getInstance()->getSceneCount(), 1u);
    // A fresh one: the cup is decorated from the start again.
    EXPECT_TRUE(SodaFoodData::getDecoration("straw").empty());
    // The test never adds a cup, so this single entry comes from the new screen.
    EXPECT_EQ(SodaFoodData::getDecoration("cup").size(), 1u);
}

}  // namespace
