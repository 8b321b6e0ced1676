/*
 * Turns the touches on a sprite into calls of its onTouchDown, onTouchMove, onTouchEnd and
 * onTouchCancel functions. The create functions differ only in how the picture is set, and none of
 * them makes the listener: that happens at the end of the first entry. From then on the same
 * listener is taken off the dispatcher on leaving and put back on return. Swallow and enable
 * settings are stored in the sprite, so they can be given at any time.
 */
#include "framework/widgets/EventSprite.h"

#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace Zub {

namespace {

kt::EventDispatcher& dispatcher() {
    return *kt::Director::getInstance()->getEventDispatcher();
}

// Shared ending of the create functions: init does the set-up, a success is handed to autorelease,
// and a failure is deleted and comes back as null.
template <class Init>
EventSprite* build(Init init) {
    auto* sprite = new (std::nothrow) EventSprite();
    if (sprite && init(sprite)) return static_cast<EventSprite*>(sprite->autorelease());
    delete sprite;
    return nullptr;
}

}  // namespace

EventSprite* EventSprite::create() {
    return build([](EventSprite* s) { return s->init(); });
}

EventSprite* EventSprite::create(const std::string& path) {
    return build([&](EventSprite* s) { return s->initWithFile(path); });
}

EventSprite* EventSprite::createWithTex(kt::Texture* texture) {
    return build([&](EventSprite* s) { return s->initWithTexture(texture); });
}

EventSprite* EventSprite::createWithSpriteFrame(kt::SpriteFrame* frame) {
    return build([&](EventSprite* s) { return s->initWithSpriteFrame(frame); });
}

EventSprite* EventSprite::createWithNoCache(const std::string& path) {
    return build([&](EventSprite* s) { return s->initWithNoCache(path); });
}

bool EventSprite::initWithNoCache(const std::string& path) {
    // Only through the asset look-up, which keeps reads inside the game's folders.
    const std::string full = kt::FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) return false;
    kt::Image image = kt::loadImageFile(full);
    if (image.empty()) return false;
    kt::RefPtr<kt::Texture> texture = kt::Texture::create(std::move(image), full);
    return initWithTexture(texture.get());
}

EventSprite::~EventSprite() {
    // The listener's lambdas hold a bare this, so it must leave the dispatcher before the sprite
    // is gone.
    if (listener) dispatcher().removeEventListener(listener.get());
}

// --- Listener --------------------------------------------------------------------------------

void EventSprite::createListner() {
    listener = kt::EventListenerTouchOneByOne::create();
    if (!listener) return;
    // The lambdas go through the virtual handlers, so a subclass's overrides are the ones called.
    listener->onTouchBegan = [this](kt::Touch* t, kt::Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](kt::Touch* t, kt::Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](kt::Touch* t, kt::Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](kt::Touch* t, kt::Event* e) { onTouchCancle(t, e); };
}

void EventSprite::onEnterTransitionDidFinish() {
    kt::Sprite::onEnterTransitionDidFinish();
    if (!listener) {
        createListner();
        if (!listener) return;
        // Both settings may have been made before there was a listener to take them.
        listener->setSwallowTouches(swallow);
        listener->setEnabled(enable);
    }
    // Back in a tree after a move (an icon lifted out of its list and put back): hear again.
    if (!listener->isRegistered()) reAddListner();
}

void EventSprite::onExitTransitionDidStart() {
    kt::Sprite::onExitTransitionDidStart();
    removeListener();
}

void EventSprite::removeListener() {
    // Only the registration ends here; the listener object is kept, so reAddListner can use it
    // again.
    if (listener && listener->isRegistered()) dispatcher().removeEventListener(listener.get());
}

void EventSprite::reAddListner() {
    if (!listener) return;
    removeListener();
    dispatcher().addEventListenerWithSceneGraphPriority(listener.get(), this);
}

// Needs the listener, so it does nothing before the first entry. Leaving and coming back registers
// by scene graph again, so the priority must then be set anew.
void EventSprite::setTouchProtity(int priority) {
    if (!listener) return;
    removeListener();
    dispatcher().addEventListenerWithFixedPriority(listener.get(), priority);
}

void EventSprite::setSwallowTouches(bool swallowTouches) {
    swallow = swallowTouches;
    if (listener) listener->setSwallowTouches(swallowTouches);
}

void EventSprite::setEnable(bool enabled) {
    enable = enabled;
    if (listener) listener->setEnabled(enabled);
}

bool EventSprite::isEnable() const {
    return listener && listener->isEnabled();
}

// --- Fingers ---------------------------------------------------------------------------------

bool EventSprite::isContain(kt::Touch* touch) {
    const kt::Vec2 local = convertToNodeSpace(touch->getLocation());
    const kt::Size& size = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

bool EventSprite::onTouchBegan(kt::Touch* touch, kt::Event*) {
    // Without onTouchDown the touch isn't claimed, so the other callbacks don't hear of it either.
    if (!isContain(touch) || !isVisible() || !onTouchDown) return false;
    // The callback may remove the sprite or replace onTouchDown; the extra reference and the copy
    // keep both alive until it returns. The other handlers do the same.
    kt::RefPtr<EventSprite> keepAlive(this);
    TouchDown callback = onTouchDown;
    return callback(this, getTag(), touch);
}

void EventSprite::onTouchMoved(kt::Touch* touch, kt::Event*) {
    // Moves outside the sprite are dropped, but the touch stays claimed and is heard again once it
    // comes back in. lockMove mutes moves until the touch ends or is unlocked.
    if (!isContain(touch) || !onTouchMove || lockMove) return;
    kt::RefPtr<EventSprite> keepAlive(this);
    TouchCallback callback = onTouchMove;
    callback(this, getTag(), touch);
}

void EventSprite::onTouchEnded(kt::Touch* touch, kt::Event*) {
    lockMove = false;
    kt::RefPtr<EventSprite> keepAlive(this);
    // Measured before a callback can move the sprite. A lift outside goes to onTouchCancel, so
    // onTouchEnd means the finger was released on the sprite.
    const bool inside = isContain(touch);
    if (onTouchEnd && inside) {
        TouchCallback callback = onTouchEnd;
        callback(this, getTag(), touch);
    } else if (onTouchCancel && !inside) {
        TouchCallback callback = onTouchCancel;
        callback(this, getTag(), touch);
    }
}

void EventSprite::onTouchCancle(kt::Touch* touch, kt::Event*) {
    // Cleared even when there is no onTouchCancel, so the lock doesn't carry over to the next
    // touch.
    lockMove = false;
    if (!onTouchCancel) return;
    kt::RefPtr<EventSprite> keepAlive(this);
    TouchCallback callback = onTouchCancel;
    callback(this, getTag(), touch);
}

}  // namespace Zub
