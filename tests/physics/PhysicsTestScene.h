#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace kt::test {

// A running physics scene and the frames to move it along.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        scene = createPhysicsScene();
        ASSERT_NE(scene, nullptr);
        world = PhysicsWorld::getWorld(scene);
        ASSERT_NE(world, nullptr);
        world->setGravity({0, -250});
        Director::getInstance()->runWithScene(scene);
        Director::getInstance()->step(0);  // the scene enters
        ASSERT_TRUE(scene->isRunning());
    }
    void TearDown() override { Director::getInstance()->reset(); }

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

    // A node with a dynamic circle, at `position` in `parent`.
    static Node* addCircle(Node* parent, Vec2 position, float radius) {
        Node* ball = Node::create();
        ball->setContentSize({radius * 2, radius * 2});
        ball->setAnchorPoint({0.5f, 0.5f});
        ball->setPosition(position);
        PhysicsBody::setBody(ball, PhysicsBody::createCircle(radius));
        parent->addChild(ball);
        return ball;
    }

    Scene* scene = nullptr;
    PhysicsWorld* world = nullptr;
};

}  // namespace kt::test
