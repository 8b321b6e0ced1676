/*
 * Checks that a physics body and its node stay in step while the tree, the scene or the body
 * itself changes under them. Most tests use the scene and world that the fixture builds, with
 * gravity of 250 points per second squared downwards, and move time on with frames() or seconds().
 * Resting heights follow one sum: floor height plus radius plus about half a point of gap, so a
 * 20-point circle on a floor at 100 settles near 120.5.
 */
#include "engine/scene/Scheduler.h"
#include "tests/physics/PhysicsTestScene.h"

namespace kt::test {

// Moves a node to another parent keeping its place on screen, as the screens do.
void reparent(Node* node, Node* newParent) {
    // Holds the node alive between leaving the old parent and joining the new one. The screen
    // position has to be read while the old parent is still attached. Only the position is
    // converted; the node's own scale and rotation stay as they are.
    RefPtr<Node> keep(node);
    const Vec2 world = node->getParent()->convertToWorldSpace(node->getPosition());
    node->removeFromParentAndCleanup(false);
    node->setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(node);
}

TEST_F(PhysicsTest, ReparentingAFallingBodyDoesNotMakeItJump) {
    // Each call starts a fresh scene, so both runs begin from the same state and differ only in
    // the move at frame 20. The new parent is shifted, halved and turned, so local coordinates
    // change a lot and only the on-screen paths can be compared.
    auto trajectory = [&](bool moveIt) {
        startScene();
        Node* from = Node::create();
        from->setPosition(100, 100);
        scene->addChild(from);
        Node* to = Node::create();
        to->setPosition(300, 50);
        to->setScale(0.5f);
        to->setRotation(30);
        scene->addChild(to);
        Node* ball = addCircle(from, {200, 500}, 20);
        PhysicsBody::getBody(ball)->setVelocity({40, 0});
        std::vector<Vec2> path;
        for (int frame = 0; frame < 40; ++frame) {
            if (moveIt && frame == 20) reparent(ball, to);
            frames(1);
            path.push_back(worldCentre(ball));
        }
        EXPECT_EQ(ball->getParent(), moveIt ? to : from);
        return path;
    };
    const std::vector<Vec2> stayed = trajectory(false);
    const std::vector<Vec2> moved = trajectory(true);
    ASSERT_EQ(stayed.size(), moved.size());
    for (std::size_t i = 0; i < stayed.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "frame " << i);
        EXPECT_NEAR(moved[i].x, stayed[i].x, 0.01f);
        EXPECT_NEAR(moved[i].y, stayed[i].y, 0.01f);
    }
    // Forty frames are two thirds of a second, a fall of about 55 points.
    EXPECT_LT(stayed.back().y, stayed.front().y - 50);  // it really was falling
}

TEST_F(PhysicsTest, DisablingEveryBodyFreezesTheirNodesUntilEnabledAgain) {
    addChain(scene, {{0, 100}, {640, 100}});
    std::vector<Node*> balls;
    for (int i = 0; i < 5; ++i)
        balls.push_back(addCircle(scene, {100.0f + 100 * i, 300.0f + 40 * i}, 20));
    frames(30);
    std::vector<Vec2> frozen;
    for (Node* ball : balls) frozen.push_back(ball->getPosition());
    // The floor's body is switched off too. Disabled bodies stay in getBodies(), which the later
    // loop needs in order to find them and switch them on again.
    for (PhysicsBody* body : world->getBodies()) body->setEnabled(false);
    frames(60);
    for (std::size_t i = 0; i < balls.size(); ++i) EXPECT_EQ(balls[i]->getPosition(), frozen[i]);

    // Back on, they carry on falling at the speed they had.
    const float speed = PhysicsBody::getBody(balls[4])->getVelocity().y;
    // Half a second of falling gives about -125, and disabling the body has not cleared it.
    EXPECT_LT(speed, -100);
    for (PhysicsBody* body : world->getBodies()) body->setEnabled(true);
    frames(1);
    EXPECT_NEAR(balls[4]->getPositionY() - frozen[4].y, speed / 60, 3);
    seconds(6);  // restitution 0.5: they bounce a while
    for (Node* ball : balls) EXPECT_NEAR(ball->getPositionY(), 120.5f, 1.5f);
}

