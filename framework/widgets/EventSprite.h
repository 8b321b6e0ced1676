#pragma once

#include <functional>
#include <string>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/Sprite.h"

namespace kt {
class Event;
class Texture;
class SpriteFrame;
class Touch;
}  // namespace kt

namespace Zub {

// A sprite that hears its own fingers and hands them to four callbacks. The listener is made
// when the sprite has fully entered and is taken off when it starts to leave.
class EventSprite : public kt::Sprite {
public:
    using TouchDown = std::function<bool(EventSprite* sprite, int tag, kt::Touch* touch)>;
    using TouchCallback = std::function<void(EventSprite* sprite, int tag, kt::Touch* touch)>;
    using ReturnCallback = std::function<void(EventSprite* sprite)>;

    // An empty sprite (no picture) that still takes touches on its content size.
    static EventSprite* create();
    // Null when the picture cannot be loaded.
    static EventSprite* create(const std::string& path);
    static EventSprite* createWithTex(kt::Texture* texture);
    static EventSprite* createWithSpriteFrame(kt::SpriteFrame* frame);
    // Reads the picture straight from its file, leaving the texture cache alone (for big
    // one-off pictures such as a snapshot that is rewritten every round).
    static EventSprite* createWithNoCache(const std::string& path);
    bool initWithNoCache(const std::string& path);

    ~EventSprite() override;

    virtual void setEnable(bool enabled);
    // Whether the sprite wants to be dragged out of a list (never, for plain icons).
    virtual bool isRequsetMove() { return false; }
    virtual void savePosition() {}
    // The finger over the sprite's content rectangle.
    virtual bool isContain(kt::Touch* touch);
    virtual bool onTouchBegan(kt::Touch* touch, kt::Event* event);
    virtual void onTouchMoved(kt::Touch* touch, kt::Event* event);
    virtual void onTouchEnded(kt::Touch* touch, kt::Event* event);
    virtual void onTouchCancle(kt::Touch* touch, kt::Event* event);
    virtual void createListner();

    void setLockMove(bool lock) { lockMove = lock; }
    bool isLockMove() const { return lockMove; }
    void setSwallowTouches(bool swallowTouches);
    // Hears fingers before (negative) or after (positive) every scene-graph listener.
    void setTouchProtity(int priority);
    void removeListener();
    void reAddListner();
    // The listener's state; false before the sprite has entered.
    bool isEnable() const;
    kt::EventListenerTouchOneByOne* getListener() const { return listener.get(); }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    TouchDown onTouchDown;
    TouchCallback onTouchMove;
    TouchCallback onTouchEnd;
    TouchCallback onTouchCancel;
    ReturnCallback onReturn;

protected:
    kt::RefPtr<kt::EventListenerTouchOneByOne> listener;
    bool swallow = false;
    bool enable = true;
    bool lockMove = false;
};

}  // namespace Zub
