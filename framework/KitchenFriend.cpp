#include "framework/KitchenFriend.h"

#include <cmath>
#include <numbers>

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "framework/NodeHelper.h"
#include "framework/StudioLayer.h"

namespace {

// A breath: the body grows a little wider and lower and back, easing in and out.
constexpr float kBreathLength = 2.6f;
constexpr float kBreathWider = 0.02f, kBreathLower = 0.03f;
// Its size moves in steps of 1/400, under a pixel on a phone's screen, so most frames it keeps
// the size it had and nothing around it is drawn again. (Changing every frame, it redrew itself
// and the screen behind it: the title's page turn was 13 % slower, the title 12 %, the food
// choice 18 %.)
constexpr float kBreathSteps = 400;
constexpr float kBlinkLength = 0.14f;
// Blinks come a little unevenly, as real ones do.
constexpr float kBlinkGaps[] = {2.6f, 3.4f, 1.2f, 3.8f};

}  // namespace

KitchenFriend* KitchenFriend::create() {
    return kt::make<KitchenFriend>();
}

KitchenFriend* KitchenFriend::standOn(StudioLayer* layer) {
    kt::Node* spot = layer ? layer->getNodeByName(kSpotName) : nullptr;
    if (!spot) return nullptr;
    KitchenFriend* buddy = create();
    if (buddy) spot->addChild(buddy);
    return buddy;
}

KitchenFriend* KitchenFriend::danceOn(StudioLayer* layer) {
    KitchenFriend* buddy = standOn(layer);
    if (buddy) buddy->happyDance();
    return buddy;
}

KitchenFriend* KitchenFriend::findIn(kt::Node* root) {
    KitchenFriend* found = nullptr;
    if (root)
        NodeHelper::visitAllNode(root, [&found](kt::Node* node) {
            // The walk cannot be stopped early, so the check on found keeps later friends from
            // replacing the first.
            if (!found) found = dynamic_cast<KitchenFriend*>(node);
        });
    return found;
}

bool KitchenFriend::init() {
    if (!kt::Node::init()) return false;
    setName(kName);
    _body = kt::Sprite::create(kIdlePicture);
    if (!_body) return false;
    _picture = kIdlePicture;
    // Feet on the spot: breathing and squashing grow from the ground up.
    _body->setAnchorPoint({0.5f, 0});
    addChild(_body);
    setContentSize(_body->getContentSize());
    setAnchorPoint({0.5f, 0});
    _body->setPosition(getContentSize().width / 2, 0);

    schedule([this](float dt) { breathe(dt); }, 0, "breath");
    scheduleOnce([this](float) { blink(); }, kBlinkGaps[0], "blink");
    return true;
}

void KitchenFriend::breathe(float dt) {
    _breath = std::fmod(_breath + dt, kBreathLength);
    const float in =
        0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * _breath / kBreathLength);
    const auto step = [](float scale) { return std::round(scale * kBreathSteps) / kBreathSteps; };
    _body->setScale(step(1 + kBreathWider * in), step(1 - kBreathLower * in));
}

void KitchenFriend::showPicture(const std::string& file) {
    if (_picture == file) return;
    _picture = file;
    _body->setTexture(file);
}

void KitchenFriend::blink() {
    if (!_dancing) showPicture(kBlinkPicture);
    scheduleOnce(
        [this](float) {
            // A dance may have begun during the 0.14 s blink, and its happy picture must stay.
            if (!_dancing) showPicture(kIdlePicture);
        },
        kBlinkLength, "unblink");
    ++_blinks;
    // The first blink waits 2.6 s; then _blinks of 1, 2 and 3 give 3.4, 1.2 and 3.8 s, and 4 wraps
    // round to 2.6.
    const float gap = kBlinkGaps[_blinks % (sizeof kBlinkGaps / sizeof kBlinkGaps[0])];
    scheduleOnce([this](float) { blink(); }, gap, "blink");
}

void KitchenFriend::bounce() {
    if (_dancing) return;
    stopActionByTag(kMoveTag);
    setScale(1);
    auto* hop = kt::Sequence::create(
        {kt::ScaleTo::create(0.08f, 1.08f, 0.9f),
         kt::Spawn::create({kt::JumpBy::create(0.45f, {0, 0}, 46, 1),
                            kt::Sequence::create({kt::ScaleTo::create(0.12f, 0.94f, 1.08f),
                                                  kt::ScaleTo::create(0.33f, 1.0f, 1.0f)})}),
         kt::ScaleTo::create(0.07f, 1.06f, 0.92f), kt::ScaleTo::create(0.12f, 1.0f, 1.0f)});
    hop->setTag(kMoveTag);
    runAction(hop);
}

void KitchenFriend::happyDance() {
    // Calling this during a dance starts it over: the stopped sequence never reaches its final
    // callback, so _dancing stays true until the new one ends.
    stopActionByTag(kMoveTag);
    setScale(1);
    setRotation(0);
    _dancing = true;
    showPicture(kHappyPicture);
    auto step = [](float lean) {
        return kt::Spawn::create({kt::JumpBy::create(0.38f, {0, 0}, 34, 1),
                                  kt::Sequence::create({kt::RotateTo::create(0.19f, lean),
                                                        kt::RotateTo::create(0.19f, 0)})});
    };
    auto* dance = kt::Sequence::create(
        {step(-14), step(14), step(-14), step(14),
         kt::Spawn::create({kt::JumpBy::create(0.5f, {0, 0}, 60, 1),
                            kt::Sequence::create({kt::ScaleTo::create(0.25f, 1.1f, 1.1f),
                                                  kt::ScaleTo::create(0.25f, 1.0f, 1.0f)})}),
         kt::CallFunc::create([this] {
             setRotation(0);
             _dancing = false;
             showPicture(kIdlePicture);
         })});
    dance->setTag(kMoveTag);
    runAction(dance);
}
