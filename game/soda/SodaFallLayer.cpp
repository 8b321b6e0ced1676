/*
 * Runs the pouring step: the player holds the machine's button and soda rises in the glass until
 * it is full. After the glass has come in, setUpPour() builds the clipped liquid layers, starts
 * their movement and a fill timer, and pauses them all at once. From then on pourStart() and
 * pourStop() only resume and pause the nodes in _moving, so the time held adds up over several
 * presses. When the timer runs out, pourComplete() closes the pour and fallEnd() plays the rest by
 * itself: the glass jumps to the middle, ice drops, a celebration shows and the cream step
 * replaces the screen.
 */
#include "game/soda/SodaFallLayer.h"

#include <cstdio>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/render/Animate.h"
#include "engine/render/Animation.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/ComponentEvents.h"
#include "framework/components/TouchNodeComponent.h"
#include "game/SodaFoodData.h"
#include "game/particleLayer.h"
#include "game/soda/SodaAddCreamLayer.h"

DYN_IMPLEMENT_CLASS(SodaFallLayer)

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kPourSound = "sound/Pouring juice.mp3";
const char* const kIceSound = "sound/pour_ice.mp3";
const char* const kBubbles = "particles/sodaBubble.plist";
const kt::Vec2 kBubblePlace{175.53f, 77.74f};
constexpr float kLiquidThreshold = 0.01f;
constexpr float kStreamScale = 0.8f;
constexpr float kStreamFrameTime = 0.15f;
constexpr int kIceCount = 3;

// Builds the picture path from flavour and frame number: a flavour "x" with frame 1 gives
// "PNG/fallsprite/x1.png".
std::string streamFrame(int frame) {
    return "PNG/fallsprite/" + SodaFoodData::getFlavor() + std::to_string(frame) + ".png";
}

using StepMechanics::centreOf;

}  // namespace

// --- Building -----------------------------------------------------------------------------

bool SodaFallLayer::init() {
    if (!BaseStepLayer::init()) return false;
    slideInButtons.clear();
    addStudioLayer(kSceneFile);
    usePromptFromFile();
    // The button stays disabled until setUpPour() enables it, because before that there is no soda
    // to pour.
    if (auto* button = dynamic_cast<kt::ui::Widget*>(sceneNode("btn"))) button->setEnabled(false);
    if (studioLayer && sceneNode("title"))
        studioLayer->changeNode(
            "title", "PNG/soda_make1/soda_machine_" + SodaFoodData::getFlavor() + ".png");
    for (const char* name : {"cup", "cupUp", "fallSprite"})
        if (kt::Node* node = sceneNode(name)) node->setVisible(false);
    return true;
}

// --- Entering -----------------------------------------------------------------------------

void SodaFallLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    for (const char* name : {"cup", "cupUp"})
        if (kt::Node* node = sceneNode(name))
            ActionHelper::showRote(node, node->getPosition(), ActionHelper::kShowFromLeft, nullptr,
                                   1.25f);
    // Waits the same 1.25 s that is passed to the glass's entrance, so pouring is set up once the
    // glass should be in place.
    ActionHelper::delayFunc(1.25f, this, [this] { setUpPour(); });
}

void SodaFallLayer::setUpPour() {
    kt::Node* button = sceneNode("btn");
    if (!button || !sceneNode("cup") || !sceneNode("cupUp")) return;
    if (auto* widget = dynamic_cast<kt::ui::Widget*>(button)) widget->setEnabled(true);
    if (promptHand) {
        // The hand and the button may have different parents, so the button's place goes through
        // world space into the space of the hand's parent.
        promptHand->setPosition(
            StepMechanics::inParentOf(promptHand, StepMechanics::worldPosition(button)));
        promptHand->runAction(kt::RepeatForever::create(kt::Sequence::create(
            kt::ScaleTo::create(0.5f, 1.05f), kt::ScaleTo::create(0.5f, 0.95f))));
        promptHand->setVisible(true);
    }

    addLiquidLayers();
    // An empty list means that a soda picture could not be loaded, so there is neither a node to
    // carry the timer nor anything to pour.
    if (_moving.empty()) return;
    _pour = TouchNodeComponent::create();
    if (!_pour) return;
    _pour->setSwallowTouches(false);
    // The timer runs on the back layer's soda, so it pauses and resumes with the pour.
    _moving.front()->runAction(kt::Sequence::create(
        kt::DelayTime::create(kFillTime), kt::CallFunc::create([this] { pourComplete(); })));
    // The moves and the timer have just been started; pausing them here keeps the glass empty
    // until the first press. A press lasting a third of kFillTime leaves two thirds on both, so
    // three such presses fill the glass however long the gaps between them.
    for (auto& part : _moving) part->pause();

    button->addComponent(_pour.get());
    _pour->addListners(ComponentTouchBegan, [this](LQComponent*, OperateListner*) { pourStart(); });
    _pour->addListners(ComponentTouchEnd, [this](LQComponent*, OperateListner*) { pourStop(); });
    _pour->addListners(ComponentTouchCancle, [this](LQComponent*, OperateListner*) { pourStop(); });
}

