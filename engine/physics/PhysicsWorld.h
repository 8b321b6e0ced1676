#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/scene/Component.h"

class b2Body;
class b2Fixture;
class b2World;

namespace kt {

class Node;
class PhysicsBody;
class PhysicsContact;
class PhysicsContactListener;
class PhysicsContactRelay;
class PhysicsShape;
class Scene;

// The physics of one scene: a component on the scene, named "PhysicsWorld". While the scene
// runs it steps itself once a frame on the Director's scheduler (so pausing the scene or
// stopping the frame loop stops it), in fixed sub-steps so that what happens does not depend
// on the frame rate. Each frame it first moves bodies whose nodes were moved by others, then
// steps, then moves the nodes of dynamic bodies. Units are points, seconds and degrees.
class PhysicsWorld : public Component {
public:
    static constexpr const char* COMPONENT_NAME = "PhysicsWorld";

    static PhysicsWorld* create();
    // The scene's world, made and attached if it has none yet.
    static PhysicsWorld* attachTo(Scene* scene);
    // The world of the node's scene, or null.
    static PhysicsWorld* getWorld(const Node* node);

    bool init() override;
    ~PhysicsWorld() override;

    // Points per second squared; (0, -98) at first.
    void setGravity(const Vec2& gravity);
    Vec2 getGravity() const { return _gravity; }
    // Whether the shapes are drawn over the scene (for looking at a level, not for players).
    void setDebugDrawEnabled(bool enabled) { _debugDraw = enabled; }
    bool isDebugDrawEnabled() const { return _debugDraw; }
    // Seconds per sub-step; 1/120 at first.
    void setFixedStep(float seconds);
    float getFixedStep() const { return static_cast<float>(_fixedStep); }

    // Advances by dt: as many whole sub-steps as fit, the rest carried to the next call.
    // The scheduler calls this once a frame; call it by hand only for a world you step yourself.
    void step(float dt);

    // Bodies in the order they joined.
    const std::vector<PhysicsBody*>& getBodies() const { return _bodies; }

    void onAdd() override;
    void onEnter() override;
    void onExit() override;
    void onRemove() override;

private:
    friend class PhysicsBody;
    friend class PhysicsContactListener;
    friend class PhysicsContactRelay;

    b2World* getB2World() const { return _world.get(); }
    bool isLocked() const;
    bool isStepping() const { return _stepping; }

    void addBody(PhysicsBody* body);
    void removeBody(PhysicsBody* body);
    void attachSubtree(Node* node);
    void detachAll();
    void deferUpdate(PhysicsBody* body);
    void destroyB2Body(b2Body* body);
    void destroyFixture(b2Body* body, b2Fixture* fixture);
    void forgetShape(const PhysicsShape* shape);
    void flushDeferred();

    void addContactListener(PhysicsContactListener* listener);
    void removeContactListener(PhysicsContactListener* listener);
    // True unless a listener refuses the contact.
    bool dispatchBegin(PhysicsContact& contact);
    bool dispatchPreSolve(PhysicsContact& contact);
    void dispatchSeparate(PhysicsContact& contact);

    std::unique_ptr<PhysicsContactRelay> _relay;
    std::unique_ptr<b2World> _world;
    std::vector<PhysicsBody*> _bodies;
    std::vector<PhysicsContactListener*> _listeners;

    // Box2D cannot change while it steps: these wait for the end of the sub-step.
    std::vector<RefPtr<PhysicsBody>> _deferred;
    std::vector<b2Body*> _doomedBodies;
    std::vector<std::pair<b2Body*, b2Fixture*>> _doomedFixtures;

    Vec2 _gravity{0, -98};
    double _fixedStep = 1.0 / 120;
    double _accumulator = 0;
    bool _debugDraw = false;
    bool _stepping = false;
};

}  // namespace kt
