/*
 * Turns a tap over a food into sprinkles that fall onto it. caculatePos draws the parent into a
 * texture and PicHelp reduces that to a top and a bottom height per column; until it has run, the
 * column lists are empty and taps drop nothing. A touch is claimed in touchBegan and checked again
 * in touchEnded, both through acceptsPoint, which also turns taps away while no sprinkle pictures
 * are set. dropSprinkles then picks columns and landing heights from the lists and starts the
 * falls in waves, lowest landing first.
 */
#include "game/decoration/AddSprinkle.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <new>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "game/decoration/PicHelp.h"

namespace {

// Sprinkles keep clear of the food's outer columns.
constexpr int kEdgeMargin = 10;
constexpr int kRightMargin = 11;
// Falling from high up, a sprinkle lands somewhere in the top of the food, not deeper.
constexpr int kLandingDepth = 120;
constexpr float kFallTime = 0.6f;
constexpr float kFallRate = 1.2f;
constexpr float kWaveDelay = 0.15f;
constexpr int kPerWave = 4;

// A column with anything opaque in it has both heights at 1 or more, so 0 and 0 can only mean an
// empty one.
bool columnUsed(const std::vector<int>& tops, const std::vector<int>& bottoms, std::size_t x) {
    return tops[x] != 0 || bottoms[x] != 0;
}

}  // namespace

AddSprinkle* AddSprinkle::create() {
    auto* tool = new (std::nothrow) AddSprinkle();
    if (tool && tool->init()) {
        tool->autorelease();
        return tool;
    }
    delete tool;
    return nullptr;
}

bool AddSprinkle::init() {
    return kt::Node::init();
}

void AddSprinkle::onEnter() {
    kt::Node::onEnter();
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    if (!_listener) {
        _listener = kt::EventListenerTouchOneByOne::create();
        if (!_listener) return;
        // setEnable and setSwallowTouches may be called before the node first enters; until then
        // only the fields hold their values, and they reach the listener here.
        _listener->setEnabled(_enable);
        _listener->setSwallowTouches(_swallow);
        _listener->onTouchBegan = [this](kt::Touch* touch, kt::Event* event) {
            return touchBegan(touch, event);
        };
        _listener->onTouchEnded = [this](kt::Touch* touch, kt::Event* event) {
            touchEnded(touch, event);
        };
    }
    // Taken off the tree, the node loses its registration; coming back brings it again.
    if (!dispatcher->hasEventListener(_listener.get()))
        dispatcher->addEventListenerWithSceneGraphPriority(_listener.get(), this);
}

void AddSprinkle::setEnable(bool enable) {
    _enable = enable;
    if (_listener) _listener->setEnabled(enable);
}

void AddSprinkle::setSwallowTouches(bool swallow) {
    _swallow = swallow;
    if (_listener) _listener->setSwallowTouches(swallow);
}

void AddSprinkle::setSprinklePath(const std::vector<std::string>& paths) {
    _sprinklePaths = paths;
}

void AddSprinkle::caculatePos() {
    if (kt::Node* parent = getParent()) caculatePos(parent->getContentSize());
}

