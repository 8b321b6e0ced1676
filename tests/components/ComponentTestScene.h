#pragma once

#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

// A shown scene on a stepped clock.
class ComponentTestScene : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        director->reset();
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override { director->reset(); }

    void run(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) director->step(kDt);
    }

    // A node of the given size, anchored at its centre, placed in `parent` (the scene when null).
    kt::Node* addNode(kt::Vec2 position, kt::Size size, kt::Node* parent = nullptr,
                      int z = 0) {
        kt::Node* node = kt::Node::create();
        node->setContentSize(size);
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(position);
        (parent ? parent : scene)->addChild(node, z);
        return node;
    }

    kt::Director* director = kt::Director::getInstance();
    kt::Scene* scene = nullptr;
};
