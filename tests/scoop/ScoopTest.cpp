// The scooping step through the harness: setting up, digging, emptying and the end.
#include "ScoopFixture.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "framework/components/PolygonHelp.h"
#include "game/particleLayer.h"

namespace {

int countFacts(kt::Harness& harness, const std::string& fact) {
    int times = 0;
    for (const std::string& line : harness.getTraceFacts(fact)) times += line == fact;
    return times;
}

}  // namespace

TEST_F(ScoopTest, TheDrawerFillsWithSixtyEightPiecesAndTheScoopArmsWithItsTip) {
    waitForSpoon();
    EXPECT_EQ(kt::PhysicsWorld::getWorld(screen)->getGravity().y, -250);
    ASSERT_EQ(screen->getDrawerPopcorn().size(), 68u);
    for (const auto& piece : screen->getDrawerPopcorn()) {
        ASSERT_EQ(piece->getParent(), node("drawer"));
        const kt::PhysicsBody* body = kt::PhysicsBody::getBody(piece.get());
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getTag(), 110);
        EXPECT_EQ(body->getCategoryBitmask(), 4u);
        EXPECT_EQ(body->getCollisionBitmask(), 4u);
    }
    EXPECT_NEAR(node("drawer")->getPosition().x, 250.37f, 0.01f);
    EXPECT_NEAR(node("drawer")->getPosition().y, 571.01f, 0.01f);
    // The box's front has moved beside it, over the pieces, at the box's scale.
    EXPECT_EQ(node("boxUp")->getParent(), node("box")->getParent());
    EXPECT_EQ(node("boxUp")->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(node("boxUp")->getScale(), node("box")->getScale());
    // The box outline is the box's edge chain in world space.
    ASSERT_NE(screen->getBoxOutline(), nullptr);
    EXPECT_EQ(screen->getBoxOutline()->getPolygonPoits().size(), 6u);

    TouchMoveComponent* spoonDrag = drag();
    ASSERT_NE(spoonDrag, nullptr);
    EXPECT_EQ(spoonDrag->getMoveType(), MoveFree);
    EXPECT_FALSE(spoonDrag->getBrintTop());
    EXPECT_FLOAT_EQ(spoonDrag->getCheckPoint().x, 0.18f);
    EXPECT_FLOAT_EQ(spoonDrag->getCheckPoint().y, 0.13f);
    EXPECT_FLOAT_EQ(node("spoon")->getScale(), 1.0f);
    EXPECT_TRUE(node("finger")->isVisible());
}

// Only a pull down and to the left inside the popcorn takes a load.
TEST_F(ScoopTest, OnlyADownLeftStrokeOverThePopcornTakesALoad) {
    waitForSpoon();
    moveSpoon({-20, -20});  // down and left, but the tip is not over the popcorn yet
    moveSpoon({-100, 0});   // straight left: the tip is now over it
    ASSERT_TRUE(worldRect("getTarget").containsPoint(tip()));
    moveSpoon({0, -30});   // straight down
    moveSpoon({-30, 30});  // up and left
    harness().step(1.0);
    EXPECT_EQ(screen->getDrawerPopcorn().size(), 68u);
    EXPECT_TRUE(screen->getSpoonPopcorn().empty());
    EXPECT_TRUE(drag()->isEnabled());

    moveSpoon({-20, -20});
    EXPECT_FALSE(drag()->isEnabled()) << "the scoop digs on its own now";
    harness().step(1.1);
    EXPECT_EQ(screen->getSpoonPopcorn().size(), 15u);
    EXPECT_EQ(screen->getDrawerPopcorn().size(), 53u);
    for (const auto& piece : screen->getSpoonPopcorn()) {
        EXPECT_EQ(piece->getParent(), node("spoon"));
        EXPECT_EQ(kt::PhysicsBody::getBody(piece.get())->getCategoryBitmask(), 2u);
    }
    // Armed for emptying over the box.
    EXPECT_EQ(drag()->getMoveType(), MoveBackHome);
    EXPECT_TRUE(drag()->getBrintTop());
}

