// The flavour choice: twelve machines slide in with input off, a tap records the flavour,
// the others leave by their side and the chosen one lands where the pouring step shows it.
#include <cmath>

#include "SodaScreenTest.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/StudioLayer.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"
#include "game/soda/SodaChooseLayer.h"
#include "game/soda/SodaFallLayer.h"

namespace {

class SodaChooseTest : public SodaScreenTest<SodaChooseLayer> {
protected:
    Zub::MyScollView* list() { return screen->getItemList(); }
    Zub::EventSprite* machine(std::size_t i) { return list()->getItems().at(i).get(); }
    kt::Vec2 worldCentre(kt::Node* node) {
        const kt::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }
    // Where the screen compares a machine with the middle: its position, in world space.
    float worldX(kt::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition()).x;
    }
    // Scrolls the strip so that machine i's centre is at screen x, to the last bit: the
    // strip itself is then nudged one float step at a time.
    void bringTo(std::size_t i, float x) {
        kt::Node* container = list()->getInnerContainer();
        container->setPositionX(container->getPositionX() +
                                (x - worldX(machine(i))) / SodaChooseLayer::kListScale);
        for (int step = 0; step < 64 && worldX(machine(i)) != x; ++step)
            list()->setPositionX(
                std::nextafter(list()->getPositionX(), worldX(machine(i)) < x ? 1e9f : -1e9f));
        ASSERT_EQ(worldX(machine(i)), x);
    }
    void tapMachine(std::size_t i) { harness().tap(worldCentre(machine(i)) + kt::Vec2{0, -40}); }
    SodaFallLayer* runningFallLayer() {
        for (kt::Node* child : harness().getRunningScene()->getChildren())
            if (auto* fall = dynamic_cast<SodaFallLayer*>(child)) return fall;
        return nullptr;
    }
};

TEST_F(SodaChooseTest, TwelveMachinesWearTheirFlavoursLabels) {
    harness().step(1.0);
    const auto& flavours = SodaFoodData::getAllFlavor();
    ASSERT_EQ(list()->getItems().size(), 12u);
    for (std::size_t i = 0; i < flavours.size(); ++i) {
        SCOPED_TRACE(flavours[i]);
        ASSERT_EQ(machine(i)->getChildren().size(), 1u);
        kt::Node* group = machine(i)->getChildren()[0];
        EXPECT_EQ(group->getContentSize(), machine(i)->getContentSize());
        // The body, its bay, the gloss, the label and the button, in that order.
        const auto& parts = group->getChildren();
        ASSERT_EQ(parts.size(), 5u);
        auto* label = dynamic_cast<kt::Sprite*>(parts[3]);
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->getTexture()->getPath().find("soda_machine_" + flavours[i] + ".png"),
                  std::string::npos);
        EXPECT_NEAR(parts[4]->getPositionX(), 208.01f, 1e-3f);
        EXPECT_NEAR(parts[4]->getPositionY(), 376.46f, 1e-3f);
    }
}

// Machine i stores flavour i (one near each end and one in the middle).
TEST_F(SodaChooseTest, TheTappedMachinesFlavourIsRecorded) {
    harness().step(1.0);
    const auto& flavours = SodaFoodData::getAllFlavor();
    bringTo(11, 320);
    tapMachine(11);
    harness().step(0.1);
    EXPECT_EQ(SodaFoodData::getFlavor(), flavours[11]);
    ASSERT_NE(screen->getNextStep(), nullptr);
}

TEST_F(SodaChooseTest, TapsDuringTheSlideInAndAfterAChoiceDoNothing) {
    harness().step(0.5);
    tapMachine(1);
    harness().step(0.1);
    EXPECT_EQ(SodaFoodData::getFlavor(), "grape") << "input is off while the machines slide in";
    EXPECT_EQ(screen->getNextStep(), nullptr);

    harness().step(0.4);
    tapMachine(0);
    harness().step(0.1);
    EXPECT_EQ(SodaFoodData::getFlavor(), "cola");
    SodaFallLayer* next = screen->getNextStep();
    ASSERT_NE(next, nullptr);
    tapMachine(1);
    harness().step(0.1);
    EXPECT_EQ(SodaFoodData::getFlavor(), "cola");
    EXPECT_EQ(screen->getNextStep(), next);
}

