// The cream step: a kind from the shelf brings the dispenser in, the cream grows while the
// dispenser is held over the glass, and the next button comes when the cream is complete.
#include "SodaScreenTest.h"
#include "engine/render/Sprite.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"
#include "framework/widgets/ShadeMaskSprite.h"
#include "game/particleLayer.h"
#include "game/soda/SodaAddCreamLayer.h"

namespace {

class SodaAddCreamTest : public SodaScreenTest<SodaAddCreamLayer> {
protected:
    SodaAddCreamTest() : SodaScreenTest("cola") {}

    // The glass has swung in and the shelf is filled.
    void waitForShelf() { harness().step(2.0); }
    void tapKind(std::size_t i) {
        Zub::EventSprite* icon = screen->getItemList()->getItems().at(i).get();
        const kt::Size size = icon->getContentSize();
        harness().tap(icon->convertToWorldSpace({size.width / 2, size.height / 2}));
    }
    // Choose kind i and wait until the dispenser is ready.
    void choose(std::size_t i) {
        tapKind(i);
        harness().step(1.2);
        ASSERT_NE(screen->getToolDrag(), nullptr);
    }
    // Where the dispenser's nozzle (its lower-left corner) is.
    kt::Vec2 nozzle() { return node("tool")->convertToWorldSpace({0, 0}); }
    kt::Vec2 overGlass() { return centre("creamContainer") + kt::Vec2{0, 40}; }
    kt::Vec2 besideGlass() { return overGlass() + kt::Vec2{250, 0}; }

