#include <cmath>

#include "tests/physics/PhysicsTestScene.h"

namespace kt::test {

namespace {
constexpr Vec2 kBowlCentre{220, 160};

// Where a kernel lies relative to the bowl's hollow, in the bowl's (unscaled) space.
Vec2 inHollow(const Node* kernel) { return kernel->getPosition() - kBowlCentre; }

void expectInsideHollow(const std::vector<Node*>& kernels, const std::vector<float>& radii) {
    for (std::size_t i = 0; i < kernels.size(); ++i) {
        const Vec2 at = inHollow(kernels[i]);
        SCOPED_TRACE(testing::Message() << "kernel " << i << " at " << at.x << ", " << at.y);
        EXPECT_GT(at.x, kBowlHollow.front().x);
        EXPECT_LT(at.x, kBowlHollow.back().x);
        // Above the chain where it lies (a radius up, less a little for overlap), below the rim.
        EXPECT_GT(at.y, chainHeightAt(kBowlHollow, at.x) + radii[i] * 0.7f);
        EXPECT_LT(at.y, kBowlHollow.back().y + radii[i]);
    }
}
}  // namespace

class BowlTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        bowl = Node::create();
        bowl->setContentSize({440, 320});
        bowl->setAnchorPoint({0.5f, 0.5f});
        bowl->setPosition(320, 400);
        scene->addChild(bowl);
        addChain(bowl, kBowlHollow, kBowlCentre);
    }

    // Rubbing a cob: one kernel every 0.2 s, thrown up a little and inwards near the rims.
    void dropKernels(int count) {
        Lcg random(7);
        for (int i = 0; i < count; ++i) {
            const float scale = 0.9f + 0.01f * random.next(10);
            const Vec2 at = kBowlCentre + Vec2{static_cast<float>(random.next(240) - 120), 200};
            Node* kernel = addCircle(bowl, at, 18 * scale);
            kernel->setRotation(static_cast<float>(random.next(360)));
            const float fromCentre = at.x - kBowlCentre.x;
            Vec2 velocity{0, 120};
            if (fromCentre > 100) velocity = {-90, 100};
            if (fromCentre < -100) velocity = {90, 100};
            PhysicsBody::getBody(kernel)->setVelocity(velocity);
            kernels.push_back(kernel);
            radii.push_back(18 * scale);
            seconds(0.2f);
        }
    }

    Node* bowl = nullptr;
    std::vector<Node*> kernels;
    std::vector<float> radii;
};

TEST_F(BowlTest, KernelsDroppedIntoTheHollowComeToRestInsideIt) {
    dropKernels(57);
    seconds(6);
    expectInsideHollow(kernels, radii);
    for (Node* kernel : kernels) EXPECT_LT(PhysicsBody::getBody(kernel)->getVelocity().length(), 5);
    // They lie on each other rather than in one another.
    for (std::size_t i = 0; i < kernels.size(); ++i)
        for (std::size_t j = i + 1; j < kernels.size(); ++j)
            EXPECT_GT(kernels[i]->getPosition().distance(kernels[j]->getPosition()),
                      (radii[i] + radii[j]) * 0.9f);
}

TEST_F(BowlTest, KernelsStayInTheHollowWhileTheBowlGrowsAndJumps) {
    dropKernels(30);
    seconds(3);
    // The finale: the bowl scales to 1.25 while jumping 200 high to a new place, in 1 s.
    const Vec2 from = bowl->getPosition(), to{320, 480};
    for (int frame = 1; frame <= 60; ++frame) {
        const float t = frame / 60.0f;
        bowl->setScale(1 + 0.25f * t);
        bowl->setPosition(from.lerp(to, t) + Vec2{0, 200 * 4 * t * (1 - t)});
        frames(1);
    }
    seconds(2);
    expectInsideHollow(kernels, radii);
    EXPECT_EQ(PhysicsBody::getBody(kernels[0])->getWorld(), world);
}

TEST_F(PhysicsTest, AStaticChainFollowsAParentThatMovesScalesAndTurns) {
    Node* platform = Node::create();
    platform->setPosition(320, 200);
    platform->setScale(0);  // about to pop in
    scene->addChild(platform);
    addChain(platform, {{-100, 0}, {100, 0}});
    frames(1);

    // Moved up and grown to twice the size: the edge now reaches 200 points either side.
    platform->setPosition(320, 400);
    platform->setScale(2);
    Node* ball = addCircle(scene, {470, 600}, 20);
    seconds(3);
    EXPECT_NEAR(ball->getPositionX(), 470, 1);
    EXPECT_NEAR(ball->getPositionY(), 420.5f, 1.5f);

    // Turned clockwise, the right side goes down and the ball rolls off that end.
    platform->setRotation(20);
    seconds(3);
    EXPECT_GT(ball->getPositionX(), 320 + 200 * std::cos(20 * 3.14159f / 180));
    EXPECT_LT(ball->getPositionY(), 300);
}

}  // namespace kt::test
