#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/SteppedScene.h"

// A shown scene on a stepped clock, with nodes of a size and one finger.
class ComponentTestScene : public SteppedScene {
protected:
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

    // One finger, through the dispatcher's platform entry points.
    kt::EventDispatcher* input() { return director->getEventDispatcher(); }
    void touchDown(kt::Vec2 at, int id = 0) { input()->handleTouchesBegin({{id, at}}); }
    void touchMove(kt::Vec2 to, int id = 0) { input()->handleTouchesMove({{id, to}}); }
    void touchUp(kt::Vec2 at, int id = 0) { input()->handleTouchesEnd({{id, at}}); }
    void touchCancel(kt::Vec2 at, int id = 0) { input()->handleTouchesCancel({{id, at}}); }
    // Down at `from`, `steps` equal moves to `to` (one frame apart), not released.
    void dragTo(kt::Vec2 from, kt::Vec2 to, int steps = 4) {
        touchDown(from);
        director->step(kDt);
        for (int i = 1; i <= steps; ++i) {
            touchMove(from + (to - from) * (static_cast<float>(i) / steps));
            director->step(kDt);
        }
    }
};