    // Takes hold of the dispenser (finger 0 stays down).
    void grab() {
        _finger = node("tool")->convertToWorldSpace({120, 170});
        harness().touchDown(0, _finger);
    }
    // Moves the held dispenser so that its nozzle ends at `to`, over a few frames.
    void carryTo(kt::Vec2 to) {
        const kt::Vec2 from = _finger;
        const kt::Vec2 end = _finger + (to - nozzle());
        for (int i = 1; i <= 6; ++i) {
            _finger = from + (end - from) * (static_cast<float>(i) / 6);
            harness().touchMove(0, _finger);
            harness().stepFrame();
        }
    }
    void letGo() { harness().touchUp(0, _finger); }
    float creamLevel() { return screen->getCream()->getMaskSprite()->getPositionY(); }
    int celebrations() {
        int count = 0;
        for (kt::Node* child : screen->getChildren())
            if (dynamic_cast<particleLayer*>(child)) ++count;
        return count;
    }
    bool nextShown() { return node("btn_next")->isVisible(); }

private:
    kt::Vec2 _finger;
};

TEST_F(SodaAddCreamTest, TheGlassComesInWithItsSodaAndTheShelfOffersTheKinds) {
    EXPECT_LT(centre("cupdec").x, 320) << "the glass comes in from the left";
    waitForShelf();
    EXPECT_NEAR(centre("cupdec").x, 320, 0.5f);
    EXPECT_TRUE(node("cupdec")->isVisible());
    auto* soda = dynamic_cast<kt::Sprite*>(node("soda_cola1"));
    ASSERT_NE(soda, nullptr);
    EXPECT_NE(soda->getTexture()->getPath().find("soda_cola1.png"), std::string::npos);
    EXPECT_GE(screen->getItemList()->getItems().size(), 6u);
    EXPECT_TRUE(screen->getPromptHand()->isVisible());
    EXPECT_FALSE(node("tool")->isVisible());
    EXPECT_FALSE(nextShown());
}

// A second tap while the dispenser is still flying in neither restarts nor repeats its flight.
TEST_F(SodaAddCreamTest, TheDispenserFliesInOnceAndIsDraggableWhenItArrives) {
    waitForShelf();
    const kt::Vec2 home = node("tool")->getPosition();
    tapKind(2);
    EXPECT_EQ(SodaFoodData::getIcecreamIndex(), 2);
    harness().step(0.5);
    EXPECT_TRUE(node("tool")->isVisible());
    EXPECT_EQ(screen->getToolDrag(), nullptr) << "no dragging on the way in";
    tapKind(1);
    EXPECT_EQ(SodaFoodData::getIcecreamIndex(), 1);
    harness().step(0.65);
    ASSERT_NE(screen->getToolDrag(), nullptr) << "the first flight ended on time";
    EXPECT_FLOAT_EQ(node("tool")->getPositionX(), home.x);
    EXPECT_FLOAT_EQ(node("tool")->getPositionY(), home.y);
    harness().step(1.0);
    EXPECT_FLOAT_EQ(node("tool")->getPositionX(), home.x);
}

// The cream grows only over the glass; away it holds its height; the whole cream takes its
// picture's height / 70 seconds over the glass, then the next button and a celebration.
TEST_F(SodaAddCreamTest, TheCreamGrowsOnlyOverTheGlass) {
    waitForShelf();
    choose(0);
    const float height = screen->getCream()->getSrcSprite()->getContentSize().height;
    const float fill = height / SodaAddCreamLayer::kCreamSpeed;
    grab();
    carryTo(besideGlass());
    harness().step(0.5);
    EXPECT_FLOAT_EQ(creamLevel(), 0) << "nothing grows beside the glass";

    carryTo(overGlass());
    harness().step(1.0);
    const float partway = creamLevel();
    EXPECT_GT(partway, 0.5f * 70);
    carryTo(besideGlass());
    const float held = creamLevel();
    harness().step(2.0);
    EXPECT_FLOAT_EQ(creamLevel(), held) << "paused away from the glass";
    EXPECT_FALSE(nextShown());

    carryTo(overGlass());
    harness().step(0.2);
    // It resumed from the same height, some frames into the carry.
    EXPECT_GE(creamLevel(), held + 70 * 0.2f - 0.01f);
    EXPECT_LE(creamLevel(), held + 70 * (0.2f + 6.0f / 60) + 0.01f);
    letGo();
    const float released = creamLevel();
    harness().step(1.0);
    EXPECT_FLOAT_EQ(creamLevel(), released) << "letting go pauses it too";

    // What is left of the way takes what is left of the time.
    grab();
    carryTo(overGlass());
    const float left = (height - creamLevel()) / SodaAddCreamLayer::kCreamSpeed;
    harness().step(left - 0.05);
    EXPECT_EQ(screen->getCompletions(), 0);
    harness().step(0.1);
    EXPECT_EQ(screen->getCompletions(), 1);
    EXPECT_FLOAT_EQ(creamLevel(), height + SodaAddCreamLayer::kTopReveal);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(celebrations(), 1);
    EXPECT_GT(fill, 2.0f);
}

TEST_F(SodaAddCreamTest, ASecondKindStartsEmptyAndCelebratesAgain) {
    waitForShelf();
    choose(0);
    grab();
    carryTo(overGlass());
    harness().step(4.0);
    ASSERT_EQ(screen->getCompletions(), 1);
    letGo();
    harness().step(1.2);
    ASSERT_TRUE(nextShown());
    ShadeMaskSprite* first = screen->getCream();

    tapKind(1);  // beside the dispenser, which now stands over the right of the shelf
    harness().stepFrame();
    EXPECT_EQ(SodaFoodData::getIcecreamIndex(), 1);
    EXPECT_FALSE(nextShown());
    EXPECT_NE(screen->getCream(), first);
    EXPECT_FLOAT_EQ(creamLevel(), 0) << "the new cream starts from empty";
    EXPECT_EQ(node("creamContainer")->getChildren().size(), 1u);

    grab();
    carryTo(overGlass());
    harness().step(4.0);
    EXPECT_EQ(screen->getCompletions(), 2);
    EXPECT_TRUE(nextShown());
    EXPECT_EQ(celebrations(), 2);
}

// Next, while the celebration is still raining down: the screen holds still under the fade.
TEST_F(SodaAddCreamTest, TheScreenHoldsStillUnderTheFadeToTheDecoration) {
    waitForShelf();
    choose(0);
    grab();
    carryTo(overGlass());
    harness().step(4.0);
    letGo();
    harness().step(1.2);
    ASSERT_TRUE(nextShown());
    harness().tap(centre("btn_next"));
    expectStillUnderTheFade(2);
}

}  // namespace