TEST_F(ScoopTest, ADropOutsideTheBoxSendsTheScoopBackAndALaterScoopTestsItsCentre) {
    waitForSpoon();
    dig();
    const kt::Vec2 loaded = node("spoon")->getPosition();
    moveSpoon({-60, -150});  // down into the drawer, away from the box
    harness().step(0.5);
    EXPECT_NEAR(node("spoon")->getPosition().x, loaded.x, 0.01f);
    EXPECT_NEAR(node("spoon")->getPosition().y, loaded.y, 0.01f);
    EXPECT_EQ(screen->getScoopsEmptied(), 0);
    EXPECT_EQ(screen->getSpoonPopcorn().size(), 15u);

    carryToBox();
    harness().step(3.2);
    EXPECT_EQ(screen->getScoopsEmptied(), 1);
    // Back at its dig pose: the centre, not the tip, is what now has to be over the popcorn.
    ASSERT_NE(drag(), nullptr);
    EXPECT_EQ(drag()->getMoveType(), MoveFree);
    EXPECT_FLOAT_EQ(drag()->getCheckPoint().x, 0.5f);
    EXPECT_FLOAT_EQ(drag()->getCheckPoint().y, 0.5f);
    EXPECT_FLOAT_EQ(node("spoon")->getRotation(), 0.0f);
    EXPECT_EQ(node("spoonUp")->getParent(), node("spoon"));
    EXPECT_TRUE(worldRect("getTarget").containsPoint(worldRect("spoon").center()));
    moveSpoon({-15, -15});  // a small pull is enough from there
    harness().step(1.1);
    EXPECT_EQ(screen->getSpoonPopcorn().size(), 15u);
    EXPECT_EQ(screen->getDrawerPopcorn().size(), 38u);
}

// Five scoops of 15, 15, 15, 15 and 8; the drawer goes with the last, then the scoop, the
// celebration and (while the decoration step is missing) a log line.
TEST_F(ScoopTest, FiveScoopsEmptyTheDrawerIntoTheBoxAndTheStepEnds) {
    waitForSpoon();
    const std::size_t loads[] = {15, 15, 15, 15, 8};
    for (int scoop = 0; scoop < 5; ++scoop) {
        dig();
        EXPECT_EQ(screen->getSpoonPopcorn().size(), loads[scoop]) << "scoop " << scoop + 1;
        carryToBox();
        if (scoop < 4) harness().step(3.2);
    }
    // The fifth emptying has just begun: the drawer leaves at once.
    EXPECT_TRUE(screen->getDrawerPopcorn().empty());
    harness().step(0.9);
    EXPECT_EQ(node("drawer"), nullptr);
    harness().step(1.6);  // 2.5 s into the emptying: the scoop still waits
    ASSERT_NE(node("spoon"), nullptr);
    EXPECT_EQ(node("spoon")->getNumberOfRunningActions(), 0u);
    harness().step(0.2);  // 2.6 s: it leaves
    EXPECT_GT(node("spoon")->getNumberOfRunningActions(), 0u);
    harness().step(1.0);
    bool overlay = false;
    for (kt::Node* child : screen->getChildren())
        overlay = overlay || dynamic_cast<particleLayer*>(child);
    EXPECT_TRUE(overlay);
    EXPECT_EQ(node("spoon"), nullptr);

    harness().step(2.0);
    EXPECT_EQ(countFacts(harness(), "screen PopcornDecorationLayer"), 0);

    // Every piece is in the box, resting inside its outline.
    int inBox = 0, inside = 0;
    for (kt::Node* child : node("boxContainer")->getChildren()) {
        const kt::PhysicsBody* body = kt::PhysicsBody::getBody(child);
        if (!body || body->getTag() != 110) continue;
        ++inBox;
        EXPECT_EQ(body->getCategoryBitmask(), 1u);
        inside += screen->getBoxOutline()->containsPoint(body->getPosition());
    }
    EXPECT_EQ(inBox, 68);
    EXPECT_GE(inside, 64) << "of 68 pieces lie inside the box";

    // 3.2 s after the end the decoration step turns the page in.
    harness().step(0.3);
    harness().step(2.0);
    EXPECT_EQ(countFacts(harness(), "screen PopcornDecorationLayer"), 1);
}

// A piece dropped on the outside of the box's rim falls through its edge instead of sliding
// off, and comes to rest inside.
TEST_F(ScoopTest, APieceLandingOnTheRimPassesThroughTheBoxsEdge) {
    waitForSpoon();
    kt::Node* box = node("box");
    // Just outside the upper left wall of the box, relative to its centre.
    const kt::Vec2 outside = PolygonHelp::convertoWordPoints(box, {{-215, 300}})[0];
    ASSERT_FALSE(screen->getBoxOutline()->containsPoint(outside));
    kt::Node* container = node("boxContainer");
    auto* piece = kt::Sprite::create(PopcornScoopLayer::kPiecePicture);
    ASSERT_NE(piece, nullptr);
    piece->setPosition(container->convertToNodeSpace(outside + kt::Vec2{0, 40}));
    container->addChild(piece);
    auto* body = kt::PhysicsBody::createCircle(16.5f);
    body->setCategoryBitmask(1);
    body->setCollisionBitmask(1);
    body->setContactTestBitmask(1);
    body->setTag(110);
    kt::PhysicsBody::setBody(piece, body);

    harness().step(5.0);
    EXPECT_TRUE(screen->getBoxOutline()->containsPoint(body->getPosition()))
        << "at " << body->getPosition().x << "," << body->getPosition().y;
    EXPECT_LT(body->getVelocity().length(), 5.0f);
}
