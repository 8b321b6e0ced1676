/*
 * Simulates the same pile of circles repeatedly and compares final positions by exact equality,
 * first at one frame time, then at 30, 60 and 120 frames a second.
 */
#include "tests/physics/PhysicsTestScene.h"

namespace kt::test {

class DeterminismTest : public PhysicsTest {
protected:
    // Forty circles tipped into the bowl at once, run for four seconds at one frame time.
    std::vector<Vec2> run(float dt) {
        startScene();
        Node* bowl = Node::create();
        bowl->setPosition(320, 300);
        scene->addChild(bowl);
        addChain(bowl, kBowlHollow);
        // Seeded anew on each run, so the draws repeat exactly as long as their order is kept.
        Lcg random(11);
        std::vector<Node*> circles;
        for (int i = 0; i < 40; ++i) {
            // Five rows of eight, 45 points apart, from 200 up to 380 before the random offset.
            const Vec2 at{static_cast<float>(random.next(300) - 150),
                          200.0f + 45 * (i / 8) + random.next(10)};
            circles.push_back(addCircle(bowl, at, 14.0f + random.next(6)));
            PhysicsBody::getBody(circles.back())->setVelocity({random.next(200) - 100.0f, 0});
        }
        // Four seconds are 120, 240 or 480 frames, depending on dt.
        seconds(4, dt);
        std::vector<Vec2> positions;
        for (Node* circle : circles) positions.push_back(circle->getPosition());
        return positions;
    }
};

TEST_F(DeterminismTest, TheSameInputsGiveTheSamePositionsOnEveryRun) {
    const std::vector<Vec2> first = run(1.0f / 60);
    const std::vector<Vec2> second = run(1.0f / 60);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, std::vector<Vec2>(first.size()));  // they did get somewhere
}

TEST_F(DeterminismTest, PositionsDoNotDependOnTheFrameRate) {
    const std::vector<Vec2> at60 = run(1.0f / 60);
    EXPECT_EQ(run(1.0f / 30), at60);
    EXPECT_EQ(run(1.0f / 120), at60);
}

}  // namespace kt::test
