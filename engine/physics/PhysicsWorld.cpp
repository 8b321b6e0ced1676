/*
 * Runs Box2D in fixed sub-steps and keeps bodies and scene nodes in agreement. step() banks the
 * frame time, brings bodies up to date from their nodes, steps, and writes the results back.
 * During a Box2D step the relay calls the dispatch methods, and changes that Box2D cannot take
 * then are queued for flushDeferred. onEnter schedules the step and gathers bodies and listeners
 * from the tree; onExit undoes both. `_bodies` and `_listeners` hold raw pointers, so members must
 * leave before they die.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContactListener.h"
#include "engine/physics/PhysicsContactRelay.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scheduler.h"

namespace kt {

using namespace physics_units;

namespace {
const char* const kStepKey = "kt.PhysicsWorld.step";
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// After a long stall (a debugger, a slow first frame) the world skips time rather than
// spending many frames catching up.
constexpr int kMostStepsPerFrame = 16;
// Frame times add up in floats; a sub-step is due when this close.
constexpr double kStepEpsilon = 1e-6;

// A listener that is disabled, paused or without an owner stays registered but hears nothing.
bool listening(const PhysicsContactListener* listener) {
    const Node* owner = listener->getOwner();
    return listener->isEnabled() && owner &&
           !Director::getInstance()->getScheduler()->isTargetPaused(owner);
}
}  // namespace

PhysicsWorld* PhysicsWorld::create() { return make<PhysicsWorld>(); }

PhysicsWorld* PhysicsWorld::attachTo(Scene* scene) {
    if (!scene) return nullptr;
    if (auto* world = dynamic_cast<PhysicsWorld*>(scene->getComponent(COMPONENT_NAME)))
        return world;
    PhysicsWorld* world = create();
    return world && scene->addComponent(world) ? world : nullptr;
}

PhysicsWorld* PhysicsWorld::getWorld(const Node* node) {
    const Scene* scene = node ? node->getScene() : nullptr;
    return scene ? dynamic_cast<PhysicsWorld*>(scene->getComponent(COMPONENT_NAME)) : nullptr;
}

bool PhysicsWorld::init() {
    setName(COMPONENT_NAME);
    _relay = std::make_unique<PhysicsContactRelay>(*this);
    _world = std::make_unique<b2World>(toMetres(_gravity));
    // b2World keeps raw pointers to the relay. `_relay` is declared before `_world`, so it is
    // destroyed after it.
    _world->SetContactFilter(_relay.get());
    _world->SetContactListener(_relay.get());
    // Sleeping bodies do not notice the edges under them being moved away by their nodes.
    _world->SetAllowSleeping(false);
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    detachAll();
    flushDeferred();
}

void PhysicsWorld::setGravity(const Vec2& gravity) {
    _gravity = gravity;
    _world->SetGravity(toMetres(gravity));
}

void PhysicsWorld::setFixedStep(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        log("physics: the fixed step must be a positive number of seconds");
        return;
    }
    _fixedStep = seconds;
}

bool PhysicsWorld::isLocked() const { return _world->IsLocked(); }

// --- The step ------------------------------------------------------------------------------

void PhysicsWorld::step(float dt) {
    if (!std::isfinite(dt) || dt <= 0 || _stepping) return;
    _accumulator += dt;
    // At 1/120 s per sub-step, a frame of 1/50 s holds 2.4 of them: 2 are run and about 0.0033 s
    // is carried to the next call.
    int steps = static_cast<int>(std::floor((_accumulator + kStepEpsilon) / _fixedStep));
    if (steps <= 0) return;
    if (steps > kMostStepsPerFrame) {
        steps = kMostStepsPerFrame;
        // Sets the bank to just the capped time, so the subtraction below leaves nothing: of a 1 s
        // stall, 16 sub-steps of 1/120 s (0.133 s) are run and the rest is dropped.
        _accumulator = steps * _fixedStep;
    }
    // The epsilon can round a sub-step up, which would leave the bank slightly below zero.
    _accumulator = std::max(0.0, _accumulator - steps * _fixedStep);

    // A listener may take this component off its scene; the reference keeps it alive until the
    // step returns.
    RefPtr<PhysicsWorld> keep(this);
    // A copy with references, so that bodies may join, leave or be released while it is walked;
    // the `_world` test passes over those that have left.
    std::vector<RefPtr<PhysicsBody>> bodies(_bodies.begin(), _bodies.end());
    for (auto& body : bodies)
        if (body->_world == this) body->syncFromNode();
    _stepping = true;
    for (int i = 0; i < steps; ++i) {
        _world->Step(static_cast<float>(_fixedStep), kVelocityIterations, kPositionIterations);
        // Flushed after each sub-step, so a listener's change counts from the next sub-step and
        // not only from the next frame.
        flushDeferred();
    }
    _stepping = false;
    // Taken again, as listeners may have added or removed bodies during the steps.
    bodies.assign(_bodies.begin(), _bodies.end());
    for (auto& body : bodies)
        if (body->_world == this) body->syncToNode();
}

void PhysicsWorld::flushDeferred() {
    // Fixtures go first, because destroying a body frees the fixtures it still has.
    for (auto& [body, fixture] : _doomedFixtures) body->DestroyFixture(fixture);
    _doomedFixtures.clear();
    for (b2Body* body : _doomedBodies) _world->DestroyBody(body);
    _doomedBodies.clear();
    // Applying one body's changes can defer nothing (Box2D is unlocked now), so one pass does.
    std::vector<RefPtr<PhysicsBody>> deferred = std::move(_deferred);
    _deferred.clear();
    for (auto& body : deferred)
        if (body->_world == this) body->applyPending();
}

// --- Bodies --------------------------------------------------------------------------------

void PhysicsWorld::addBody(PhysicsBody* body) {
    // A body that already has a world is left alone, so attachSubtree may meet it again.
    if (!body || body->_world) return;
    _bodies.push_back(body);
    body->attach(this);
}

void PhysicsWorld::removeBody(PhysicsBody* body) {
    auto found = std::find(_bodies.begin(), _bodies.end(), body);
    if (found == _bodies.end()) return;
    _bodies.erase(found);
    body->detach();
}

void PhysicsWorld::attachSubtree(Node* node) {
    // A node that is not running is skipped together with its whole subtree.
    if (!node->isRunning()) return;
    if (PhysicsBody* body = PhysicsBody::getBody(node)) addBody(body);
    auto* listener = dynamic_cast<PhysicsContactListener*>(
        node->getComponent(PhysicsContactListener::COMPONENT_NAME));
    if (listener) addContactListener(listener);
    for (Node* child : node->getChildren()) attachSubtree(child);
}

void PhysicsWorld::detachAll() {
    while (!_bodies.empty()) removeBody(_bodies.back());
    for (PhysicsContactListener* listener : _listeners) listener->_world = nullptr;
    _listeners.clear();
}

void PhysicsWorld::deferUpdate(PhysicsBody* body) {
    for (auto& waiting : _deferred)
        if (waiting == body) return;
    _deferred.emplace_back(body);
}

void PhysicsWorld::destroyB2Body(b2Body* body) {
    if (!isLocked()) {
        _world->DestroyBody(body);
        return;
    }
    // Its fixtures go with it.
    std::erase_if(_doomedFixtures, [body](const auto& doomed) { return doomed.first == body; });
    _doomedBodies.push_back(body);
}

void PhysicsWorld::destroyFixture(b2Body* body, b2Fixture* fixture) {
    if (isLocked())
        _doomedFixtures.emplace_back(body, fixture);
    else
        body->DestroyFixture(fixture);
}

void PhysicsWorld::forgetShape(const PhysicsShape* shape) { _relay->forget(shape); }

// --- Life on the scene ---------------------------------------------------------------------

void PhysicsWorld::onAdd() {
    if (!dynamic_cast<Scene*>(getOwner())) log("physics: a physics world belongs on a scene");
}

void PhysicsWorld::onEnter() {
    Node* scene = getOwner();
    scene->schedule([this](float dt) { step(dt); }, 0, kStepKey);
    // Bodies already in the tree join now (the world may arrive after them).
    attachSubtree(scene);
}

void PhysicsWorld::onExit() {
    getOwner()->unschedule(kStepKey);
    detachAll();
    // The carried part of a sub-step is dropped, so a scene entered again starts its timing
    // afresh.
    _accumulator = 0;
}

void PhysicsWorld::onRemove() {
    getOwner()->unschedule(kStepKey);
    detachAll();
}

// --- Contact listeners ---------------------------------------------------------------------

void PhysicsWorld::addContactListener(PhysicsContactListener* listener) {
    if (!listener || listener->_world) return;
    listener->_world = this;
    _listeners.push_back(listener);
}

void PhysicsWorld::removeContactListener(PhysicsContactListener* listener) {
    std::erase(_listeners, listener);
    // Clearing `_world` also makes a dispatch in progress skip this listener in its copy of the
    // list.
    listener->_world = nullptr;
}

bool PhysicsWorld::dispatchBegin(PhysicsContact& contact) {
    bool accepted = true;
    // Callbacks may add or remove listeners, so the loop walks a copy whose references keep each
    // one alive. One removed midway fails the `_world` test; one added midway waits for the next
    // event.
    std::vector<RefPtr<PhysicsContactListener>> listeners(_listeners.begin(), _listeners.end());
    for (auto& listener : listeners) {
        if (listener->_world != this || !listening(listener.get()) || !listener->onContactBegin)
            continue;
        // The call stands before `&&` so that every listener hears the contact even after another
        // has refused it.
        accepted = listener->onContactBegin(contact) && accepted;
    }
    return accepted;
}

// Gathers answers as dispatchBegin does, but the relay does not store this refusal: it disables
// the contact for the current step alone.
bool PhysicsWorld::dispatchPreSolve(PhysicsContact& contact) {
    bool accepted = true;
    std::vector<RefPtr<PhysicsContactListener>> listeners(_listeners.begin(), _listeners.end());
    for (auto& listener : listeners) {
        if (listener->_world != this || !listening(listener.get()) || !listener->onContactPreSolve)
            continue;
        accepted = listener->onContactPreSolve(contact) && accepted;
    }
    return accepted;
}

void PhysicsWorld::dispatchSeparate(PhysicsContact& contact) {
    std::vector<RefPtr<PhysicsContactListener>> listeners(_listeners.begin(), _listeners.end());
    for (auto& listener : listeners) {
        if (listener->_world != this || !listening(listener.get()) || !listener->onContactSeparate)
            continue;
        listener->onContactSeparate(contact);
    }
}

}  // namespace kt
