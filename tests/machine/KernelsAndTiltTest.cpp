// Two rules of the machine step that only show with real input and real physics: kernels
// fly through each other high up and pile up low in the kettle, and a real tilt of the device
// (not the tap that stands in for it) pours a container.
#include "MachineFixture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Sprite.h"
#include "framework/components/DragFall.h"

namespace {

// Two kernels like the popped ones, thrown at each other head on in the kettle's space, at
// height `y` of the kettle (the floor is at getKernelFloor()). Returns whether the one thrown
// down from above is still above the other afterwards, that is whether they met.
bool kernelsMeet(kt::Harness& harness, kt::Node* bowl, float y) {
    auto throwKernel = [&](float at, float speed) {
        kt::Sprite* kernel = kt::Sprite::create("PNG/popcorn_make_2/corn1.png");
        kt::PhysicsBody* body = kt::PhysicsBody::createCircle(17);
        if (!kernel || !body) return static_cast<kt::Sprite*>(nullptr);
        body->setTag(PopcornMachineLayer::kKernelTag);
        body->setContactTestBitmask(1);
        body->setGravityEnabled(false);
        body->setVelocity({0, speed});
        kernel->setPosition(120, at);
        kt::PhysicsBody::setBody(kernel, body);
        bowl->addChild(kernel, 1);
        return kernel;
    };
    kt::Sprite* upper = throwKernel(y + 25, -150);
    kt::Sprite* lower = throwKernel(y - 25, 150);
    if (!upper || !lower) return false;
    harness.step(0.5);  // they would have crossed by 150 points
    const bool met = upper->getPositionY() > lower->getPositionY();
    upper->removeFromParent();
    lower->removeFromParent();
    return met;
}

TEST_F(MachineTest, KernelsPassEachOtherHighAndPileUpLow) {
    harness().step(0.1);
    kt::Node* bowl = node("bowl");
    ASSERT_NE(bowl, nullptr);
    const float floor = screen->getKernelFloor();
    ASSERT_GT(floor, 0);
    EXPECT_FALSE(kernelsMeet(harness(), bowl, floor + 200))
        << "two kernels high above the kettle collide";
    EXPECT_TRUE(kernelsMeet(harness(), bowl, floor - 60))
        << "two kernels down in the kettle pass through each other";
}

TEST_F(MachineTest, TiltingTheDevicePoursTheOil) {
    openLid();
    ASSERT_TRUE(waitUntilOnStage("oil"));
    harness().drag(centre("oil"), centre("limit"), 0.5);
    harness().step(0.6);  // into its pouring pose; now it waits for the tilt
    kt::Node* jug = node("oil");
    auto* drag = dynamic_cast<DragFall*>(jug->getComponent("DragFall"));
    ASSERT_NE(drag, nullptr);
    EXPECT_TRUE(screen->getGravityPrompt()->isVisible()) << "no hint to tilt";
    EXPECT_TRUE(inputOn());
    harness().step(1.0);
    EXPECT_TRUE(inputOn()) << "it poured without a tilt";

    // The device tips to the left, past the jug's end rotation of -55 degrees.
    harness().tilt(-0.7f, 0.1f, -0.7f);
    harness().step(0.1);
    EXPECT_FALSE(inputOn()) << "the tilt did not start the pour";
    EXPECT_FALSE(screen->getGravityPrompt()->isVisible());
    ASSERT_TRUE(harness().waitFor([&] { return screen->getFinishedPours() == 1; }, 5.0));
    harness().tilt(0, 0, -1);
    EXPECT_EQ(screen->getPourOperations(), 2) << "the kernels are not next";
}

}  // namespace