// Three clipped layers: the back soda in the glass, the front soda behind the glass's front
// picture, and the bubbles, seen only through the rising front-soda shape.
void SodaFallLayer::addLiquidLayers() {
    kt::Node* cup = sceneNode("cup");
    kt::Node* cupUp = sceneNode("cupUp");
    const std::vector<std::string> paths = SodaFoodData::getInCupPath();
    auto* stencil0 = kt::Sprite::create(paths[0]);
    auto* content0 = kt::Sprite::create(paths[0]);
    auto* stencil1 = kt::Sprite::create(paths[1]);
    auto* content1 = kt::Sprite::create(paths[1]);
    auto* bubbleStencil = kt::Sprite::create(paths[1]);
    // All five sprites are checked before anything is attached, so _moving receives its three
    // parts together or stays empty.
    if (!stencil0 || !content0 || !stencil1 || !content1 || !bubbleStencil) return;

    auto layer = [](kt::Node* host, kt::Sprite* stencil, kt::Node* content, bool stencilMoves) {
        auto* clip = kt::ClippingNode::create(stencil);
        // With a threshold this close to zero the stencil is the picture's visible pixels, not its
        // whole rectangle.
        clip->setAlphaThreshold(kLiquidThreshold);
        stencil->setPosition(centreOf(host));
        content->setPosition(centreOf(host));
        // For the soda the picture rises inside a fixed outline of itself. For the bubbles it is
        // the outline that rises while the particles stay put, so they are uncovered along with
        // the soda's surface.
        kt::Node* moving = stencilMoves ? static_cast<kt::Node*>(stencil) : content;
        moving->setPosition({host->getContentSize().width * 0.5f, kStartY});
        clip->addChild(content);
        return clip;
    };

    cup->addChild(layer(cup, stencil0, content0, false), 0);
    cupUp->addChild(layer(cupUp, stencil1, content1, false), -1);
    kt::Node* bubbles = kt::ParticleSystem::create(kBubbles);
    if (!bubbles) bubbles = kt::Node::create();
    auto* bubbleLayer = layer(cup, bubbleStencil, bubbles, true);
    // Must come after layer(), which has just put the bubbles at the centre of the glass.
    bubbles->setPosition(kBubblePlace);
    cup->addChild(bubbleLayer, -2);
    // The bubbles end at the same order as the back soda and were added after it, so they are
    // drawn over it.
    bubbleLayer->setLocalZOrder(0);

    _moving = {content0, content1, bubbleStencil};
    for (auto& part : _moving) {
        // Each target is in the space of the part's own host: the front soda rises in "cupUp", the
        // back soda and the bubble outline in "cup". All take kFillTime, so they arrive together
        // with the timer.
        kt::Node* host = part.get() == content1 ? cupUp : cup;
        part->runAction(kt::MoveTo::create(kFillTime, centreOf(host)));
    }
}

// --- Pouring ------------------------------------------------------------------------------

void SodaFallLayer::pourStart() {
    stopPrompt();
    // An id of -1 means that no pouring sound is playing; the check keeps a second loop from
    // starting over the first and losing its id.
    if (loopSoundId == -1)
        loopSoundId = static_cast<int>(SoundPlayer::getInstance()->playEffectLoop(kPourSound));
    if (auto* stream = dynamic_cast<kt::Sprite*>(sceneNode("fallSprite"))) {
        stream->setOpacity(150);
        // Ends a narrowing left over from a quick release, which would otherwise pull the new
        // stream's width back to zero.
        stream->stopAllActions();
        stream->setTexture(streamFrame(0));
        if (auto* animation = kt::Animation::create()) {
            animation->addSpriteFrameWithFile(streamFrame(0));
            animation->addSpriteFrameWithFile(streamFrame(1));
            animation->setDelayPerUnit(kStreamFrameTime);
            stream->runAction(kt::RepeatForever::create(kt::Animate::create(animation)));
        }
        // Only the width starts at zero; the height is already at 0.8, so the stream widens to
        // full size in 0.8 s without growing downwards.
        stream->setScale(0, kStreamScale);
        stream->setVisible(true);
        stream->runAction(kt::ScaleTo::create(0.8f, kStreamScale));
    }
    for (auto& part : _moving) part->resume();
}