TEST_F(PhysicsTest, ADisabledEdgeHoldsNothing) {
    Node* ledge = addChain(scene, {{0, 300}, {640, 300}});
    addChain(scene, {{0, 100}, {640, 100}});
    PhysicsBody::getBody(ledge)->setEnabled(false);
    Node* ball = addCircle(scene, {320, 400}, 20);
    seconds(3);
    // The ball started above the ledge, which would have held it near 320.5.
    EXPECT_NEAR(ball->getPositionY(), 120.5f, 1.5f);
}

TEST_F(PhysicsTest, RemovingOrReplacingANodesBodyTakesTheOldOneOutOfTheWorld) {
    addChain(scene, {{0, 100}, {640, 100}});
    Node* ball = addCircle(scene, {320, 300}, 20);
    ASSERT_EQ(world->getBodies().size(), 2u);
    seconds(3);
    EXPECT_NEAR(ball->getPositionY(), 120.5f, 1.5f);

    // The reference keeps the body alive after its node is removed, so it can still be asked for
    // its world at the end.
    RefPtr<PhysicsBody> bigger = PhysicsBody::createCircle(40);
    PhysicsBody::setBody(ball, bigger.get());
    EXPECT_EQ(PhysicsBody::getBody(ball), bigger.get());
    // The old body leaves as the new one joins, without a step in between, so the count stays at
    // two: floor and ball.
    EXPECT_EQ(world->getBodies().size(), 2u);
    EXPECT_EQ(bigger->getWorld(), world);
    seconds(3);
    // The bigger circle begins about 20 points deep in the floor and is pushed out to 100 + 40
    // plus the gap.
    EXPECT_NEAR(ball->getPositionY(), 140.5f, 1.5f);

    ball->removeFromParent();
    EXPECT_EQ(world->getBodies().size(), 1u);
    EXPECT_EQ(bigger->getWorld(), nullptr);
}

TEST_F(PhysicsTest, PhysicsHoldsWhileTheSceneIsPausedOrTheFrameLoopStopped) {
    Node* ball = addCircle(scene, {320, 600}, 20);
    frames(10);
    const Vec2 at = ball->getPosition();
    scene->pause();
    // The director is still stepped here; it is the paused scene that holds its physics back.
    frames(30);
    EXPECT_EQ(ball->getPosition(), at);
    scene->resume();
    Director::getInstance()->stopAnimation();
    frames(30);
    EXPECT_EQ(ball->getPosition(), at);
    Director::getInstance()->startAnimation();
    frames(1);
    EXPECT_LT(ball->getPositionY(), at.y);
}

TEST_F(PhysicsTest, ACoveredSceneHoldsItsBodiesAndCarriesOnWhenUncovered) {
    Node* ball = addCircle(scene, {320, 600}, 20);
    frames(20);
    Director::getInstance()->pushScene(Scene::create());
    frames(1);  // scenes switch at the end of a frame
    // Read after the switching frame, since the old scene still runs during it.
    const Vec2 at = ball->getPosition();
    const Vec2 velocity = PhysicsBody::getBody(ball)->getVelocity();
    frames(30);
    EXPECT_FALSE(scene->isRunning());
    EXPECT_EQ(ball->getPosition(), at);
    Director::getInstance()->popScene();
    frames(1);  // the scene comes back at the end of this frame
    EXPECT_EQ(PhysicsBody::getBody(ball)->getWorld(), world);
    EXPECT_EQ(PhysicsBody::getBody(ball)->getVelocity(), velocity);
    frames(1);
    // About 21 frames of falling give some 87 points per second, or 1.5 points a frame. A much
    // bigger move would mean the covered time was being caught up.
    EXPECT_NEAR(ball->getPositionY() - at.y, velocity.y / 60, 1);
}

