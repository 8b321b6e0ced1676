// The making-step base on scenes of its own: the bowl's reaction to a container that reaches
// it, the tilt hint, the front rim's depth rule and the stirring stage.
#include "MakeBaseFixture.h"
#include "engine/actions/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "framework/NodeHelper.h"
#include "framework/components/MoveHideShade.h"

namespace {

struct Case {
    bool withBowlUp;
    float pourRotation;
};

class MakeBaseCases : public MakeBaseTest, public ::testing::WithParamInterface<Case> {};

// With a front rim or without, towards a positive or a negative end rotation: the bowl takes
// its pouring pose once, the tilt hint leans the way of the tilt and is not restarted, it hides
// when the pour starts, and only a front rim puts the container behind it.
TEST_P(MakeBaseCases, AContainerReachingTheBowl) {
    const Case c = GetParam();
    ASSERT_NO_FATAL_FAILURE(open({c.withBowlUp, c.pourRotation, false}));
    kt::Node* bowl = node("bowl");
    kt::Node* jar = node("jar");
    kt::Node* hint = screen->getGravityPrompt();
    ASSERT_TRUE(bowl && jar && hint && screen->jarDrag);

    harness().drag(centre("jar"), centre("limit"), 0.5);
    EXPECT_TRUE(screen->isMovedToTarget());
    EXPECT_TRUE(hint->isVisible()) << "no tilt hint";
    EXPECT_FLOAT_EQ(hint->getScaleX(), c.pourRotation > 0 ? -1.0f : 1.0f)
        << "the hint is not mirrored for the way of the tilt";
    // It leans up to 30 degrees the way of the tilt, never the other way.
    float furthest = 0;
    for (int i = 0; i < 40; ++i) {
        harness().step(1.0 / 60);
        if (std::abs(hint->getRotation()) > std::abs(furthest)) furthest = hint->getRotation();
    }
    EXPECT_NEAR(furthest, c.pourRotation > 0 ? 30 : -30, 0.5);
    EXPECT_NEAR(bowl->getScale(), 1.2f, 0.001f) << "the bowl is not in its pouring pose";

    // Another arrival while the hint runs neither restarts it nor poses the bowl again.
    kt::Action* running = hint->getActionByTag(BaseMakeLayer::kGravityHintTag);
    ASSERT_NE(running, nullptr);
    MoveHideShade* move = screen->jarDrag->getMoveHideShade();
    move->setEnabled(true);  // locked once in the target; a second arrival is let through
    move->dispatcherEvent(ComponentTouchMove);
    move->setEnabled(false);
    EXPECT_EQ(hint->getNumberOfRunningActions(), 1);
    EXPECT_EQ(hint->getActionByTag(BaseMakeLayer::kGravityHintTag), running);
    EXPECT_EQ(bowl->getNumberOfRunningActions(), 0);

    // The pour: the hint goes, and the jar goes behind the front rim if there is one.
    const int jarDepth = jar->getLocalZOrder();  // raised to the top while carried
    harness().tap(centre("jar"));
    harness().step(0.8);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(hint->getNumberOfRunningActions(), 0);
    if (c.withBowlUp)
        EXPECT_EQ(jar->getLocalZOrder(), node("bowlUp")->getLocalZOrder() - 1);
    else
        EXPECT_EQ(jar->getLocalZOrder(), jarDepth);

    // Its end: the bowl bounces, then takes its after-the-last-pour pose; no spoon, no stirring.
    screen->jarDrag->dispatcherEvent(FallThingfallEnd);
    EXPECT_EQ(screen->getFinishedPours(), 1);
    EXPECT_FALSE(screen->isMovedToTarget());
    harness().step(0.4 + 0.8 + 0.1);
    EXPECT_NEAR(bowl->getScale(), 0.9f, 0.001f) << "no mix pose after the last pour";
    EXPECT_FALSE(screen->isStirring());
}

INSTANTIATE_TEST_SUITE_P(BowlUpAndTiltWay, MakeBaseCases,
                         ::testing::Values(Case{true, -40}, Case{true, 40}, Case{false, -40},
                                           Case{false, 40}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.withBowlUp ? "WithRim" : "NoRim") +
                                    (info.param.pourRotation > 0 ? "Positive" : "Negative");
                         });

std::string picture(kt::Node* node) {
    auto* sprite = dynamic_cast<kt::Sprite*>(node);
    return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : std::string();
}

TEST_F(MakeBaseTest, AfterTheLastPourTheSpoonStirsTheMixThroughItsFramesToItsEnd) {
    ASSERT_NO_FATAL_FAILURE(open({true, -40, true}));
    kt::Node* spoon = node("spoon");
    kt::Node* mix = node("mixLayer");
    ASSERT_TRUE(spoon && mix);
    carryJar();
    tipJar();
    EXPECT_FALSE(spoon->isVisible()) << "the spoon comes before the last pour has ended";
    screen->jarDrag->dispatcherEvent(FallThingfallEnd);
    harness().step(0.3);
    EXPECT_FALSE(screen->isStirring());
    harness().step(0.2 + 0.8);  // 0.4 s after the end the spoon comes in, in 0.8 s
    ASSERT_TRUE(screen->isStirring());
    EXPECT_TRUE(spoon->isVisible());
    ASSERT_NE(node("mixGrid"), nullptr) << "the mix is not wrapped";
    EXPECT_EQ(mix->getParent(), node("mixGrid"));

    // The spoon only goes where its check point stays inside its limit.
    const kt::Rect limit = NodeHelper::getNodeRectInWorld(node("spoonLImit"));
    const auto checkPoint = [&] {
        const kt::Size size = spoon->getContentSize();
        return spoon->convertToWorldSpace({size.width * 0.2f, size.height * 0.2f});
    };
    harness().drag(centre("spoon"), centre("spoon") + kt::Vec2{0, 600}, 0.5);
    EXPECT_TRUE(limit.containsPoint(checkPoint())) << "the spoon left its limit";

    // Holding still does not stir.
    harness().step(2.0);
    EXPECT_EQ(screen->getSpoonFrame(), 0);
    const std::string before = picture(mix);

    // Stirring brings the frames one after another, then the mix's end.
    harness().rub(centre("spoon"), 0.7);
    EXPECT_EQ(screen->getSpoonFrame(), 1);
    EXPECT_NE(picture(mix), before);
    EXPECT_NE(picture(mix).find("kettle_oil"), std::string::npos) << picture(mix);
    EXPECT_FALSE(screen->isMixed());
    harness().rub(centre("spoon"), 0.7);
    EXPECT_EQ(screen->getSpoonFrame(), 2);
    EXPECT_NE(picture(mix).find("kettle_corn"), std::string::npos) << picture(mix);
    EXPECT_TRUE(screen->isMixed());
    auto* sparkle = dynamic_cast<kt::ParticleSystem*>(node("mixEndPraticle"));
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->isActive()) << "no particles at the mix's end";
    harness().step(0.9);
    EXPECT_NEAR(node("bowl")->getScale(), 1.1f, 0.001f) << "the bowl is not back at its add pose";
    EXPECT_GT(spoon->convertToWorldSpace({0, 0}).x, 640) << "the spoon did not leave";

    // Stirring on after the end changes nothing.
    const std::string last = picture(mix);
    harness().step(1.0);
    EXPECT_EQ(picture(mix), last);
}

}  // namespace