void SodaFallLayer::pourStop() {
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
    narrowStream(sceneNode("fallSprite"));
    for (auto& part : _moving) part->pause();
}

void SodaFallLayer::narrowStream(kt::Node* stream) {
    if (!stream) return;
    // Stops the frame loop and any widening still under way, so the stream closes from whatever
    // width it had reached.
    stream->stopAllActions();
    stream->runAction(kt::ScaleTo::create(0.3f, 0, kStreamScale));
}

void SodaFallLayer::pourComplete() {
    _full = true;
    // The finger may still be down when the glass is full, so the sound and the stream are ended
    // here without waiting for a release. The 1.2 s pause below leaves time for the stream's 0.3 s
    // narrowing.
    if (_pour) _pour->setEnabled(false);
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
    narrowStream(sceneNode("fallSprite"));
    ActionHelper::delayFunc(1.2f, this, [this] { fallEnd(); });
}

// --- The full glass -----------------------------------------------------------------------

void SodaFallLayer::fallEnd() {
    kt::Node* cup = sceneNode("cup");
    kt::Node* cupUp = sceneNode("cupUp");
    if (!cup || !cupUp || !studioLayer) return;
    // The front of the glass becomes a child of the glass, above the soda and bubbles at order 0.
    // Its own scale is then set to 1, since it now takes on the scale of the glass as well.
    cupUp->setLocalZOrder(2);
    NodeHelper::reAddNode(cupUp, cup);
    cupUp->setScale(1);
    // The glass moves under the studio layer because the jump below aims at that layer's centre in
    // its own coordinates. Both moves come before the gathering, so the front is part of the
    // group.
    NodeHelper::reAddNode(cup, studioLayer);
    // The soda, its bubbles and the glass's front jump with the glass: held in one group, they
    // are drawn as one picture while they move.
    kt::MovingGroup::gatherChildrenOf(cup);

    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::delayFunc(0.7f, this, [this] {
        if (kt::Node* machine = sceneNode("machine"))
            ActionHelper::hide(machine, ActionHelper::kShowFromRight, nullptr, true, 0.8f);
    });
    cup->runAction(kt::Spawn::create(kt::JumpTo::create(1.0f, centreOf(studioLayer), 200, 1),
                                     kt::ScaleTo::create(1.0f, 1.05f)));
    // Counted from the start of the jump, the ice falls at 2.2 s, the celebration comes at 5.7 s
    // and the cream step at 7.5 s. The last ice cube lands at about 4.7 s, so a change to
    // dropIce() must be weighed against these delays.
    cup->runAction(kt::Sequence::create(
        kt::DelayTime::create(2.2f), kt::CallFunc::create([this] { dropIce(); }),
        kt::DelayTime::create(3.5f), kt::CallFunc::create([this] {
            if (auto* overlay = particleLayer::create()) addChild(overlay);
        }),
        kt::DelayTime::create(1.8f), kt::CallFunc::create([this] { goToCream(); })));
}

void SodaFallLayer::dropIce() {
    SoundPlayer::getInstance()->playEffect(kIceSound);
    for (int i = 0; i < kIceCount; ++i) {
        char name[8];
        std::snprintf(name, sizeof name, "ice%d", i);
        kt::Node* ice = sceneNode(name);
        if (!ice || !ice->getParent()) continue;
        ice->getParent()->reorderChild(ice, 0);
        // The resting place is saved before the cube is lifted by 700, as it is where the fall
        // must end.
        const kt::Vec2 home = ice->getPosition();
        ice->setPosition(home + kt::Vec2{0, 700});
        // Cubes start half a second apart: the third waits 1 s, falls for 1.5 s and lands 2.5 s
        // after the first was released. Each is shown only when its own wait is over.
        ice->runAction(kt::Sequence::create(kt::DelayTime::create(static_cast<float>(i) * 0.5f),
                                            kt::Show::create(), kt::MoveTo::create(1.5f, home)));
    }
}

void SodaFallLayer::goToCream() {
    auto* cream = SodaAddCreamLayer::create();
    kt::Scene* scene = kt::Scene::create();
    // The present scene is replaced only when both the cream layer and its scene exist; otherwise
    // this screen stays.
    if (!cream || !scene) return;
    scene->addChild(cream);
    kt::Director::getInstance()->replaceScene(
        kt::TransitionFade::create(1.2f, scene, kt::Color3B::white()));
}

// The screen holds still under the fade to the cream step (the celebration, the bubbles and
// the kitchen friend stop where they are), so the fade only lays its colour over it. The
// screen is replaced, never shown again.
void SodaFallLayer::onExitTransitionDidStart() {
    BaseStepLayer::onExitTransitionDidStart();
    holdStill();
}
