/*
 * Runs the stripping of the cobs as a loop that timers and animation callbacks push along.
 * showCorn brings in the plate, setUpCobDrag makes the cobs draggable, moveEnd swaps the dropped
 * cob for one lying at the bowl, and listenForRubbing turns strokes into kernels until finishCob
 * goes back to showCorn or on to finale. _cobIndex counts finished cobs and picks the fallNode in
 * use, while _rubbing and _lastTouch carry the finger's state from the touch callbacks to the
 * addCorn timer. If init misses a node, _ready stays false and none of this starts.
 */
#include "game/popcorn/PopcornStripCorn.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/LQRect.h"
#include "framework/components/TouchMoveComponent.h"
#include "game/particleLayer.h"

DYN_IMPLEMENT_CLASS(PopcornStripCorn)

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kAddCornKey = "addCorn";
// The drag is added without being given a name, so this must match the name the component carries
// by itself; otherwise setUpCobDrag and moveEnd would not find it.
const char* const kCobDragName = "TouchMoveComponent";

// The bowl's hollow, relative to its centre: kernels land on this U.
const std::vector<kt::Vec2> kBowlHollow{{-215.5f, 138.8f}, {-165.5f, 6.4f},  {-100.1f, -78.3f},
                                        {-38.2f, -104.5f}, {63.3f, -104.5f}, {137.5f, -57.2f},
                                        {176.2f, 10.7f},   {219.3f, 156.5f}};

constexpr float kRubStepSquared = 100;  // a move of 10 points counts as rubbing
constexpr float kKernelInterval = 0.2f;
constexpr float kKernelRadius = 18;
constexpr float kRimZone = 100;  // kernels this far from the middle are thrown inwards
constexpr float kBowlTargetExtra = 500;

std::string numbered(const char* pattern, int index) {
    return pattern + std::to_string(index);
}

using StepMechanics::inParentOf;
using StepMechanics::worldPosition;

}  // namespace

// --- Building -----------------------------------------------------------------------------

bool PopcornStripCorn::init() {
    if (!BaseStepLayer::init()) return false;
    addStudioLayer(kSceneFile);
    usePromptFromFile();
    _ready = findNodes();
    if (!_ready) return true;

    for (int i = 0; i < kCobs; ++i) {
        cob(i)->setVisible(false);
        fallNode(i)->setVisible(false);
    }
    _bowl->setVisible(false);
    _bowl->getParent()->reorderChild(_bowl, 10);
    _bowlUp->getParent()->reorderChild(_bowlUp, 4);
    _plate->setVisible(false);

    _cobIndex = 0;
    _stripCount = 0;
    // Measured once from the first cob's node, in world points like the touch locations. addCorn
    // uses this one area for all three cobs, so their nodes need to lie in the same place.
    _stripArea = NodeHelper::getNodeRectInWorld(fallNode(0));
    return true;
}

// A scene file without the step's nodes leaves an inert screen rather than a crash.
bool PopcornStripCorn::findNodes() {
    StepMechanics::SceneNodes nodes(studioLayer, "PopcornStripCorn", kSceneFile);
    auto need = [&nodes](const std::string& name) { return nodes.need(name); };
    _bowl = need("bowl");
    _bowlUp = need("bowlUp");
    _bowlShadow = need("bowl_shadow");
    _plate = need("plate");
    for (int i = 0; i < kCobs; ++i) {
        _cobs[i] = need(numbered("plate_popcorn", i));
        _fallNodes[i] = need(numbered("fallNode", i));
    }
    // complete() comes first so that the parent calls are reached only with the nodes found.
    // promptHand is part of the test because later steps use it without a null check.
    return nodes.complete() && promptHand && _bowl->getParent() && _bowlUp->getParent();
}

kt::Node* PopcornStripCorn::cob(int index) const {
    return _cobs[index];
}

kt::Node* PopcornStripCorn::fallNode(int index) const {
    return _fallNodes[index];
}

// --- Entering -----------------------------------------------------------------------------

void PopcornStripCorn::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (!_ready) return;

    StepMechanics::setUpMakingWorld(this);

    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    kt::Node* shadow = _bowlShadow;
    ActionHelper::showBezier(
        _bowl, _bowl->getPosition(), ActionHelper::kShowFromRight,
        [shadow] { shadow->runAction(kt::FadeIn::create(0.3f)); }, 1.25f);
    _bowl->setVisible(true);

    ActionHelper::delayFunc(0.5f, this, [this] { showCorn(); });
    giveBowlItsHollow();
}

void PopcornStripCorn::giveBowlItsHollow() {
    StepMechanics::addCentredEdgeChain(_bowl, kBowlHollow);
}

// --- Offering cobs ------------------------------------------------------------------------

