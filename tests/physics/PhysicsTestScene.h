#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace kt::test {

// The hollow of the popcorn bowl: a U open at the top, relative to the bowl's centre.
inline const std::vector<Vec2> kBowlHollow{{-215.5f, 138.8f}, {-165.5f, 6.4f},  {-100.1f, -78.3f},
                                           {-38.2f, -104.5f}, {63.3f, -104.5f}, {137.5f, -57.2f},
                                           {176.2f, 10.7f},   {219.3f, 156.5f}};

// The height of a chain (through points sorted by x) at x.
inline float chainHeightAt(const std::vector<Vec2>& points, float x) {
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i], b = points[i + 1];
        if (x >= a.x && x <= b.x) return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
    return x < points.front().x ? points.front().y : points.back().y;
}

// Same numbers on every run.
class Lcg {
public:
    explicit Lcg(uint32_t seed) : _state(seed) {}
    int next(int modulo) {
        _state = _state * 1664525u + 1013904223u;
        return static_cast<int>((_state >> 8) % static_cast<uint32_t>(modulo));
    }

private:
    uint32_t _state;
};

// A running physics scene and the frames to move it along.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override { startScene(); }
    void TearDown() override { Director::getInstance()->reset(); }

    void startScene() {
        Director::getInstance()->reset();
        scene = createPhysicsScene();
        ASSERT_NE(scene, nullptr);
        world = PhysicsWorld::getWorld(scene);
        ASSERT_NE(world, nullptr);
        world->setGravity({0, -250});
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->step(0);  // the scene enters
        ASSERT_TRUE(scene->isRunning());
    }

    static void frames(int count, float dt = 1.0f / 60) {
        for (int i = 0; i < count; ++i) Director::getInstance()->step(dt);
    }
    static void seconds(float s, float dt = 1.0f / 60) {
        frames(static_cast<int>(s / dt + 0.5f), dt);
    }

    // A node holding a static chain, at `position` in `parent`.
    static Node* addChain(Node* parent, const std::vector<Vec2>& points, Vec2 position = {}) {
        Node* holder = Node::create();
        holder->setPosition(position);
        PhysicsBody::setBody(holder, PhysicsBody::createEdgeChain(points));
        parent->addChild(holder);
        return holder;
    }

    // A node with a dynamic circle centred on `position` in `parent`.
    static Node* addCircle(Node* parent, Vec2 position, float radius) {
        Node* ball = Node::create();
        ball->setContentSize({radius * 2, radius * 2});
        ball->setAnchorPoint({0.5f, 0.5f});
        ball->setPosition(position);
        PhysicsBody::setBody(ball, PhysicsBody::createCircle(radius));
        parent->addChild(ball);
        return ball;
    }

    static Vec2 worldCentre(const Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }

    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};

}  // namespace kt::test
