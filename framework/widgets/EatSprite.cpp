/*
 * Shows food that loses pieces as it is tapped and measures how much has gone. The food hangs
 * under two inverted clipping nodes, and each bite adds a picture to both of their mask layers, so
 * nothing in the food itself changes. A touch is accepted and crumbed in onTouchBegin, and cut in
 * onTouchEnded; autoEatSelf cuts by timer instead. Apart from that, a scheduled check draws the
 * node off screen and counts its pixels, taking the first count as the baseline for later ones.
 */
#include "framework/widgets/EatSprite.h"

#include <algorithm>
#include <new>

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Image.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace {

// Scales each channel and drops the fraction: 101 becomes 80.
kt::Color3B darker(const kt::Color3B& colour) {
    auto shade = [](uint8_t channel) {
        return static_cast<uint8_t>(channel * EatSprite::kDarkerShade);
    };
    return {shade(colour.r), shade(colour.g), shade(colour.b)};
}

// Tests in the sprite's own space, so its position, rotation and scale are already accounted for.
// Edges count as inside, and so do transparent parts of the rectangle.
bool contains(kt::Sprite* sprite, kt::Vec2 world) {
    const kt::Vec2 local = sprite->convertToNodeSpace(world);
    const kt::Size size = sprite->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

}  // namespace

EatSprite* EatSprite::create() {
    auto* sprite = new (std::nothrow) EatSprite();
    if (sprite && sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool EatSprite::init() {
    if (!kt::Node::init()) return false;
    setContentSize(kt::Director::getInstance()->getWinSize());
    setAnchorPoint({0, 0});
    setIgnoreAnchorPointForPosition(false);
    setPosition(0, 0);

    maskLayer = kt::Node::create();
    downMaskLayer = kt::Node::create();
    upperClip = kt::ClippingNode::create(maskLayer.get());
    lowerClip = kt::ClippingNode::create(downMaskLayer.get());
    if (!maskLayer || !downMaskLayer || !upperClip || !lowerClip) return false;
    for (kt::ClippingNode* clip : {upperClip, lowerClip}) {
        // An inverted clip draws where its mask is not, so an empty mask leaves the food whole and
        // each bite picture cuts a hole. The alpha threshold keeps the nearly transparent pixels
        // of the bite picture from cutting.
        clip->setInverted(true);
        clip->setAlphaThreshold(kAlphaThreshold);
    }
    addChild(upperClip, 3);
    addChild(lowerClip, 2);
    return true;
}

EatSprite::~EatSprite() {
    // The touch handlers capture this object, so the dispatcher must let go of the listener before
    // the object dies.
    if (listener)
        kt::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    unscheduleAllCallbacks();
}

// --- Food ------------------------------------------------------------------------------------

void EatSprite::addSprite(kt::Sprite* sprite) {
    if (!sprite) return;
    sprites.emplace_back(sprite);
    upperClip->addChild(sprite);
}

// Darkens the caller's sprite in place. It doesn't join the sprites list, so taps, CloneSprite and
// autoEatSelf pass it over.
void EatSprite::addDownSprite(kt::Sprite* sprite) {
    if (!sprite) return;
    sprite->setColor(darker(sprite->getColor()));
    lowerClip->addChild(sprite);
}

// Works from the sprites added so far, so call it after addSprite. A second call stacks another
// set of copies.
void EatSprite::CloneSprite() {
    for (const auto& source : sprites) {
        kt::Sprite* copy = kt::Sprite::createWithSpriteFrame(source->getSpriteFrame());
        if (!copy) continue;
        copy->setPosition(source->getPosition());
        copy->setRotation(source->getRotation());
        copy->setScale(source->getScaleX(), source->getScaleY());
        copy->setAnchorPoint(source->getAnchorPoint());
        copy->setLocalZOrder(source->getLocalZOrder());
        copy->setFlippedX(source->isFlippedX());
        copy->setFlippedY(source->isFlippedY());
        copy->setColor(darker(source->getColor()));
        lowerClip->addChild(copy, source->getLocalZOrder());
    }
}

// --- Lifecycle -------------------------------------------------------------------------------

void EatSprite::onEnter() {
    kt::Node::onEnter();
    if (checkEnable) scheduleCheck();
}

void EatSprite::onEnterTransitionDidFinish() {
    kt::Node::onEnterTransitionDidFinish();
    if (!listener) {
        listener = kt::EventListenerTouchOneByOne::create();
        listener->setSwallowTouches(false);
        listener->onTouchBegan = [this](kt::Touch* touch, kt::Event* event) {
            return onTouchBegin(touch, event);
        };
        listener->onTouchEnded = [this](kt::Touch* touch, kt::Event* event) {
            onTouchEnded(touch, event);
        };
    }
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    if (!dispatcher->hasEventListener(listener.get()))
        dispatcher->addEventListenerWithSceneGraphPriority(listener.get(), this);
}

void EatSprite::onExitTransitionDidStart() {
    if (listener)
        kt::Director::getInstance()->getEventDispatcher()->removeEventListener(listener.get());
    kt::Node::onExitTransitionDidStart();
}

void EatSprite::reset() {
    maskLayer->removeAllChildren();
    downMaskLayer->removeAllChildren();
    unscheduleAllCallbacks();
    // A zero initialCount marks the baseline as missing, so the next check takes a new one from
    // the whole food.
    initialCount = 0;
    currentCount = 0;
    if (checkEnable) scheduleCheck();
}

void EatSprite::scheduleCheck() {
    // Both entry and reset() come here; the key keeps a second timer from starting.
    if (isScheduled(kCheckKey)) return;
    schedule([this](float dt) { checkEatStatus(dt); }, kCheckInterval, kCheckKey);
}

// --- Bites -----------------------------------------------------------------------------------

bool EatSprite::onTouchBegin(kt::Touch* touch, kt::Event*) {
    if (!enable) return false;
    const kt::Vec2 at = touch->getLocation();
    // The first picture hit ends the search, so overlapping pictures give one burst and one
    // onBite. Returning true claims the touch, which is what brings onTouchEnded and the hole
    // itself.
    for (const auto& sprite : sprites) {
        if (!contains(sprite.get(), at)) continue;
        addCrumbs(getParent() ? getParent()->convertToNodeSpace(at) : at, {0.5f, 0.5f});
        if (onBite) onBite(at);
        return true;
    }
    return false;
}

void EatSprite::onTouchEnded(kt::Touch* touch, kt::Event*) {
    kt::AudioEngine::getInstance().playEffect(eatSound, false, 1.0f, 0.0f, 1.0f);
    // The hole goes where the finger lifts, which can differ from where it landed. Both masks get
    // it at the same point, the lower one at 0.85 scale, so a band of the darker copy stays
    // visible around it.
    const kt::Vec2 at = convertToNodeSpace(touch->getLocation());
    if (kt::Sprite* bite = kt::Sprite::create(eatPath)) {
        bite->setPosition(at);
        maskLayer->addChild(bite);
    }
    if (kt::Sprite* inner = kt::Sprite::create(eatPath)) {
        inner->setPosition(at);
        inner->setScale(kInnerBiteScale);
        downMaskLayer->addChild(inner);
    }
}

void EatSprite::addCrumbs(kt::Vec2 inParent, kt::Vec2 anchor) {
    kt::Node* parent = getParent();
    if (!parent) return;
    kt::ParticleSystem* crumbs = kt::ParticleSystem::create(bitingPath);
    if (!crumbs) return;
    crumbs->setAnchorPoint(anchor);
    crumbs->setPosition(inParent);
    // A burst: it goes when it has finished, so bites do not pile up emitters.
    crumbs->setAutoRemoveOnFinish(true);
    parent->addChild(crumbs, kCrumbsZOrder);
}

void EatSprite::autoEatSelf() {
    kt::Sprite* largest = nullptr;
    float largestArea = -1;
    for (const auto& sprite : sprites) {
        const kt::Size size = sprite->getContentSize();
        if (size.width * size.height > largestArea) {
            largestArea = size.width * size.height;
            largest = sprite.get();
        }
    }
    if (!largest) return;
    // Each delayed bite holds a copy of this reference, which keeps the food alive until it has
    // run.
    kt::RefPtr<kt::Sprite> food(largest);
    const kt::Size size = largest->getContentSize();
    for (int k = 0; k < 6; ++k) {
        // Two rows of three: for a 350 by 200 picture the points are x = 0, 100 and 200, at y =
        // 130 and then at y = 50.
        const kt::Vec2 local = k < 3 ? kt::Vec2{k * size.width / 3.5f, 0.65f * size.height}
                                     : kt::Vec2{(k - 3) * size.width / 3.5f, 0.25f * size.height};
        auto bite = [this, food, local, size] {
            // Converted when the bite runs, not when it is planned, so it follows food that has
            // moved meanwhile.
            const kt::Vec2 world = food->convertToWorldSpace(local);
            if (getParent()) addCrumbs(getParent()->convertToNodeSpace(world), {0, 0});
            kt::Sprite* outer = kt::Sprite::create(eatPath);
            kt::Sprite* inner = kt::Sprite::create(eatPath);
            if (!outer || !inner) return;
            const kt::Size biteSize = outer->getContentSize();
            if (biteSize.width <= 0 || biteSize.height <= 0) return;
            // Comes to the scale at which the bite picture just fits inside the food: a 100 by 100
            // bite on 350 by 200 food gives 2 * min(1.75, 1) = 2.
            const float base = 2 * std::min((size.width / 2) / biteSize.width,
                                            (size.height / 2) / biteSize.height);
            const kt::Vec2 at = convertToNodeSpace(world);
            outer->setAnchorPoint({0, 0});
            outer->setPosition(at);
            outer->setScale(base + 0.2f);
            maskLayer->addChild(outer);
            inner->setAnchorPoint({0, 0});
            inner->setPosition(at);
            inner->setScale(base + 0.3f);
            downMaskLayer->addChild(inner);
        };
        // The first bite lands at once and the others at half-second steps, the last after 2.5 s.
        if (k == 0)
            bite();
        else
            runAction(kt::Sequence::create(
                {kt::DelayTime::create(k * 0.5f), kt::CallFunc::create(bite)}));
    }
}

// --- Counting --------------------------------------------------------------------------------

uint64_t EatSprite::calcute(const kt::Image& image) {
    uint64_t count = 0;
    const uint32_t* pixel = image.data();
    const std::size_t total = static_cast<std::size_t>(image.width()) * image.height();
    for (std::size_t i = 0; i < total; ++i) {
        // The top byte is alpha and the lower three are colour. Alpha 11 with some colour bit set
        // adds 1, while alpha 10 adds 0 whatever the colour.
        const uint32_t word = pixel[i];
        // Premultiplied: the colour is zero exactly when the straight colour is black.
        count += ((word >> 24) > 10) & ((word & 0x00ffffffu) != 0);
    }
    return count;
}

float EatSprite::getEatPercentage() const {
    // Without a baseline nothing counts as eaten, and the division by zero is avoided. With 1000
    // pixels at first and 250 now, the result is 0.75.
    if (initialCount == 0) return 0;
    return static_cast<float>(1.0 - static_cast<double>(currentCount) / initialCount);
}

void EatSprite::checkEatStatus(float) {
    if (!enable) return;
    const kt::Size size = getContentSize();
    const int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
    // Kept between checks: making one costs far more than drawing into it.
    if (!checkPicture || checkPicture->getPixelsWide() != width ||
        checkPicture->getPixelsHigh() != height)
        checkPicture = kt::RenderTexture::create(width, height);
    kt::RenderTexture* picture = checkPicture.get();
    if (!picture) return;
    // Crumbs hang on the parent, not on this node, so they don't add to the count.
    picture->render(this);
    const uint64_t count =
        calcute(picture->isEmpty() ? kt::Image() : picture->getTexture()->getImage());
    if (initialCount == 0) {
        // An empty first picture is stored as 1, since 0 would still read as no baseline.
        initialCount = count == 0 ? 1 : count;
        return;
    }
    currentCount = count;
    if (onCheck) onCheck(getEatPercentage());
}