void PopcornStripCorn::showCorn() {
    // The first call flies everything in; the calls after the first and second cob find the plate
    // still standing there, so the remaining cobs only get fresh drags.
    if (_plate->isVisible()) {
        setUpCobDrag();
        return;
    }
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    ActionHelper::showBezier(
        _plate, _plate->getPosition(), ActionHelper::kShowFromLeft, [this] { setUpCobDrag(); },
        1.25f);
    _plate->setVisible(true);
    for (int i = 0; i < kCobs; ++i) {
        kt::Node* corn = cob(i);
        corn->getParent()->reorderChild(corn, i);
        corn->setVisible(true);
        ActionHelper::showBezier(corn, corn->getPosition(), ActionHelper::kShowFromLeft, nullptr,
                                 1.25f);
    }
}

void PopcornStripCorn::setUpCobDrag() {
    ActionHelper::runBezierMoveHideAction(promptHand, inParentOf(promptHand, worldPosition(_plate)),
                                          inParentOf(promptHand, worldPosition(_bowl)), 1.3f);

    kt::Rect target = NodeHelper::getNodeRectInWorld(_bowl);
    // The origin stays put, so the target reaches 500 points higher than the bowl and a cob let go
    // well above it still counts.
    target.size.height += kBowlTargetExtra;
    for (int i = 0; i < kCobs; ++i) {
        kt::Node* corn = cob(i);
        // Being hidden is what marks a cob as used. The others still carry the disabled drag of
        // the last round, which has to go before a new one is added.
        if (!corn->isVisible()) continue;
        corn->removeComponent(kCobDragName);
        auto* drag = TouchMoveComponent::create();
        if (!drag) continue;
        drag->setMoveType(MoveBackHome);
        drag->setTarget(LQRect::create(target));
        drag->addListners(ComponentTouchEnd,
                          [this](LQComponent* component, OperateListner* listener) {
                              moveEnd(component, listener);
                          });
        drag->addListners(ComponentTouchBegan, [](LQComponent*, OperateListner*) {
            SoundPlayer::getInstance()->playEffect("sound/general/pick_up.mp3");
        });
        drag->addListners(ComponentTouchCancle, [](LQComponent*, OperateListner*) {
            SoundPlayer::getInstance()->playEffect("sound/general/put_down.mp3");
        });
        corn->addComponent(drag);
    }
}

// --- The player's actions -----------------------------------------------------------------

void PopcornStripCorn::moveEnd(LQComponent* component, OperateListner*) {
    SoundPlayer::getInstance()->playEffect("sound/general/put_down.mp3");
    _stripCount = 0;
    // Every drag is switched off so that no second cob can be dropped while this one is being
    // rubbed; setUpCobDrag makes new ones for the next round.
    for (int i = 0; i < kCobs; ++i) {
        auto* drag = dynamic_cast<TouchMoveComponent*>(cob(i)->getComponent(kCobDragName));
        if (!drag) continue;
        // A cob in another finger would hang where it is once its drag is off: it goes home.
        if (drag->isTouching() && drag != component) drag->backToStart();
        drag->setEnabled(false);
    }

    if (_cobIndex == kCobs - 1)
        ActionHelper::hide(_plate, ActionHelper::kShowFromLeft, nullptr, true, 0.8f);

    if (kt::Node* dropped = component ? component->getOwner() : nullptr) dropped->setVisible(false);
    stopPrompt();

    // The node follows the number of cobs done, not which cob was dragged.
    kt::Node* rubbed = fallNode(_cobIndex);
    rubbed->setVisible(true);
    const kt::Vec2 centre = rubbed->convertToWorldSpace(
        {rubbed->getContentSize().width / 2, rubbed->getContentSize().height / 2});
    const kt::Vec2 from = inParentOf(promptHand, centre - kt::Vec2{50, 0});
    promptHand->setPosition(from);
    ActionHelper::runMoveHideAction(promptHand, from, from + kt::Vec2{100, 0}, 0.8f);
    listenForRubbing(rubbed);
}

// The touch is accepted wherever it starts and addCorn checks the place later, so a finger may
// begin beside the cob and slide onto it. Tying the listener to the cob's node lets finishCob
// remove it by that node.
void PopcornStripCorn::listenForRubbing(kt::Node* node) {
    auto* listener = kt::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(false);
    listener->onTouchBegan = [this](kt::Touch* touch, kt::Event*) {
        _lastTouch = touch->getLocation();
        _rubbing = false;
        return true;
    };
    listener->onTouchMoved = [this](kt::Touch* touch, kt::Event*) {
        rubMoved(touch->getLocation());
    };
    listener->onTouchEnded = [this](kt::Touch*, kt::Event*) { rubEnded(); };
    listener->onTouchCancelled = [this](kt::Touch*, kt::Event*) { rubEnded(); };
    kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, node);
}

// A short move leaves _lastTouch alone, so slow movement adds up: three moves of 4 points in one
// direction measure 4, 8 and 12, and the third counts as rubbing. A short move also clears
// _rubbing, which makes the next timer tick end the repetition.
void PopcornStripCorn::rubMoved(const kt::Vec2& location) {
    if ((_lastTouch - location).lengthSquared() < kRubStepSquared) {
        _rubbing = false;
        return;
    }
    _rubbing = true;
    _lastTouch = location;
    if (isScheduled(kAddCornKey)) return;
    addCorn(0);
    // The first kernel may have been the cob's last: then there is nothing to repeat.
    if (_rubbing)
        schedule([this](float elapsed) { addCorn(elapsed); }, kKernelInterval, kAddCornKey);
}

