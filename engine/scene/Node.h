#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/AffineTransform.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/scene/Scheduler.h"

namespace kt {

class Action;
class Component;
class Renderer;
class Scene;

// The scene graph's element. Owns its children (one reference each) and its components.
// Children are kept sorted by local z-order; ties keep the order in which they arrived.
class Node : public Ref {
public:
    static Node* create();
    // The base version has nothing to set up and reports success.
    virtual bool init();
    ~Node() override;

    // --- Geometry -------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    // The coordinate forms all go through the virtual setPosition(Vec2), so overriding that one is
    // enough to see them.
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition({x, _position.y}); }
    void setPositionY(float y) { setPosition({_position.x, y}); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }

    // A fraction of the content size, not points; getAnchorPointInPoints does the conversion.
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    Vec2 getAnchorPointInPoints() const;
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    // Returns the horizontal scale alone, so it describes the node fully only while both axes are
    // equal.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    virtual void setRotation(float degrees);
    float getRotation() const { return _rotation; }
    virtual void setSkewX(float degrees);
    virtual void setSkewY(float degrees);
    float getSkewX() const { return _skewX; }
    float getSkewY() const { return _skewY; }

    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }

    // --- Opacity and colour (cascading to children is opt-in) ------------------------------
    virtual void setOpacity(uint8_t opacity);
    // The value that was set, before any parent is taken into account; the displayed one is what
    // results after cascading.
    uint8_t getOpacity() const { return _realOpacity; }
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    // A parent calls this on its children when its own opacity changes. An override should call
    // the base version, which stores the result and passes it further down.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);

    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _realColor; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- Identity --------------------------------------------------------------------------
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    // A bare pointer that the node neither owns nor frees; the caller must keep the data alive.
    // setUserObject, by contrast, holds a reference.
    void setUserData(void* data) { _userData = data; }
    void* getUserData() const { return _userData; }
    void setUserObject(Ref* object) { _userObject = object; }
    Ref* getUserObject() const { return _userObject.get(); }

    // --- Tree ------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    // Does nothing for null, for the node itself, or for a child that already has a parent. The
    // tag and name forms end up here too.
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    virtual void removeAllChildren();
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    // Does nothing without a parent. The parent's reference goes with the removal, so the node may
    // be destroyed before the caller continues unless something else holds it.
    void removeFromParentAndCleanup(bool cleanup);

    // Refers to the live list, in drawing order. Adding, removing or reordering children while
    // looping over it invalidates the iterators.
    const std::vector<Node*>& getChildren() const { return _children; }
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getChildByName(const std::string& name) const;
    // Looks at direct children and returns the first match in z-order. Untagged nodes carry -1, so
    // asking for -1 finds the first of those.
    Node* getChildByTag(int tag) const;
    // Depth-first search of the whole subtree below this node (not the node itself).
    Node* findChildByName(const std::string& name) const;
    Node* getParent() const { return _parent; }
    Scene* getScene() const;

    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    // Ignored if the node given is not a direct child. Among equal z values the child ends up
    // last, and so is drawn on top of them.
    void reorderChild(Node* child, int localZOrder);
    unsigned getOrderOfArrival() const { return _orderOfArrival; }

    // --- Transforms and spaces ------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getParentToNodeTransform() const;
    // Computed from the current values of this node and its ancestors, so it needs no update step
    // after a change.
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;

    // --- Lifecycle -------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    // Stops this subtree's actions, scheduled callbacks and event listeners.
    virtual void cleanup();
    bool isRunning() const { return _running; }
    bool isTransitionFinished() const { return _transitionFinished; }

    // These hooks run inside the base lifecycle methods, after the node's own state has changed
    // but before its children are told. Setting one replaces the previous one.
    void setOnEnterCallback(std::function<void()> callback) { _onEnterCallback = std::move(callback); }
    void setOnExitCallback(std::function<void()> callback) { _onExitCallback = std::move(callback); }
    void setOnEnterTransitionDidFinishCallback(std::function<void()> callback) {
        _onEnterTransitionDidFinishCallback = std::move(callback);
    }
    void setOnExitTransitionDidStartCallback(std::function<void()> callback) {
        _onExitTransitionDidStartCallback = std::move(callback);
    }

    // --- Actions ---------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    // --- Scheduling (callbacks keyed by name on this node) ---------------------------------
    void schedule(SchedulerCallback callback, float interval, unsigned repeat, float delay,
                  const std::string& key);
    void schedule(SchedulerCallback callback, float interval, const std::string& key);
    void scheduleOnce(SchedulerCallback callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllCallbacks();
    bool isScheduled(const std::string& key) const;
    void scheduleUpdate();
    void unscheduleUpdate();
    // Not called until scheduleUpdate has been used, and held back while the node is paused.
    virtual void update(float dt) {}

    // Holds (or lets go) this node's actions, scheduled callbacks and event listeners.
    virtual void pause();
    virtual void resume();

    // --- Components ------------------------------------------------------------------------
    bool addComponent(Component* component);
    bool removeComponent(const std::string& name);
    bool removeComponent(Component* component);
    void removeAllComponents();
    Component* getComponent(const std::string& name) const;

    // --- Drawing (the renderer walks the tree through these) -------------------------------
    // Draws this subtree: children below zero, then the node, then the rest.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld);
    virtual void draw(Renderer& renderer, const AffineTransform& nodeToWorld) {}
    // A node that lies over everything drawn before it, like a pop-up that dims the screen.
    // The renderer may then keep what is under it as a picture of its own, so that while the
    // node changes only it and what is drawn after it are drawn again. The pixels are the same
    // either way. (A node that clips its own subtree is marked inside its clip: no gain.)
    void setCoversBelow(bool covers) { _coversBelow = covers; }
    bool coversBelow() const { return _coversBelow; }
    // Told when a covering node's subtree begins to draw; the renderer sets it (the scene
    // graph does not depend on the renderer).
    using CoverHook = void (*)(Renderer& renderer, const Node& node);
    static void setCoverHook(CoverHook hook) { _coverHook = hook; }

    Node();

protected:
    void insertChild(Node* child, int localZOrder);
    // A copy of the list for walks during which callbacks may add or remove children.
    std::vector<Node*> childrenSnapshot() const;

    // Where the anchor point lies in the parent's space, unless _ignoreAnchorPointForPosition is
    // set.
    Vec2 _position;
    Vec2 _anchorPoint;
    bool _ignoreAnchorPointForPosition = false;
    Size _contentSize;
    float _scaleX = 1, _scaleY = 1;
    float _rotation = 0;
    float _skewX = 0, _skewY = 0;
    bool _visible = true;

    // The displayed value is derived from the real one and the parent's; change the real one
    // through setOpacity so that both stay in step.
    uint8_t _realOpacity = 255, _displayedOpacity = 255;
    Color3B _realColor, _displayedColor;
    bool _cascadeOpacity = false, _cascadeColor = false;

    std::string _name;
    int _tag = -1;
    void* _userData = nullptr;
    RefPtr<Ref> _userObject;

    // Not owned: a counted reference back to the parent would form a cycle and keep both alive.
    Node* _parent = nullptr;
    // Raw pointers, but each entry stands for one retained reference, so inserting and erasing
    // must be paired with retain and release. The order by z must hold at all times, since visit
    // depends on it.
    std::vector<Node*> _children;
    int _localZOrder = 0;
    unsigned _orderOfArrival = 0;

    // Reference-counted, in the order they were added, with no two under the same name at the time
    // of adding.
    std::vector<RefPtr<Component>> _components;

    bool _running = false;
    bool _transitionFinished = false;
    bool _coversBelow = false;
    std::function<void()> _onEnterCallback, _onExitCallback;
    std::function<void()> _onEnterTransitionDidFinishCallback, _onExitTransitionDidStartCallback;

private:
    static inline CoverHook _coverHook = nullptr;
};

}  // namespace kt
