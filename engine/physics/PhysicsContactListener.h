#pragma once

#include <functional>

#include "engine/physics/PhysicsContact.h"
#include "engine/scene/Component.h"

namespace kt {

class PhysicsWorld;

// Hears of contacts in the physics world of its node's scene, for as long as the node is in
// a running scene (and not paused). Add it to the node as a component; give further listeners
// on the same node names of their own.
//
// Listeners hear only of shapes whose masks ask for it (see PhysicsShape). The callbacks run
// inside the world's step: they may read anything and change bodies, nodes and the tree
// (Box2D sees the changes after the step), but must not rely on a change taking effect at once.
class PhysicsContactListener : public Component {
public:
    static constexpr const char* COMPONENT_NAME = "PhysicsContactListener";

    static PhysicsContactListener* create();
    bool init() override;
    ~PhysicsContactListener() override;

    // The two shapes start touching. False: they pass through each other until they part.
    std::function<bool(PhysicsContact&)> onContactBegin;
    // Before each step in which they touch. False: the contact is not processed in this step.
    std::function<bool(PhysicsContact&)> onContactPreSolve;
    // They stopped touching (not called when a body leaves the world).
    std::function<void(PhysicsContact&)> onContactSeparate;

    void onEnter() override;
    void onExit() override;
    void onRemove() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* _world = nullptr;
};

}  // namespace kt