void PopcornStripCorn::rubEnded() {
    stopRubSound();
    unschedule(kAddCornKey);
}

// An id of -1 means no loop is playing, so calling this twice does no harm.
void PopcornStripCorn::stopRubSound() {
    if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
    loopSoundId = -1;
}

void PopcornStripCorn::addCorn(float) {
    if (!_rubbing) {
        unschedule(kAddCornKey);
        return;
    }
    // Off the cob no kernel falls, but the timer stays on, so kernels resume once the finger is
    // back over the area.
    if (!_stripArea.containsPoint(_lastTouch)) return;

    if (loopSoundId == -1) loopSoundId = static_cast<int>(studioLayer->playNodeSound("bowl"));
    stopPrompt();
    dropKernel();

    // Tested before the count goes up: counts 0, 6, 12 and 18 show corn1 to corn4. The nineteenth
    // kernel therefore brings the last picture, then raises the count to 19 and ends the cob.
    if (_stripCount % 6 == 0 && _stripCount <= 18)
        studioLayer->changeNode(
            numbered("fallNode", _cobIndex),
            "PNG/popcorn_make_1/corn" + std::to_string(_stripCount / 6 + 1) + ".png");
    ++_stripCount;
    if (_stripCount == kKernelsPerCob) finishCob();
}

void PopcornStripCorn::dropKernel() {
    auto* kernel = kt::Sprite::create(kKernelPicture);
    if (!kernel) return;
    kernel->setPosition(_bowl->convertToNodeSpace(_lastTouch));
    _bowl->addChild(kernel, std::rand() % 3);
    kernel->setRotation(static_cast<float>(std::rand() % 360));
    const float scale = 0.9f + 0.01f * static_cast<float>(std::rand() % 10);
    kernel->setScale(scale);

    // The body shrinks with the picture: scales from 0.90 to 0.99 give radii from 16.2 to 17.82.
    auto* body = StepMechanics::giveCircleBody(kernel, kKernelRadius * scale);
    if (!body) return;
    // Distance from the bowl's centre line, in the bowl's own points. A kernel at +130 gets {-90,
    // 100} and one at -130 gets {90, 100}, both towards the middle; within 100 points it only hops
    // up.
    const float fromMiddle = kernel->getPosition().x - _bowl->getContentSize().width / 2;
    kt::Vec2 velocity{0, 120};
    if (fromMiddle > kRimZone)
        velocity = {-90, 100};
    else if (fromMiddle < -kRimZone)
        velocity = {90, 100};
    body->setVelocity(velocity);
}

void PopcornStripCorn::finishCob() {
    kt::Node* done = fallNode(_cobIndex);
    // rubMoved tests this flag after its direct call to addCorn, so clearing it keeps the timer
    // from being scheduled again for a finished cob. The sound is stopped below because, with the
    // listener removed, the end of the touch no longer reaches rubEnded.
    _rubbing = false;
    unschedule(kAddCornKey);
    kt::Director::getInstance()->getEventDispatcher()->removeEventListenersForTarget(done);
    stopRubSound();
    SoundPlayer::getInstance()->playEffect("sound/popcorn/cob_done.mp3");

    ++_cobIndex;
    // The bare cob waits 0.8 s and takes 0.8 s to leave, so it is gone at 1.6 s, ahead of the next
    // offer at 2.0 s or the finale at 2.8 s.
    ActionHelper::delayFunc(0.8f, done, [done] {
        ActionHelper::hide(done, ActionHelper::kShowFromRight, nullptr, true, 0.8f);
    });
    if (_cobIndex == kCobs)
        ActionHelper::delayFunc(2.8f, this, [this] { finale(); });
    else
        ActionHelper::delayFunc(2.0f, this, [this] { showCorn(); });
}

// --- Leaving ------------------------------------------------------------------------------

void PopcornStripCorn::finale() {
    _bowlShadow->setVisible(false);
    kt::Node* parent = _bowl->getParent();
    const kt::Vec2 middle{parent->getContentSize().width / 2, parent->getContentSize().height / 2};
    // The jump and the growth share the first second, and 1.8 s more leave the overlay time to
    // show, so the page turns after 2.8 s. The jump ends at the parent's centre because a node's
    // position is in its parent's points.
    _bowl->runAction(kt::Spawn::create(
        kt::Sequence::create(kt::ScaleTo::create(1.0f, 1.25f), kt::CallFunc::create([this] {
                                 if (auto* overlay = particleLayer::create()) addChild(overlay);
                             }),
                             kt::DelayTime::create(1.8f),
                             kt::CallFunc::create([this] { goToMachine(); })),
        kt::JumpTo::create(1.0f, middle, 200, 1)));
}

void PopcornStripCorn::goToMachine() {
    turnPageToPhysicsStep(kNextScreen, "PopcornStripCorn");
}

void PopcornStripCorn::touchEnd(kt::ui::Widget*) {}
