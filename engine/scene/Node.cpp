/*
 * Keeps a tree of nodes and carries state through it: displayed opacity and colour, enter and exit
 * calls, transforms and drawing. A parent holds one reference on each child and keeps its children
 * sorted by z, which the drawing pass relies on. Entering a running scene resumes what the node
 * has queued with the Director's scheduler, action manager and event dispatcher, and exiting
 * pauses it again. Those three key their entries by the node's address, so cleanup and the
 * destructor have to clear them.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/actions/Action.h"
#include "engine/actions/ActionManager.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace kt {

namespace {
// One counter serves all nodes, so arrival numbers compare across parents; the first one given out
// is 1.
unsigned nextOrderOfArrival() {
    static unsigned counter = 0;
    return ++counter;
}
Scheduler& scheduler() { return *Director::getInstance()->getScheduler(); }
ActionManager& actions() { return *Director::getInstance()->getActionManager(); }
EventDispatcher& dispatcher() { return *Director::getInstance()->getEventDispatcher(); }
}  // namespace

Node::Node() = default;

Node* Node::create() { return make<Node>(); }

bool Node::init() { return true; }

Node::~Node() {
    // Components go first, while the children and the scheduled work still exist. Virtual calls
    // made from here on reach Node's own versions, since the derived part is already gone.
    removeAllComponents();
    // A child that someone else still holds outlives its parent, so its back pointer is cleared
    // before the release. No exit callbacks are sent on this path.
    for (Node* child : _children) {
        child->_parent = nullptr;
        child->release();
    }
    // The loop above gave up the references, so this only forgets the pointers.
    _children.clear();
    // Resuming first drops the paused state too, so nothing is left keyed by this address.
    actions().resumeTarget(this);
    actions().removeAllActionsFromTarget(this);
    scheduler().resumeTarget(this);
    scheduler().unscheduleAllForTarget(this);
    dispatcher().removeEventListenersForTarget(this);
}

// --- Geometry ------------------------------------------------------------------------------

void Node::setPosition(const Vec2& position) { _position = position; }
void Node::setAnchorPoint(const Vec2& anchor) { _anchorPoint = anchor; }
// A fraction of the content size turned into points: an anchor of (0.5, 0.5) on a 100 by 40 node
// gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height};
}
void Node::setIgnoreAnchorPointForPosition(bool ignore) { _ignoreAnchorPointForPosition = ignore; }
void Node::setContentSize(const Size& size) { _contentSize = size; }
void Node::setScale(float scale) { setScale(scale, scale); }
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) { _scaleX = scaleX; }
void Node::setScaleY(float scaleY) { _scaleY = scaleY; }
void Node::setRotation(float degrees) { _rotation = degrees; }
void Node::setSkewX(float degrees) { _skewX = degrees; }
void Node::setSkewY(float degrees) { _skewY = degrees; }

// --- Opacity and colour --------------------------------------------------------------------

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // A parent that doesn't cascade counts as 255, which leaves the node's own opacity unchanged.
    updateDisplayedOpacity(_parent && _parent->_cascadeOpacity ? _parent->_displayedOpacity : 255);
}

// The product is computed as int, so 255 * 255 fits, and the division rounds down: an own opacity
// of 128 under a parent's 128 shows as 16384 / 255 = 64. The own value is kept apart, so repeated
// updates don't pile up.
void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacity)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

// The children are updated in both directions: switching off hands them 255, which brings back
// their own opacity. The node's own displayed value doesn't change.
void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    updateDisplayedColor(_parent && _parent->_cascadeColor ? _parent->_displayedColor
                                                           : Color3B::white());
}

// Each channel is scaled like opacity, with white as the neutral parent: a red of 200 under a
// parent's 100 becomes 20000 / 255 = 78.
void Node::updateDisplayedColor(const Color3B& parent) {
    _displayedColor = {static_cast<uint8_t>(_realColor.r * parent.r / 255),
                       static_cast<uint8_t>(_realColor.g * parent.g / 255),
                       static_cast<uint8_t>(_realColor.b * parent.b / 255)};
    if (_cascadeColor)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    for (Node* child : _children)
        child->updateDisplayedColor(enabled ? _displayedColor : Color3B::white());
}

// --- Tree ----------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->_localZOrder : 0); }

void Node::addChild(Node* child, int localZOrder) {
    // A child that already has a parent is refused silently; it must be removed from there first.
    if (!child || child->_parent || child == this) return;
    insertChild(child, localZOrder);
    // A child joining late catches up with the stages its parent has passed: entered if the parent
    // is running, and told the transition is over only if the parent was told so too.
    if (_running) {
        child->onEnter();
        if (_transitionFinished) child->onEnterTransitionDidFinish();
    }
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (!child) return;
    // Set before the child is attached, so its enter callbacks can already find it by tag.
    child->setTag(tag);
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (!child) return;
    child->setName(name);
    addChild(child, localZOrder);
}

// Links the child without any lifecycle calls; those are left to addChild. The retain here is
// paired with the release in removeChild or in the destructor.
void Node::insertChild(Node* child, int localZOrder) {
    child->retain();
    child->_parent = this;
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    // Finds the place after the last child with the same z, so equals stay in order of arrival:
    // adding z 0 to -1, 0, 0, 2 puts it at index 3.
    auto at = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->_localZOrder; });
    _children.insert(at, child);
    // Without cascading, the child keeps the displayed values it came with.
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
}

void Node::removeChild(Node* child, bool cleanup) {
    auto found = std::find(_children.begin(), _children.end(), child);
    if (found == _children.end()) return;
    // Keep the child alive through its exit callbacks, which may drop other references.
    RefPtr<Node> keep(child);
    // Exit runs while the child is still linked, so its callbacks can reach the parent and the
    // scene.
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup, actions and callbacks stay registered, paused by onExit if the node was
    // running, and resume when the child enters again.
    if (cleanup) child->cleanup();
    // Callbacks may have changed the list, which makes the earlier iterator invalid, so the child
    // is looked up again.
    found = std::find(_children.begin(), _children.end(), child);
    if (found == _children.end()) return;  // an exit callback already removed it
    _children.erase(found);
    child->_parent = nullptr;
    // With no parent to dim it, the child goes back to showing its own opacity.
    if (_cascadeOpacity) child->updateDisplayedOpacity(255);
    if (_cascadeColor) child->updateDisplayedColor(Color3B::white());
    child->release();
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeAllChildren() { removeAllChildrenWithCleanup(true); }

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Works from a copy because removeChild erases from the live list. A child that a callback has
    // already taken out isn't found there and is passed over.
    for (Node* child : childrenSnapshot()) removeChild(child, cleanup);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may drop the last reference, so the node must not be touched after the call unless the
    // caller holds one.
    if (_parent) _parent->removeChild(this, cleanup);
}

// Looks at direct children only and returns the first match in z order, or null.
Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

// Searches depth first: a match deep under the first child wins over a match that is itself the
// second child.
Node* Node::findChildByName(const std::string& name) const {
    for (Node* child : _children) {
        if (child->_name == name) return child;
        if (Node* below = child->findChildByName(name)) return below;
    }
    return nullptr;
}

// Climbs to the topmost ancestor, which may be this node. The result is null when that root isn't
// a Scene, as in a detached subtree.
Scene* Node::getScene() const {
    const Node* root = this;
    while (root->_parent) root = root->_parent;
    return dynamic_cast<Scene*>(const_cast<Node*>(root));
}

void Node::setLocalZOrder(int z) {
    // Setting the z it already has must not send it behind its equals.
    if (z == _localZOrder) return;
    if (_parent)
        _parent->reorderChild(this, z);
    else
        _localZOrder = z;
}

// Erases before searching, because the binary search needs the rest sorted by z. With a and b at 0
// and c at 1, moving a to 1 gives b, c, a. The parent's reference carries over, so there is no
// retain or release.
void Node::reorderChild(Node* child, int localZOrder) {
    auto found = std::find(_children.begin(), _children.end(), child);
    if (found == _children.end()) return;
    _children.erase(found);
    child->_localZOrder = localZOrder;
    child->_orderOfArrival = nextOrderOfArrival();
    auto at = std::upper_bound(_children.begin(), _children.end(), localZOrder,
                               [](int z, const Node* n) { return z < n->_localZOrder; });
    _children.insert(at, child);
}

std::vector<Node*> Node::childrenSnapshot() const { return _children; }

// --- Transforms ----------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 at = _position;
    // Adding the anchor back cancels the shift below, so an unscaled, unturned node has its (0, 0)
    // corner at its position.
    if (_ignoreAnchorPointForPosition) at += anchor;
    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    // Order matters: the anchor moves to the origin first, so scale, skew and rotation pivot on
    // it, and it ends up at the position. With size 100 by 40, a centred anchor, scale 2 and
    // position (300, 200), the corner (0, 0) goes to (-50, -20), then (-100, -40), then (200,
    // 160).
    AffineTransform t = AffineTransform::translation(-anchor.x, -anchor.y);
    t = AffineTransform::concat(t, AffineTransform::scaling(_scaleX, _scaleY));
    if (_skewX != 0 || _skewY != 0) {
        AffineTransform skew{1, std::tan(_skewY * kRadians), std::tan(_skewX * kRadians), 1, 0, 0};
        t = AffineTransform::concat(t, skew);
    }
    if (_rotation != 0) t = AffineTransform::concat(t, AffineTransform::rotationClockwise(_rotation));
    return AffineTransform::concat(t, AffineTransform::translation(at.x, at.y));
}

AffineTransform Node::getParentToNodeTransform() const { return getNodeToParentTransform().inverted(); }

// Nothing is cached: each call walks up to the root, so the result follows any ancestor's latest
// change at a cost that grows with depth.
AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* p = _parent; p; p = p->_parent)
        t = AffineTransform::concat(t, p->getNodeToParentTransform());
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverted(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// Measures from the anchor instead of the corner: with the anchor at (50, 20), the node point (60,
// 20) becomes (10, 0).
Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

// The box is in the parent's coordinates and covers the content size only, not the children.
Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect({0, 0, _contentSize.width, _contentSize.height});
}

// --- Lifecycle -----------------------------------------------------------------------------

void Node::onEnter() {
    _transitionFinished = false;
    // Set before the callbacks, so a child added from one of them is entered by addChild at once;
    // the check in the loop below then doesn't enter it twice.
    _running = true;
    resume();
    if (_onEnterCallback) _onEnterCallback();
    // Iterates over a copy that holds references, so a component may remove itself or others from
    // its hook.
    for (auto& component : std::vector<RefPtr<Component>>(_components)) component->onEnter();
    for (Node* child : childrenSnapshot()) {
        RefPtr<Node> keep(child);
        // An earlier sibling's callback may have moved this child elsewhere or entered it already.
        if (child->_parent == this && !child->_running) child->onEnter();
    }
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    if (_onEnterTransitionDidFinishCallback) _onEnterTransitionDidFinishCallback();
    for (Node* child : childrenSnapshot()) {
        RefPtr<Node> keep(child);
        if (child->_parent == this && child->_running) child->onEnterTransitionDidFinish();
    }
}

void Node::onExitTransitionDidStart() {
    if (_onExitTransitionDidStartCallback) _onExitTransitionDidStartCallback();
    for (Node* child : childrenSnapshot()) {
        RefPtr<Node> keep(child);
        if (child->_parent == this) child->onExitTransitionDidStart();
    }
}

void Node::onExit() {
    _running = false;
    _transitionFinished = false;
    // Pausing keeps actions, callbacks and listeners registered, so a later onEnter can pick them
    // up again.
    pause();
    if (_onExitCallback) _onExitCallback();
    for (auto& component : std::vector<RefPtr<Component>>(_components)) component->onExit();
    for (Node* child : childrenSnapshot()) {
        RefPtr<Node> keep(child);
        if (child->_parent == this && child->_running) child->onExit();
    }
}

// Drops pending work for the whole subtree for good, where onExit only pauses it. Components stay
// attached.
void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    dispatcher().removeEventListenersForTarget(this);
    for (Node* child : childrenSnapshot()) child->cleanup();
}

// --- Actions -------------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    // Outside a running scene the action is added paused, and the resume in onEnter starts it. A
    // null action is simply handed back.
    if (action) actions().addAction(action, this, !_running);
    return action;
}
void Node::stopAllActions() { actions().removeAllActionsFromTarget(this); }
void Node::stopAction(Action* action) { actions().removeAction(action); }
void Node::stopActionByTag(int tag) { actions().removeActionByTag(tag, this); }
void Node::stopAllActionsByTag(int tag) { actions().removeAllActionsByTag(tag, this); }
Action* Node::getActionByTag(int tag) const { return actions().getActionByTag(tag, this); }
std::size_t Node::getNumberOfRunningActions() const {
    return actions().getNumberOfRunningActionsInTarget(this);
}

// --- Scheduling ----------------------------------------------------------------------------

void Node::schedule(SchedulerCallback callback, float interval, unsigned repeat, float delay,
                    const std::string& key) {
    scheduler().schedule(std::move(callback), this, interval, repeat, delay, !_running, key);
}
void Node::schedule(SchedulerCallback callback, float interval, const std::string& key) {
    schedule(std::move(callback), interval, REPEAT_FOREVER, 0, key);
}
// A repeat count of 0 means a single call, made once the delay is over.
void Node::scheduleOnce(SchedulerCallback callback, float delay, const std::string& key) {
    schedule(std::move(callback), 0, 0, delay, key);
}
void Node::unschedule(const std::string& key) { scheduler().unschedule(key, this); }
void Node::unscheduleAllCallbacks() { scheduler().unscheduleAllForTarget(this); }
bool Node::isScheduled(const std::string& key) const { return scheduler().isScheduled(key, this); }
void Node::scheduleUpdate() {
    // The lambda holds a bare pointer to this node, so the destructor's unscheduling is what stops
    // it from being called on a dead one.
    scheduler().scheduleUpdate(this, 0, !_running, [this](float dt) { update(dt); });
}
void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

// Affects this node alone; children are paused through their own onExit.
void Node::pause() {
    scheduler().pauseTarget(this);
    actions().pauseTarget(this);
    dispatcher().pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler().resumeTarget(this);
    actions().resumeTarget(this);
    dispatcher().resumeEventListenersForTarget(this);
}

// --- Components ----------------------------------------------------------------------------

bool Node::addComponent(Component* component) {
    // Refuses null, a component that already has an owner, and a name already taken on this node.
    if (!component || component->_owner || getComponent(component->getName())) return false;
    _components.emplace_back(component);
    // The owner is set before the hooks so that they can use it.
    component->_owner = this;
    component->onAdd();
    if (_running) component->onEnter();
    return true;
}

bool Node::removeComponent(const std::string& name) {
    return removeComponent(getComponent(name));
}

bool Node::removeComponent(Component* component) {
    auto found = std::find_if(_components.begin(), _components.end(),
                              [&](const auto& c) { return c.get() == component; });
    if (!component || found == _components.end()) return false;
    RefPtr<Component> keep(component);
    // Taken out of the list before the hooks run, so getComponent no longer finds it, while its
    // owner stays set until both hooks have returned.
    _components.erase(found);
    if (_running) component->onExit();
    component->onRemove();
    component->_owner = nullptr;
    return true;
}

// Removes the last one added first, and tests the list afresh on each pass because hooks may
// change it.
void Node::removeAllComponents() {
    while (!_components.empty()) removeComponent(_components.back().get());
}

Component* Node::getComponent(const std::string& name) const {
    for (auto& component : _components)
        if (component->getName() == name) return component.get();
    return nullptr;
}

// --- Drawing -------------------------------------------------------------------------------

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Hiding a node skips its whole subtree and its cover hook as well.
    if (!_visible) return;
    // Runs before anything of this node or its children is drawn.
    if (_coversBelow && _coverHook) _coverHook(renderer, *this);
    const AffineTransform toWorld = AffineTransform::concat(getNodeToParentTransform(), parentToWorld);
    // Children with negative z draw beneath the node and the rest on top: for z -1, 0 and 2 the
    // order is -1, the node itself, 0, 2. One index serves both loops, which works only because
    // the list is sorted by z.
    std::size_t i = 0;
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i)
        _children[i]->visit(renderer, toWorld);
    draw(renderer, toWorld);
    for (; i < _children.size(); ++i) _children[i]->visit(renderer, toWorld);
}

}  // namespace kt