TEST_F(PhysicsTest, BodiesInASceneWithoutAWorldStayPutUntilOneArrives) {
    // This discards the fixture's scene, so the scene and world members are not used below.
    Director::getInstance()->reset();
    Scene* plain = Scene::create();
    Director::getInstance()->runWithScene(plain);
    Node* ball = addCircle(plain, {320, 600}, 20);
    frames(30);
    EXPECT_EQ(ball->getPosition(), Vec2(320, 600));
    EXPECT_EQ(PhysicsBody::getBody(ball)->getWorld(), nullptr);

    PhysicsWorld* late = PhysicsWorld::attachTo(plain);
    ASSERT_NE(late, nullptr);
    // Attaching again returns the existing world instead of making a second one. Bodies already in
    // the scene join it at once, without waiting for a frame.
    EXPECT_EQ(PhysicsWorld::attachTo(plain), late);
    EXPECT_EQ(PhysicsBody::getBody(ball)->getWorld(), late);
    frames(30);
    EXPECT_LT(ball->getPositionY(), 600);
}

TEST_F(PhysicsTest, ADynamicBodyTurnsItsNodeClockwiseInItsParentsSpace) {
    Node* turned = Node::create();
    turned->setPosition(320, 480);
    turned->setRotation(90);
    scene->addChild(turned);
    // Without gravity the wheel travels in a straight line, 60 points in the one second.
    world->setGravity({});
    Node* wheel = addCircle(turned, {0, 0}, 20);
    PhysicsBody* body = PhysicsBody::getBody(wheel);
    body->setAngularVelocity(90);  // clockwise, on screen
    body->setVelocity({60, 0});    // to the right, on screen
    seconds(1);
    // The body's rotation is measured on screen, so it includes the parent's 90 degrees; the
    // node's holds only the 90 it spun itself.
    EXPECT_NEAR(body->getRotation(), 90 + 90, 0.5f);
    EXPECT_NEAR(wheel->getRotation(), 90, 0.5f);
    // On screen it moved right; in the parent, turned a quarter clockwise, that is up.
    EXPECT_NEAR(worldCentre(wheel).x, 380, 0.5f);
    EXPECT_NEAR(wheel->getPositionY(), 60, 0.5f);
    EXPECT_NEAR(wheel->getPositionX(), 0, 0.5f);
}

TEST_F(PhysicsTest, ShapesAreSizedForTheNodeAsItIsWhenItGetsItsBody) {
    addChain(scene, {{0, 100}, {640, 100}});
    Node* doubled = Node::create();
    doubled->setScale(2);
    scene->addChild(doubled);
    // A 40-point kernel drawn at half size, inside a parent at twice the size: 40 on screen.
    Node* kernel = Node::create();
    kernel->setContentSize({40, 40});
    kernel->setAnchorPoint({0.5f, 0.5f});
    kernel->setScale(0.5f);
    kernel->setPosition(160, 200);
    // The radius already includes the node's own scale: 20 * 0.5 is 10, which the parent's scale
    // of 2 makes 20 on screen. The scale must be set before the body, because later scaling is
    // measured against it.
    PhysicsBody::setBody(kernel, PhysicsBody::createCircle(20 * 0.5f));
    doubled->addChild(kernel);
    seconds(6);
    EXPECT_NEAR(worldCentre(kernel).y, 120.5f, 1.5f);

    // Growing the kernel grows its circle.
    kernel->setScale(1);
    seconds(2);
    // Going from 0.5 to 1 doubles the on-screen radius from 20 to 40.
    EXPECT_NEAR(worldCentre(kernel).y, 140.5f, 1.5f);
}

TEST(PhysicsShapeTest, BadShapesAreRefused) {
    EXPECT_EQ(PhysicsShape::createCircle(0), nullptr);
    EXPECT_EQ(PhysicsShape::createCircle(-3), nullptr);
    EXPECT_EQ(PhysicsShape::createEdgeChain({{1, 1}}), nullptr);
    EXPECT_EQ(PhysicsShape::createEdgeChain({{0, 0}, {NAN, 1}}), nullptr);
    EXPECT_EQ(PhysicsShape::createEdgeBox({0, 10}), nullptr);
    EXPECT_EQ(PhysicsBody::createCircle(0), nullptr);
    // This test has no fixture to reset the director for it.
    Director::getInstance()->reset();
}

}  // namespace kt::test
