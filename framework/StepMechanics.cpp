/*
 * Gives the making steps their shared mechanics: conversions between node, parent and world space,
 * physics bodies placed by such coordinates, sprite clipping and the page turn to the next step.
 * The functions keep no state, and those that build something report failure by null or false.
 * SceneNodes does keep state: it gathers the outcome of its lookups, so complete() has a meaning
 * once the need() calls are done.
 */
#include "framework/StepMechanics.h"

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/BaseStepLayer.h"
#include "framework/StudioLayer.h"

namespace StepMechanics {

// A node's position is measured in its parent's space, so the parent does the conversion; without
// a parent the position is taken as a world position.
kt::Vec2 worldPosition(const kt::Node* node) {
    const kt::Node* parent = node->getParent();
    return parent ? parent->convertToWorldSpace(node->getPosition()) : node->getPosition();
}

kt::Vec2 inParentOf(const kt::Node* node, const kt::Vec2& world) {
    const kt::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(world) : world;
}

kt::Vec2 centreOf(const kt::Node* node) {
    const kt::Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

kt::Vec2 worldCentre(const kt::Node* node) {
    return node->convertToWorldSpace(centreOf(node));
}

void setUpMakingWorld(kt::Node* inScene) {
    if (auto* world = kt::PhysicsWorld::getWorld(inScene)) {
        world->setGravity({0, -250});
        world->setDebugDrawEnabled(false);
    }
}

// The holder is what makes centre-relative points work: in a 200 by 100 node it sits at (100, 50),
// so a point (-100, 50) lands at (0, 100) in the node's space. A null edge is accepted, which lets
// addCentredEdgeChain pass on a failed creation unchecked.
kt::PhysicsBody* addCentredEdge(kt::Node* node, kt::PhysicsBody* edge) {
    if (!node || !edge) return nullptr;
    auto* holder = kt::Node::create();
    if (!holder) return nullptr;
    holder->setPosition(node->getContentSize().width / 2, node->getContentSize().height / 2);
    kt::PhysicsBody::setBody(holder, edge);
    node->addChild(holder);
    return edge;
}

kt::PhysicsBody* addCentredEdgeChain(kt::Node* node, const std::vector<kt::Vec2>& points) {
    return addCentredEdge(node, kt::PhysicsBody::createEdgeChain(points, {}, 1));
}

kt::PhysicsBody* giveCircleBody(kt::Node* piece, float radius) {
    auto* body = kt::PhysicsBody::createCircle(radius);
    if (body) kt::PhysicsBody::setBody(piece, body);
    return body;
}

kt::ClippingNode* clipThrough(kt::Sprite* sprite, kt::Sprite* stencil, float alphaThreshold) {
    if (!sprite || !stencil || !sprite->getSpriteFrame()) return nullptr;
    kt::Sprite* inner = kt::Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
    kt::ClippingNode* clip = kt::ClippingNode::create(stencil);
    if (!clip || !inner) return nullptr;
    // With cascading on, opacity 0 would pass down to the copy added below and hide it too.
    sprite->setCascadeOpacityEnabled(false);
    sprite->setName("");
    sprite->setOpacity(0);
    clip->setAlphaThreshold(alphaThreshold);
    const kt::Size& own = sprite->getContentSize();
    inner->setPosition(own.width / 2, own.height / 2);
    inner->setName("inner");
    clip->addChild(inner);
    sprite->addChild(clip);
    return clip;
}

bool turnPageTo(BaseStepLayer* next, bool physics, float seconds) {
    if (!next) return false;
    kt::Scene* scene = physics ? kt::createPhysicsScene() : kt::Scene::create();
    if (!scene) return false;
    scene->addChild(next);
    kt::Director::getInstance()->replaceScene(
        kt::TransitionPageTurn::create(seconds, scene, false));
    return true;
}

// The layer pointer itself initialises _complete, so a null layer starts out incomplete.
SceneNodes::SceneNodes(const StudioLayer* layer, std::string screen, std::string file)
    : _layer(layer), _screen(std::move(screen)), _file(std::move(file)), _complete(layer) {}

kt::Node* SceneNodes::need(const std::string& name) {
    kt::Node* node = _layer ? _layer->getNodeByName(name) : nullptr;
    if (!node) {
        kt::log(_screen + ": " + _file + " has no node " + name);
        // Nothing sets this back to true: one missing node marks the whole set incomplete, even
        // when later lookups succeed.
        _complete = false;
    }
    return node;
}

}  // namespace StepMechanics