// Renders the parent once, at its own origin, and keeps the outline of what it drew.
void AddSprinkle::caculatePos(const kt::Size& size) {
    _areaSize = size;
    kt::Node* parent = getParent();
    if (!parent) return;
    const kt::Vec2 anchor = parent->getAnchorPoint();
    const kt::Vec2 position = parent->getPosition();
    // With anchor and position at zero, the parent's lower left corner falls on the texture's, so
    // index x in the column lists is the parent's own x. Both values are put back right after the
    // drawing.
    parent->setAnchorPoint({0, 0});
    parent->setPosition(0, 0);
    kt::RefPtr<kt::RenderTexture> texture(
        kt::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    if (texture) texture->render(parent);
    parent->setAnchorPoint(anchor);
    parent->setPosition(position);
    // Called even without a texture: both lists then come back empty instead of keeping an older
    // outline.
    PicHelp::caluteImage(texture.get(), _columnTops, _columnBottoms);
}

// The food's width, from the bottom of the food area up to the top of the screen.
bool AddSprinkle::acceptsPoint(const kt::Vec2& point) const {
    kt::Node* parent = getParent();
    if (!parent || _sprinklePaths.empty()) return false;
    auto* director = kt::Director::getInstance();
    const kt::Vec2 screenTop =
        director->getVisibleOrigin() +
        kt::Vec2(director->getVisibleSize().width, director->getVisibleSize().height);
    const kt::Size parentSize = parent->getContentSize();
    // The measured area is taken as centred in the parent: 200 wide in a parent 300 wide, it
    // accepts x from 50 to 250.
    const float left = (parentSize.width - _areaSize.width) / 2;
    const float bottom = (parentSize.height - _areaSize.height) / 2;
    const float height = parent->convertToNodeSpace(screenTop).y;
    return point.x >= left && point.x <= left + _areaSize.width && point.y >= bottom &&
           point.y <= bottom + height;
}

bool AddSprinkle::touchBegan(kt::Touch* touch, kt::Event*) {
    kt::Node* parent = getParent();
    return parent && acceptsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

void AddSprinkle::touchEnded(kt::Touch* touch, kt::Event*) {
    kt::Node* parent = getParent();
    if (!parent) return;
    const kt::Vec2 point = parent->convertToNodeSpace(touch->getLocation());
    // The finger may have slid away since touchBegan; the point of release decides, and it is also
    // where the sprinkles start.
    if (!acceptsPoint(point)) return;
    if (onSprinkle) onSprinkle(touch);
    dropSprinkles(point);
}

kt::Node* AddSprinkle::makeSprinkle() const {
    // The remainder needs a list that is not empty; acceptsPoint has made sure of that before
    // dropSprinkles is reached.
    const std::string& path =
        _sprinklePaths[static_cast<std::size_t>(std::rand()) % _sprinklePaths.size()];
    if (kt::SpriteFrameCache::getInstance()->hasSpriteFrame(path))
        return kt::Sprite::createWithSpriteFrameName(path);
    return kt::Sprite::create(path);
}

void AddSprinkle::dropSprinkles(const kt::Vec2& point) {
    const std::size_t columns = _columnTops.size();
    int first = -1;
    int last = -1;
    for (std::size_t x = 0; x < columns && x < _columnBottoms.size(); ++x) {
        if (!columnUsed(_columnTops, _columnBottoms, x)) continue;
        if (first < 0) first = static_cast<int>(x);
        last = static_cast<int>(x);
    }
    const int from = (first < 0 ? 0 : first) + kEdgeMargin;
    const int to = last < 0 ? static_cast<int>(columns) - 1 : last;
    // With used columns 20 to 100, from is 30 and span 59, so x runs from 30 to 88. The first and
    // last used columns must lie at least 22 apart for anything to fall.
    const int span = to - from - kRightMargin;
    // A food this narrow leaves no column to aim at: nothing falls.
    if (span <= 0) return;

    const int height = static_cast<int>(point.y);
    std::map<int, kt::RefPtr<kt::Node>> byTarget;  // lowest landing first
    for (int i = 0; i < kSprinklesPerTap; ++i) {
        kt::RefPtr<kt::Node> sprinkle(makeSprinkle());
        const int rotation = std::rand() % 360;
        const int scaleStep = std::rand() % 4;
        const int x = from + std::rand() % span;
        if (!sprinkle) continue;
        sprinkle->setRotation(static_cast<float>(rotation));
        sprinkle->setScale(0.6f + 0.1f * static_cast<float>(scaleStep));
        sprinkle->setPosition(static_cast<float>(x), static_cast<float>(height));
        sprinkle->setVisible(false);

        // A sprinkle lands no higher than the finger or the food's top. From height 300 over a
        // column reaching from 40 to 250, cap is 250 and the landing falls between 131 and 250;
        // with a bottom of 200 it falls between 200 and 249. Testing bottom >= cap first keeps the
        // last remainder from dividing by zero.
        const int cap = std::min(height, _columnTops[static_cast<std::size_t>(x)]);
        const int bottom = _columnBottoms[static_cast<std::size_t>(x)];
        int target;
        if (bottom >= cap)
            target = bottom;
        else if (bottom < cap - (kLandingDepth - 1))
            target = cap - std::rand() % kLandingDepth;
        else
            target = bottom + std::rand() % (cap - bottom);
        byTarget.emplace(target, sprinkle);  // a landing already taken keeps its first
    }

    int order = 0;
    for (auto& [target, sprinkle] : byTarget) {
        // Below the finger only: a tap under the food's bottom would send it up.
        if (height < target) continue;
        addChild(sprinkle.get());
        const kt::Vec2 landing(sprinkle->getPositionX(), static_cast<float>(target));
        // Whole-number division makes the waves: sprinkles 0 to 3 start at once, 4 and 5 after
        // 0.15 s. Each stays hidden until its turn.
        sprinkle->runAction(kt::Sequence::create(
            kt::DelayTime::create(static_cast<float>(order / kPerWave) * kWaveDelay),
            kt::Show::create(),
            kt::EaseIn::create(kt::MoveTo::create(kFallTime, landing), kFallRate)));
        ++order;
    }
}
