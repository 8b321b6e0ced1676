#include "tests/physics/PhysicsTestScene.h"

namespace kt::test {

using ChainTest = PhysicsTest;

TEST_F(ChainTest, Smoke) {
    addChain(scene, {{0, 100}, {600, 100}});
    Node* ball = addCircle(scene, {300, 400}, 20);
    seconds(3);
    EXPECT_NEAR(ball->getPositionY(), 120, 1.0f);
}

}  // namespace kt::test
