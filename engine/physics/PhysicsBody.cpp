/*
 * Keeps a Box2D body and a scene node in step, converting between points, clockwise degrees and
 * node scale on one side and metres, counter-clockwise radians and fixtures on the other. Settings
 * live in the members, so they can be made before a b2Body exists; createB2Body builds one from
 * them, and destroyB2Body saves a dynamic body's velocity for the next. Changes that Box2D does
 * not accept in the middle of a step are collected as bits in _pendingChanges. The synced
 * transform and anchor tell moves made by others from those the body made itself.
 */
#include "engine/physics/PhysicsBody.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/physics/PhysicsUnits.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"

namespace kt {

using namespace physics_units;

namespace {
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The value of `angle` plus whole turns that lies nearest to `near`.
float unwrapNear(float angle, float near, float turn) {
    // For example angle 10 near 725 with turn 360: 715 / 360 rounds to 2 turns, giving 730.
    return angle + turn * std::round((near - angle) / turn);
}

bool sameScale(Vec2 a, Vec2 b) {
    auto close = [](float x, float y) {
        // The tolerance is absolute up to 1 and relative above it: at scale 100 a difference of
        // 0.001 still passes.
        return std::fabs(x - y) <= 1e-5f * std::max({1.0f, std::fabs(x), std::fabs(y)});
    };
    return close(a.x, b.x) && close(a.y, b.y);
}
}  // namespace

// --- Creation ------------------------------------------------------------------------------

PhysicsBody* PhysicsBody::create() { return make<PhysicsBody>(); }

PhysicsBody* PhysicsBody::createCircle(float radius, const PhysicsMaterial& material,
                                       const Vec2& offset) {
    PhysicsShape* shape = PhysicsShape::createCircle(radius, material, offset);
    // A shape that could not be made gives a null body, not an empty one.
    PhysicsBody* body = shape ? create() : nullptr;
    if (body) body->addShape(shape);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeChain(const std::vector<Vec2>& points,
                                          const PhysicsMaterial& material, float borderWidth) {
    PhysicsShape* shape = PhysicsShape::createEdgeChain(points, material, borderWidth);
    PhysicsBody* body = shape ? create() : nullptr;
    if (!body) return nullptr;
    // Set directly, since there is no b2Body yet that would need an update.
    body->_dynamic = false;
    body->addShape(shape);
    return body;
}

PhysicsBody* PhysicsBody::createEdgeBox(const Size& size, const PhysicsMaterial& material,
                                        float borderWidth, const Vec2& offset) {
    PhysicsShape* shape = PhysicsShape::createEdgeBox(size, material, borderWidth, offset);
    PhysicsBody* body = shape ? create() : nullptr;
    if (!body) return nullptr;
    body->_dynamic = false;
    body->addShape(shape);
    return body;
}

bool PhysicsBody::init() {
    setName(COMPONENT_NAME);
    return true;
}

PhysicsBody::~PhysicsBody() {
    // The b2Body holds a pointer to this object, so it has to go first, while the shapes are still
    // there to let go of their fixtures.
    detach();
    // Shapes can outlive the body through other references and must not point back to it.
    for (auto& shape : _shapes) shape->_body = nullptr;
}

PhysicsBody* PhysicsBody::getBody(const Node* node) {
    return node ? dynamic_cast<PhysicsBody*>(node->getComponent(COMPONENT_NAME)) : nullptr;
}

void PhysicsBody::setBody(Node* node, PhysicsBody* body) {
    if (!node) return;
    PhysicsBody* old = getBody(node);
    if (old == body) return;
    // Checked before the old body is removed, so a refused call leaves the node as it was.
    if (body && body->getOwner()) {
        log("physics: a body can belong to one node only");
        return;
    }
    RefPtr<PhysicsBody> keep(body);
    if (old) node->removeComponent(old);
    if (!body) return;
    // getBody finds bodies by this name, so it is restored in case the body was renamed.
    body->setName(COMPONENT_NAME);
    node->addComponent(body);
}

// --- Shapes --------------------------------------------------------------------------------

bool PhysicsBody::addShape(PhysicsShape* shape) {
    if (!shape || shape->_body) return false;
    shape->_body = this;
    _shapes.emplace_back(shape);
    // Without a b2Body the shape simply waits: createB2Body makes fixtures for the whole list.
    if (_b2Body) requestUpdate(CHANGE_SHAPES);
    return true;
}

void PhysicsBody::removeShape(PhysicsShape* shape) {
    auto found = std::find(_shapes.begin(), _shapes.end(), shape);
    if (!shape || found == _shapes.end()) return;
    RefPtr<PhysicsShape> keep(shape);
    if (_b2Body) destroyFixtures(shape);
    // addShape refuses a shape that has a body, so this makes the shape usable again.
    shape->_body = nullptr;
    _shapes.erase(found);
}

void PhysicsBody::removeAllShapes() {
    while (!_shapes.empty()) removeShape(_shapes.back().get());
}

// When several shapes share a tag, the one added first wins.
PhysicsShape* PhysicsBody::getShape(int tag) const {
    for (auto& shape : _shapes)
        if (shape->getTag() == tag) return shape.get();
    return nullptr;
}

// --- Kind and motion -----------------------------------------------------------------------

void PhysicsBody::setDynamic(bool dynamic) {
    if (dynamic == _dynamic) return;
    _dynamic = dynamic;
    requestUpdate(CHANGE_KIND);
}

void PhysicsBody::setGravityEnabled(bool enabled) {
    _gravityEnabled = enabled;
    requestUpdate(CHANGE_KIND);
}

void PhysicsBody::setRotationEnabled(bool enabled) {
    _rotationEnabled = enabled;
    requestUpdate(CHANGE_KIND);
}

void PhysicsBody::setVelocity(const Vec2& velocity) {
    _velocity = velocity;
    if (_b2Body) _b2Body->SetLinearVelocity(toMetres(velocity));
}

Vec2 PhysicsBody::getVelocity() const {
    // While a b2Body exists Box2D's value counts, because the member does not follow the
    // simulation.
    return _b2Body ? toPoints(_b2Body->GetLinearVelocity()) : _velocity;
}

void PhysicsBody::setAngularVelocity(float degreesPerSecond) {
    // Clockwise degrees become counter-clockwise radians: 90 is stored as about -1.57.
    _angularVelocity = -degreesPerSecond / kDegreesPerRadian;
    if (_b2Body) _b2Body->SetAngularVelocity(_angularVelocity);
}

float PhysicsBody::getAngularVelocity() const {
    return -(_b2Body ? _b2Body->GetAngularVelocity() : _angularVelocity) * kDegreesPerRadian;
}

Vec2 PhysicsBody::getPosition() const {
    if (_b2Body) return toPoints(_b2Body->GetPosition());
    // Without a b2Body the pose comes from the node, and without a node it is zero.
    const Node* node = getOwner();
    return node ? poseOf(node, node->getNodeToWorldTransform()).position : Vec2{};
}

float PhysicsBody::getRotation() const {
    if (_b2Body) return -_b2Body->GetAngle() * kDegreesPerRadian;
    const Node* node = getOwner();
    return node ? -poseOf(node, node->getNodeToWorldTransform()).angle * kDegreesPerRadian : 0;
}

void PhysicsBody::setEnabled(bool enabled) {
    if (enabled == isEnabled()) return;
    // The flag must change before the request, because applyPending reads isEnabled().
    Component::setEnabled(enabled);
    requestUpdate(CHANGE_ENABLED);
}

// --- Filtering -----------------------------------------------------------------------------

void PhysicsBody::setCategoryBitmask(uint32_t mask) {
    for (auto& shape : _shapes) shape->_categoryBitmask = mask;
    refilter();
}

uint32_t PhysicsBody::getCategoryBitmask() const {
    // With no shapes the mask reads as all bits, and a mask set then is not remembered for shapes
    // added later.
    return _shapes.empty() ? PHYSICS_ALL_BITS : _shapes.front()->getCategoryBitmask();
}

void PhysicsBody::setCollisionBitmask(uint32_t mask) {
    for (auto& shape : _shapes) shape->_collisionBitmask = mask;
    refilter();
}

uint32_t PhysicsBody::getCollisionBitmask() const {
    return _shapes.empty() ? PHYSICS_ALL_BITS : _shapes.front()->getCollisionBitmask();
}

void PhysicsBody::setContactTestBitmask(uint32_t mask) {
    for (auto& shape : _shapes) shape->setContactTestBitmask(mask);
}

uint32_t PhysicsBody::getContactTestBitmask() const {
    return _shapes.empty() ? 0 : _shapes.front()->getContactTestBitmask();
}

void PhysicsBody::refilter() {
    if (_b2Body) requestUpdate(CHANGE_FILTER);
}

// --- Joining and leaving the world ---------------------------------------------------------

void PhysicsBody::onAdd() {
    const Node* node = getOwner();
    // A scale near zero would blow up the later division, so 1 stands in for it. The sign is
    // dropped, which leaves mirroring visible in the fixture scale.
    auto reference = [](float scale) { return std::fabs(scale) > 1e-6f ? std::fabs(scale) : 1.0f; };
    _referenceScale = {reference(node->getScaleX()), reference(node->getScaleY())};
}

void PhysicsBody::onEnter() {
    if (_world) return;
    if (PhysicsWorld* world = PhysicsWorld::getWorld(getOwner())) world->addBody(this);
}

void PhysicsBody::onExit() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::onRemove() {
    if (_world) _world->removeBody(this);
}

void PhysicsBody::attach(PhysicsWorld* world) {
    _world = world;
    // Building the b2Body reads the current members, so changes collected outside the world are
    // already covered.
    _pendingChanges = 0;
    if (world->isLocked())
        world->deferUpdate(this);
    else
        createB2Body();
}

void PhysicsBody::detach() {
    if (!_world) return;
    destroyB2Body();
    _world = nullptr;
    _pendingChanges = 0;
}

void PhysicsBody::requestUpdate(unsigned change) {
    // Bits add up, so several changes during one step end in one update. Outside a world they just
    // wait, and attach() clears them.
    _pendingChanges |= change;
    if (!_world) return;
    if (_world->isLocked())
        _world->deferUpdate(this);
    else
        applyPending();
}

void PhysicsBody::applyPending() {
    // A deferred call can find the body already out of its world or off its node.
    if (!_world || !getOwner()) return;
    // This is the case of a body attached during a step, whose creation had to wait.
    if (!_b2Body) {
        createB2Body();
        _pendingChanges = 0;
        return;
    }
    const unsigned changes = std::exchange(_pendingChanges, 0u);
    // Type, gravity and rotation lock share one bit and are written together from the members.
    if (changes & CHANGE_KIND) {
        _b2Body->SetType(_dynamic ? b2_dynamicBody : b2_staticBody);
        _b2Body->SetGravityScale(_gravityEnabled ? 1.0f : 0.0f);
        _b2Body->SetFixedRotation(!_rotationEnabled);
    }
    if (changes & CHANGE_SHAPES) {
        // Shapes that already have fixtures are skipped, or they would get a second set.
        for (auto& shape : _shapes)
            if (shape->_fixtures.empty()) shape->createFixtures(_b2Body, _fixtureScale);
    }
    if (changes & CHANGE_FILTER) {
        // The masks are kept on the shapes; Refilter makes Box2D decide again which pairs may
        // touch.
        for (b2Fixture* f = _b2Body->GetFixtureList(); f; f = f->GetNext()) f->Refilter();
    }
    if (changes & CHANGE_ENABLED) _b2Body->SetEnabled(isEnabled());
}

// Needs an owner and a world that is not in a step, since Box2D cannot create bodies while locked.
void PhysicsBody::createB2Body() {
    const Node* node = getOwner();
    const AffineTransform toWorld = node->getNodeToWorldTransform();
    const Pose pose = poseOf(node, toWorld);
    b2BodyDef def;
    def.type = _dynamic ? b2_dynamicBody : b2_staticBody;
    def.position = toMetres(pose.position);
    def.angle = pose.angle;
    def.linearVelocity = toMetres(_velocity);
    def.angularVelocity = _angularVelocity;
    def.enabled = isEnabled();
    def.gravityScale = _gravityEnabled ? 1.0f : 0.0f;
    def.fixedRotation = !_rotationEnabled;
    // Leads from the b2Body back to this object.
    def.userData.pointer = reinterpret_cast<uintptr_t>(this);
    _b2Body = _world->getB2World()->CreateBody(&def);
    _fixtureScale = fixtureScaleFor(pose.scale);
    for (auto& shape : _shapes) shape->createFixtures(_b2Body, _fixtureScale);
    // Recorded so that the next syncFromNode does not take the starting pose for a move.
    _syncedTransform = toWorld;
    _syncedAnchor = node->getAnchorPointInPoints();
}

void PhysicsBody::destroyB2Body() {
    if (!_b2Body) return;
    // A static b2Body ignores SetLinearVelocity, so for that kind the members stay the record.
    if (_dynamic) {
        _velocity = toPoints(_b2Body->GetLinearVelocity());
        _angularVelocity = _b2Body->GetAngularVelocity();
    }
    for (auto& shape : _shapes) {
        // Destroying a b2Body destroys its fixtures too, so the pointers to them are dropped
        // beforehand.
        _world->forgetShape(shape.get());
        shape->forgetFixtures();
    }
    _world->destroyB2Body(_b2Body);
    _b2Body = nullptr;
}

void PhysicsBody::destroyFixtures(PhysicsShape* shape) {
    // Copied because the shape gives up its own list before the loop, so that it is not left
    // holding pointers to destroyed fixtures.
    std::vector<b2Fixture*> fixtures = shape->_fixtures;
    _world->forgetShape(shape);
    shape->forgetFixtures();
    for (b2Fixture* fixture : fixtures) _world->destroyFixture(_b2Body, fixture);
}

// --- Keeping node and body together --------------------------------------------------------

PhysicsBody::Pose PhysicsBody::poseOf(const Node* node, const AffineTransform& toWorld) {
    Pose pose;
    pose.position = toWorld.apply(node->getAnchorPointInPoints());
    // toWorld's linear part = rotation * (scale with a shear we do not model).
    const float sx = std::hypot(toWorld.a, toWorld.b);
    const float det = toWorld.a * toWorld.d - toWorld.b * toWorld.c;
    // A node turned 90 degrees clockwise has a = 0 and b = -1, which gives -pi/2, in Box2D's
    // counter-clockwise sense.
    pose.angle = std::atan2(toWorld.b, toWorld.a);
    // Dividing the determinant leaves out the shear and keeps the sign: a node mirrored in x (a =
    // -1, d = 1) reads as a half turn with scale (1, -1). When the x axis has collapsed, the
    // length of the y axis is used.
    pose.scale = {sx, sx > 0 ? det / sx : std::hypot(toWorld.c, toWorld.d)};
    return pose;
}

Vec2 PhysicsBody::fixtureScaleFor(Vec2 worldScale) const {
    // The node's own starting scale cancels out but a parent's counts: a node at 2 under a parent
    // at 2 has world scale 4, so its fixtures get 2.
    return {worldScale.x / _referenceScale.x, worldScale.y / _referenceScale.y};
}

void PhysicsBody::syncFromNode() {
    if (!_b2Body || !isEnabled()) return;
    const Node* node = getOwner();
    const AffineTransform toWorld = node->getNodeToWorldTransform();
    const Vec2 anchor = node->getAnchorPointInPoints();
    // Exact comparison works because syncToNode stores the node's own values, so equal means
    // nobody else moved it. Skipping here keeps Box2D's pose instead of overwriting it with the
    // node's rounded one.
    if (toWorld == _syncedTransform && anchor == _syncedAnchor) return;
    const Pose pose = poseOf(node, toWorld);
    const Vec2 scale = fixtureScaleFor(pose.scale);
    // Small rounding differences in the scale must not cause fixtures to be rebuilt.
    if (!sameScale(scale, _fixtureScale)) rescale(scale);
    // Box2D's angle counts whole turns, so the node's angle is moved to the turn nearest to it.
    const float angle = unwrapNear(pose.angle, _b2Body->GetAngle(), kTwoPi);
    // SetTransform leaves the velocity alone, so a moved body carries on from its new place.
    _b2Body->SetTransform(toMetres(pose.position), angle);
    _syncedTransform = toWorld;
    _syncedAnchor = anchor;
}

void PhysicsBody::syncToNode() {
    // Static bodies follow their node and do not drive it.
    if (!_b2Body || !_dynamic || !isEnabled()) return;
    Node* node = getOwner();
    const Node* parent = node->getParent();
    const AffineTransform toParent =
        parent ? parent->getWorldToNodeTransform() : AffineTransform::identity();
    Vec2 at = toParent.apply(toPoints(_b2Body->GetPosition()));
    // The body sits at the anchor, but a node that ignores its anchor is placed by its own origin.
    if (node->isIgnoreAnchorPointForPosition()) at -= node->getAnchorPointInPoints();
    // The body's heading seen from the parent gives the node's (clockwise) rotation.
    const float heading = _b2Body->GetAngle();
    const Vec2 direction{std::cos(heading), std::sin(heading)};
    // A direction takes just the linear part of the transform; the translation would distort it.
    const Vec2 local{toParent.a * direction.x + toParent.c * direction.y,
                     toParent.b * direction.x + toParent.d * direction.y};
    // Staying near the current value avoids jumps: a node at 350 that turns 20 further gets 370,
    // not 10.
    const float rotation =
        unwrapNear(-std::atan2(local.y, local.x) * kDegreesPerRadian, node->getRotation(), 360);
    node->setPosition(at);
    node->setRotation(rotation);
    // Read back after both setters, so that the next syncFromNode does not mistake this move for
    // someone else's.
    _syncedTransform = node->getNodeToWorldTransform();
    _syncedAnchor = node->getAnchorPointInPoints();
}

void PhysicsBody::rescale(Vec2 scale) {
    _fixtureScale = scale;
    for (auto& shape : _shapes) {
        // Fixtures that can be resized in place are kept; the others are destroyed and made again
        // at the new scale.
        if (shape->rescaleFixtures(scale)) continue;
        destroyFixtures(shape.get());
        shape->createFixtures(_b2Body, scale);
    }
    // Box2D does not recompute mass when a fixture's shape is edited in place, so mass and inertia
    // are derived again here.
    if (_dynamic) _b2Body->ResetMassData();
}

}  // namespace kt