// The others leave by the side their centre is on; the exact middle counts as the right.
TEST_F(SodaChooseTest, MachinesLeaveByTheirSideAndTheMiddleGoesRight) {
    harness().step(1.0);
    bringTo(4, 320);
    Zub::EventSprite* middle = machine(4);
    Zub::EventSprite* left = machine(3);
    kt::RefPtr<Zub::EventSprite> keepMiddle(middle), keepLeft(left);
    tapMachine(5);
    harness().step(0.4);
    EXPECT_GT(worldCentre(middle).x, 330);
    EXPECT_LT(worldCentre(left).x, worldCentre(middle).x - 290);
    harness().step(0.5);
    EXPECT_EQ(middle->getParent(), nullptr) << "removed when out of sight";
    EXPECT_EQ(left->getParent(), nullptr);
}

// The chosen machine lands at its natural size on the pouring step's machine, which then
// takes over with no transition.
TEST_F(SodaChooseTest, TheChosenMachineLandsWhereThePouringStepShowsIt) {
    harness().step(1.0);
    bringTo(2, 320);
    tapMachine(2);
    SodaFallLayer* next = screen->getNextStep();
    ASSERT_NE(next, nullptr);
    const kt::Vec2 target = worldCentre(next->getStudioLayer()->getNodeByName("machine"));
    harness().step(1.0);
    const kt::Vec2 landed = worldCentre(machine(2));
    EXPECT_NEAR(landed.x, target.x, 0.5f);
    EXPECT_NEAR(landed.y, target.y, 0.5f);
    EXPECT_NEAR(machine(2)->getScale() * SodaChooseLayer::kListScale, 1.0f, 1e-4f);
    EXPECT_EQ(runningFallLayer(), nullptr);
    harness().step(0.62);
    SodaFallLayer* running = runningFallLayer();
    ASSERT_EQ(running, next);
    EXPECT_TRUE(kt::Director::getInstance()->getEventDispatcher()->isEnabled());
    auto* button = dynamic_cast<kt::ui::Widget*>(running->getStudioLayer()->getNodeByName("btn"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << "the pouring step has just begun";
}

// Drawn every frame, the chosen machine grows as one picture while the others slide away
// drawn straight; landed, it is drawn straight again.
TEST_F(SodaChooseTest, TheChosenMachineGrowsAsOnePictureAndTheOthersSlideStraight) {
    harness().step(1.0);
    bringTo(2, 320);
    auto groupOf = [](Zub::EventSprite* m) {
        return dynamic_cast<kt::MovingGroup*>(m->getChildren().at(0));
    };
    kt::MovingGroup* chosen = groupOf(machine(2));
    kt::MovingGroup* neighbour = groupOf(machine(3));
    ASSERT_NE(chosen, nullptr);
    ASSERT_NE(neighbour, nullptr);
    const kt::RefPtr<kt::MovingGroup> keep(neighbour);  // it is removed once out of sight
    auto draw = [this] {
        app->getRenderer().renderScene(kt::Director::getInstance()->getRunningScene());
    };
    draw();
    tapMachine(2);
    int grown = 0, slidStraight = 0;
    for (int i = 0; i < 30; ++i) {
        harness().stepFrame();
        draw();
        grown += chosen->isShowingPicture();
        slidStraight += neighbour->isRunning() && !neighbour->isShowingPicture();
    }
    EXPECT_GE(grown, 29);  // from the frame after the tap
    EXPECT_GT(slidStraight, 10);
    harness().step(0.6);  // landed
    draw();
    harness().stepFrame();
    draw();
    EXPECT_FALSE(chosen->isShowingPicture());
    EXPECT_EQ(chosen->pictureBytes(), 0u);
}

}  // namespace
