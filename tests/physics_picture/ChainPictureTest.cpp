/*
 * Runs a whole physics scene and judges it twice, by body positions and by rendered pixels. Eighty
 * circles fall into a chain-shaped bowl for eight simulated seconds. Their final centres are then
 * compared with the height of the same polyline that built the bowl's edge, and the last state is
 * rendered and sampled at chosen points. The director is a shared singleton, so the test resets it
 * before and after.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Image.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

using kt::Vec2;

// Corner points in the bowl's own coordinates. They must run left to right with growing x, because
// chainHeightAt searches by x and divides by each segment's width.
const std::vector<Vec2> kHollow{{-215.5f, 138.8f}, {-165.5f, 6.4f},  {-100.1f, -78.3f},
                                {-38.2f, -104.5f}, {63.3f, -104.5f}, {137.5f, -57.2f},
                                {176.2f, 10.7f},   {219.3f, 156.5f}};

kt::Texture* disc(int radius, kt::Color4B colour) {
    kt::Image image(radius * 2, radius * 2);
    for (int y = 0; y < radius * 2; ++y)
        for (int x = 0; x < radius * 2; ++x) {
            const float dx = x + 0.5f - radius, dy = y + 0.5f - radius;
            if (dx * dx + dy * dy <= radius * radius) image.setPixel(x, y, colour);
        }
    return kt::Texture::create(std::move(image));
}

// Interpolates linearly within the segment that spans x. For x = -190.5, halfway along the first
// segment, the result is (138.8 + 6.4) / 2 = 72.6.
float chainHeightAt(float x) {
    for (std::size_t i = 0; i + 1 < kHollow.size(); ++i) {
        const Vec2 a = kHollow[i], b = kHollow[i + 1];
        if (x >= a.x && x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return 1e9f;  // outside the bowl's span: never "inside"
}

TEST(ChainPicture, EightyCirclesComeToRestInTheHollowAndShowThere) {
    auto* director = kt::Director::getInstance();
    director->reset();
    kt::Scene* scene = kt::createPhysicsScene();
    kt::PhysicsWorld::getWorld(scene)->setGravity({0, -250});
    scene->addChild(kt::LayerColor::create({255, 246, 225, 255}));

    auto* bowl = kt::Node::create();
    bowl->setPosition(320, 360);
    scene->addChild(bowl);
    kt::Texture* rimDot = disc(4, {90, 56, 72, 255});
    // Each segment gets dots at fractions 0 to 0.95, so a shared corner is drawn once, by the
    // segment that starts there.
    for (std::size_t i = 0; i + 1 < kHollow.size(); ++i)
        for (int step = 0; step < 20; ++step) {
            auto* dot = kt::Sprite::createWithTexture(rimDot);
            dot->setPosition(kHollow[i].lerp(kHollow[i + 1], step / 20.0f));
            bowl->addChild(dot);
        }
    kt::PhysicsBody::setBody(bowl, kt::PhysicsBody::createEdgeChain(kHollow, {}, 1));

    kt::Texture* kernel = disc(12, {255, 196, 40, 255});
    std::vector<kt::Sprite*> circles;
    // Eight rows of ten. The spacing of 30 by 28 exceeds the diameter of 24, so no two circles
    // overlap at the start.
    for (int i = 0; i < 80; ++i) {
        auto* circle = kt::Sprite::createWithTexture(kernel);
        circle->setPosition(320 - 150 + (i % 10) * 30, 560 + (i / 10) * 28);
        scene->addChild(circle);
        kt::PhysicsBody::setBody(circle, kt::PhysicsBody::createCircle(12, {}, {}));
        circles.push_back(circle);
    }
    director->runWithScene(scene);
    for (int frame = 0; frame < 60 * 8; ++frame) director->step(1.0f / 60);

    for (kt::Sprite* circle : circles) {
        const Vec2 local = circle->getPosition() - bowl->getPosition();
        EXPECT_GT(local.y, chainHeightAt(local.x)) << "x=" << local.x;
        EXPECT_LT(std::fabs(local.x), 220.0f);
    }

    kt::Renderer renderer;
    ASSERT_TRUE(renderer.init(640, 960));
    const kt::Image& frame = renderer.renderScene(scene);
    // The bottom of the hollow is covered by kernels, the air above the bowl is not.
    EXPECT_EQ(frame.getPixel(320, 960 - 270).r, 255);
    // The background's red is 255 as well, so it is blue, 40 against 225, that tells a kernel from
    // empty air.
    EXPECT_EQ(frame.getPixel(320, 960 - 270).b, 40);
    EXPECT_EQ(frame.getPixel(320, 960 - 800), (kt::Color4B{255, 246, 225, 255}));

    std::filesystem::create_directories(TEST_OUTPUT_DIR);
    EXPECT_TRUE(renderer.saveFrame(TEST_OUTPUT_DIR "/physics-80-circles.png"));
    director->reset();
}

}  // namespace
