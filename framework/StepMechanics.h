#pragma once

#include <string>
#include <vector>

#include "engine/math/Vec2.h"

namespace kt {
class ClippingNode;
class Node;
class PhysicsBody;
class Sprite;
}  // namespace kt

class BaseStepLayer;
class StudioLayer;

// What the making steps do alike, written once: node-space conversion, the physics world and
// its bodies, clipping a sprite, going on to the next step and looking the scene's nodes up.
namespace StepMechanics {

// The node's position in world space.
kt::Vec2 worldPosition(const kt::Node* node);
// A world point in the space of the node's parent, where the node's position lives.
kt::Vec2 inParentOf(const kt::Node* node, const kt::Vec2& world);
// The centre of the node's content, in the node's own space (where its children live).
kt::Vec2 centreOf(const kt::Node* node);
// The centre of the node's content in world space.
kt::Vec2 worldCentre(const kt::Node* node);

// The physics world of the step's scene as the making steps want it: a soft gravity, no
// debug drawing. Nothing when the scene has no world.
void setUpMakingWorld(kt::Node* inScene);
// Puts an edge body (a chain or a box, its points relative to the node's centre) on a new
// holder at the node's centre. The body, or null when there was none to put.
kt::PhysicsBody* addCentredEdge(kt::Node* node, kt::PhysicsBody* edge);
// An edge chain through points relative to the node's centre, on a holder there.
kt::PhysicsBody* addCentredEdgeChain(kt::Node* node, const std::vector<kt::Vec2>& points);
// Gives a spawned piece (a kernel, a popcorn) a circle body of that radius; the body, for its
// bits, tag and velocity, or null when none could be made.
kt::PhysicsBody* giveCircleBody(kt::Node* piece, float radius);

// Makes the sprite show through the stencil: its own picture goes transparent (and its name
// free), and a copy of it named "inner" is drawn inside a clipping node added to it. Null
// (and the sprite untouched) when one of them could not be made.
kt::ClippingNode* clipThrough(kt::Sprite* sprite, kt::Sprite* stencil, float alphaThreshold);

// Replaces the running scene by a new one (physics-enabled or plain) holding the step, under
// a page turn of that many seconds. False when there is no step or no scene.
bool turnPageTo(BaseStepLayer* next, bool physics, float seconds = 1.8f);

// The scene nodes a screen relies on, looked up once: each missing one is logged once
// ("Screen: file has no node NAME"), and `complete()` says whether every one was there.
class SceneNodes {
public:
    SceneNodes(const StudioLayer* layer, std::string screen, std::string file);
    kt::Node* need(const std::string& name);
    bool complete() const { return _complete; }

private:
    const StudioLayer* _layer;
    std::string _screen;
    std::string _file;
    bool _complete;
};

}  // namespace StepMechanics
