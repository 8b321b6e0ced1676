/*
 * Drives a step where containers are carried to a bowl and poured and, in scenes with a spoon, the
 * mix is stirred. createDraOperate ties a DragFall to each container and counts it; the drag's
 * events come back as arrivedListener, startFall and fallEnd. When the finished pours equal the
 * count, fallEnd moves the bowl to its mixing pose and calls showSpoon, whose timer runs stirTick
 * until the frames are used up and mixEnd is called. So the containers should all be registered
 * before the pouring starts, or the counts meet too early.
 */
#include "game/popcorn/BaseMakeLayer.h"

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "framework/ActionHelper.h"
#include "framework/FrameStatus.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/DragFall.h"
#include "framework/components/LQRect.h"
#include "framework/components/MoveHideShade.h"
#include "framework/components/TouchAccleRoteComponent.h"

namespace {

const char* const kSpoonSound = "sound/general/ingredients_fly_in.mp3";
const char* const kStirKey = "stir";

// A cubic curve through groups of (control 1, control 2, end) after the start point, each
// group lasting `duration`; the node is first put at the start.
kt::ActionInterval* createBezierPath(const std::vector<kt::Vec2>& points, float duration) {
    std::vector<kt::FiniteTimeAction*> steps;
    if (points.empty()) return kt::Sequence::create(steps);
    steps.push_back(kt::Place::create(points[0]));
    // Only whole groups of three are used: 4 points make one curve, 7 make two, and leftover
    // points are ignored.
    for (std::size_t i = 1; i + 2 < points.size(); i += 3)
        steps.push_back(kt::BezierTo::create(duration, {points[i], points[i + 1], points[i + 2]}));
    return kt::Sequence::create(steps);
}

using StepMechanics::inParentOf;
using StepMechanics::worldPosition;

// Cascading is turned off first, so the node's own picture can vanish while its children stay
// visible.
void setOwnOpacity(kt::Node* node, uint8_t opacity) {
    node->setCascadeOpacityEnabled(false);
    node->setOpacity(opacity);
}

}  // namespace

void BaseMakeLayer::setMixAction(kt::ActionInterval* action) {
    _mixAction = action;
}

// --- Entering --------------------------------------------------------------------------------

void BaseMakeLayer::onEnter() {
    BaseStepLayer::onEnter();
    _gravityPrompt = sceneNode("gravityPrompt");
    // A stream keeps where it fell while its container tips; none runs before its pour.
    NodeHelper::visitAllNode(studioLayer, [](kt::Node* node) {
        auto* particle = dynamic_cast<kt::ParticleSystem*>(node);
        if (!particle) return;
        particle->setPositionType(kt::ParticleSystem::PositionType::Free);
        particle->stopSystem();
    });
}

void BaseMakeLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
}

void BaseMakeLayer::showBowl() {
    kt::Node* bowl = sceneNode("bowl");
    if (!bowl) return;
    kt::Node* noShade = bowl->getChildByName("noshade");
    // Only the shadowless picture shows while the bowl moves.
    if (noShade) setOwnOpacity(bowl, 0);
    auto arrived = [bowl, noShade] {
        if (noShade) setOwnOpacity(bowl, 255);
    };
    if (kt::Node* bowlUp = sceneNode("bowlUp")) {
        if (bowlUp->getParent()) bowlUp->getParent()->reorderChild(bowlUp, 3);
        ActionHelper::showBezier(bowl, bowl->getPosition(), ActionHelper::kShowFromLeft, arrived,
                                 1.25f);
        // bowlUp is a separate node, so it gets the same 1.25 s flight as the bowl; with different
        // times the two would come apart on the way.
        ActionHelper::showBezier(bowlUp, bowlUp->getPosition(), ActionHelper::kShowFromLeft,
                                 nullptr, 1.25f);
        bowlUp->setVisible(true);
    } else {
        ActionHelper::showBackInOut(bowl, bowl->getPosition(), ActionHelper::kShowFromLeft,
                                    arrived, 1.1f);
        // Starting at 200 and ending at 360, the bowl turns 160 degrees while it flies in and ends
        // upright, as at 0.
        bowl->setRotation(200);
        bowl->runAction(kt::EaseBackInOut::create(kt::RotateTo::create(1.1f, 360)));
    }
    bowl->setVisible(true);
}

// --- Containers ------------------------------------------------------------------------------

DragFall* BaseMakeLayer::createDraOperate(kt::Node* node) {
    DragFall* drag = DragFall::create();
    if (!drag) return nullptr;
    if (kt::Node* bowlUp = sceneNode("bowlUp")) {
        // The container pours from behind the bowl's front rim.
        drag->addListners(FallThingstartFall, [bowlUp](LQComponent* component,
                                                       OperateListner* listener) {
            // The listener switches itself off on its first call, so the reordering happens once;
            // the startFall listener added below is separate and stays on.
            listener->setEnable(false);
            kt::Node* container = component->getOwner();
            if (container && container->getParent())
                container->getParent()->reorderChild(container, bowlUp->getLocalZOrder() - 1);
        });
    }
    // The lambdas call virtual methods, so a subclass's own fallEnd and startFall are the ones
    // that run.
    drag->addListners(FallThingfallEnd, [this](LQComponent* component, OperateListner* listener) {
        fallEnd(component, listener);
    });
    drag->addListners(FallThingstartFall,
                      [this](LQComponent* component, OperateListner* listener) {
                          startFall(component, listener);
                      });
    if (kt::Node* limit = sceneNode("limit"))
        drag->setTargetRect(NodeHelper::getNodeRectInWorld(limit));
    if (MoveHideShade* move = drag->getMoveHideShade()) {
        // The event passes the move component, not the DragFall it belongs to, so drag is captured
        // alongside.
        move->addListners(ComponentTouchMove,
                          [this, drag](LQComponent* component, OperateListner* listener) {
                              arrivedListener(drag, component, listener);
                          });
    }
    // Each drag counted here must report one fallEnd, or the mixing stage never starts; it counts
    // even when node is null.
    ++_pourOperations;
    if (node) {
        node->addComponent(drag);
        if (FrameStatus* status = drag->getFrameStatus())
            status->setSearchAction(studioLayer ? studioLayer->getAction() : nullptr);
    }
    return drag;
}

// Runs right after the DragFall's own arrival handler, so a gravity pour has its tilt
// component by now.
void BaseMakeLayer::arrivedListener(DragFall* drag, LQComponent* component,
                                    OperateListner* listener) {
    auto* move = dynamic_cast<TouchMoveComponent*>(component);
    // Move events come while the container is still on its way; nothing happens until it is inside
    // its limit.
    if (!move || !move->checkInlimit()) return;
    stopPrompt();
    if (drag->getNeedGravity() && _gravityPrompt &&
        !_gravityPrompt->getActionByTag(kGravityHintTag))
        runGravityHint(drag);
    moveToTarget(component, listener);
}

void BaseMakeLayer::runGravityHint(DragFall* drag) {
    // Without a tilt component this stays 0, which gives the same hint as a negative end rotation:
    // -30 degrees, not mirrored.
    float endRotation = 0;
    if (auto* tilt = dynamic_cast<TouchAccleRoteComponent*>(
            drag->getComponent("TouchAccleRoteComponent")))
        endRotation = tilt->getEndRote();
    const float angle = endRotation > 0 ? 30.0f : -30.0f;
    _gravityPrompt->setScaleX(endRotation > 0 ? -1.0f : 1.0f);
    // One round tips twice and then hides: 0.5 + 0.2 + 0.5 + 2.5 makes 3.7 s.
    kt::Action* hint = kt::RepeatForever::create(kt::Sequence::create(
        {kt::Show::create(), kt::RotateTo::create(0, 0), kt::RotateTo::create(0.5f, angle),
         kt::DelayTime::create(0.2f), kt::RotateTo::create(0, 0),
         kt::RotateTo::create(0.5f, angle), kt::Hide::create(), kt::DelayTime::create(2.5f)}));
    hint->setTag(kGravityHintTag);
    _gravityPrompt->runAction(hint);
}

void BaseMakeLayer::moveToTarget(LQComponent*, OperateListner*) {
    // arrivedListener calls this again for each move inside the limit; the flag lets the pouring
    // pose start once per pour, and fallEnd clears it.
    if (_movedToTarget) return;
    _movedToTarget = true;
    layerScale();
}

void BaseMakeLayer::runToPose(kt::Node* node, float duration, const std::string& pose) {
    if (!node || !studioLayer) return;
    FrameStatus* status = FrameStatus::create(node->getName());
    if (!status) return;
    status->setSearchAction(studioLayer->getAction());
    // A node without this pose stays as it is.
    if (status->searchFrame(pose).empty()) return;
    node->runAction(status->createAction(duration, pose));
}

void BaseMakeLayer::layerScale() {
    runToPose(sceneNode("bowl"), 0.3f, "pouring");
    runToPose(sceneNode("bowlUp"), 0.3f, "pouring");
}

void BaseMakeLayer::startFall(LQComponent* component, OperateListner*) {
    auto* drag = dynamic_cast<DragFall*>(component);
    if (!drag || !drag->getNeedGravity() || !_gravityPrompt) return;
    // Stopping the actions also drops the tagged hint, so the next container that needs gravity
    // can start it afresh.
    _gravityPrompt->stopAllActions();
    _gravityPrompt->setVisible(false);
}

void BaseMakeLayer::fallEnd(LQComponent*, OperateListner*) {
    _movedToTarget = false;
    stopPrompt();
    ++_finishedPours;
    if (studioLayer) studioLayer->playNodeSound("bowl");
    for (const char* name : {"bowl", "bowlUp"})
        if (kt::Node* node = sceneNode(name))
            node->runAction(kt::Sequence::create(kt::ScaleTo::create(0.17f, 1.05f),
                                                 kt::ScaleTo::create(0.17f, 1.0f)));
    // With three containers registered, the first two pours stop here and only the third goes on
    // to the mix.
    if (_finishedPours != _pourOperations) return;
    // The bounce above lasts 0.17 + 0.17 = 0.34 s; waiting 0.4 s lets it end before the same nodes
    // move to the next pose.
    ActionHelper::delayFunc(0.4f, this, [this] {
        runToPose(sceneNode("bowl"), 0.8f, "mixPos");
        runToPose(sceneNode("bowlUp"), 0.8f, "mixPos");
        showSpoon();
    });
}

// --- Stirring --------------------------------------------------------------------------------

// The stirring stage belongs to scenes with a "spoon"; the popcorn machine has none. The spoon
// comes in and is stirred inside "spoonLImit"; while it moves, "mixLayer" goes through the
// spoon frames, and after the last one the mix is done.
void BaseMakeLayer::showSpoon() {
    kt::Node* spoon = sceneNode("spoon");
    // _spoonDrag doubles as the mark that the stage has begun, so a second call changes nothing.
    if (!spoon || _spoonDrag) return;
    auto* drag = MoveHideShade::create();
    if (!drag) return;
    drag->setMoveType(MoveInsideTargets);
    drag->setCheckPoint(spoonCheckPoint);
    if (kt::Node* limit = sceneNode("spoonLImit"))
        drag->setTarget(LQRect::create(NodeHelper::getNodeRectInWorld(limit)));
    // Off while the spoon slides in; the arrival callback turns it on, so a finger can't pull the
    // spoon off its path.
    drag->setEnabled(false);
    spoon->addComponent(drag);
    _spoonDrag = drag;
    _stirTicks = 0;
    _spoonFrame = 0;
    _mixed = false;

    // The mix sits in its own wrapper, which ripples as each frame comes.
    if (kt::Node* mix = sceneNode("mixLayer"); mix && mix->getParent() && !_mixGrid) {
        kt::Node* grid = kt::Node::create();
        kt::Node* parent = mix->getParent();
        grid->setName("mixGrid");
        grid->setPosition(mix->getPosition());
        parent->addChild(grid, mix->getLocalZOrder());
        // Keeps the mix alive between leaving its old parent and joining the wrapper. The wrapper
        // takes over its position, so the mix itself goes to zero and stays at the same spot.
        kt::RefPtr<kt::Node> held(mix);
        mix->removeFromParent();
        mix->setPosition({});
        grid->addChild(mix);
        _mixGrid = grid;
    }

    SoundPlayer::getInstance()->playEffect(kSpoonSound);
    kt::RefPtr<MoveHideShade> heldDrag(drag);
    ActionHelper::showBackOut(
        spoon, spoon->getPosition(), ActionHelper::kShowFromRight,
        [this, heldDrag, spoon] {
            heldDrag->setEnabled(true);
            // Taken at arrival, so the slide from the right isn't counted as stirring.
            _spoonLastSeen = spoon->getPosition();
            schedule([this](float) { stirTick(); }, kStirTick, kStirKey);
        },
        0.8f);
    spoon->setVisible(true);
}

// Time spent stirring, not the distance, brings the mix on: a child who stirs slowly still
// gets there.
void BaseMakeLayer::stirTick() {
    kt::Node* spoon = sceneNode("spoon");
    if (!spoon || _mixed) return;
    const bool moved = spoon->getPosition().distance(_spoonLastSeen) > 2.0f;
    _spoonLastSeen = spoon->getPosition();
    // Still ticks don't reset the count, they just don't add to it. Five moving ticks of 0.1 s
    // bring a frame, so three frames take 1.5 s of stirring.
    if (!moved || ++_stirTicks < kStirTicksPerFrame) return;
    _stirTicks = 0;
    if (_spoonFrame < static_cast<int>(spoonFrameFiles.size())) {
        if (studioLayer)
            studioLayer->changeNode("mixLayer",
                                    spoonFrameFiles[static_cast<std::size_t>(_spoonFrame)]);
        ++_spoonFrame;
        if (_mixGrid)
            _mixGrid->runAction(kt::Sequence::create(kt::ScaleTo::create(0.15f, 1.04f, 0.96f),
                                                     kt::ScaleTo::create(0.15f, 1.0f)));
        // With frames left, this waits for more stirring. The last frame falls through to the end
        // in the same tick, and an empty frame list gets there after its first five moving ticks.
        if (_spoonFrame < static_cast<int>(spoonFrameFiles.size())) return;
    }
    _mixed = true;
    unschedule(kStirKey);
    if (_spoonDrag) _spoonDrag->setEnabled(false);
    // There is no listener to pass from a timer, so an override of mixEnd must cope with null
    // here.
    mixEnd(_spoonDrag.get(), nullptr);
}

void BaseMakeLayer::mixEnd(LQComponent*, OperateListner*) {
    if (auto* particle = dynamic_cast<kt::ParticleSystem*>(sceneNode("mixEndPraticle")))
        particle->resetSystem();
    runToPose(sceneNode("bowl"), 0.6f, "addPos");
    runToPose(sceneNode("bowlUp"), 0.6f, "addPos");
    if (kt::Node* spoon = sceneNode("spoon"))
        ActionHelper::hide(spoon, ActionHelper::kShowFromRight, nullptr, false, 0.8f);
}

// --- Prompts ---------------------------------------------------------------------------------

void BaseMakeLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    if (kt::Node* down = sceneNode("down")) down->setVisible(false);
}

void BaseMakeLayer::showAddPrompt() {
    kt::Node* bowl = sceneNode("bowl");
    if (!promptHand || !bowl) return;
    const kt::Vec2 p = promptHand->getPosition();
    const kt::Vec2 end = inParentOf(promptHand, worldPosition(bowl));
    kt::Node* down = sceneNode("down");
    // The callbacks hold a reference, since they may run long after this method returns.
    kt::RefPtr<kt::Node> heldDown(down);
    auto showDown = kt::CallFunc::create([heldDown] {
        if (heldDown) heldDown->setVisible(true);
    });
    auto hideDown = kt::CallFunc::create([heldDown] {
        if (heldDown) heldDown->setVisible(false);
    });
    promptHand->setVisible(true);
    // Every round runs the path's Place step, which puts the hand back at its start p. A round
    // lasts 1.0 + 2.7 = 3.7 s, the longer part with the hand faded out.
    promptHand->runAction(kt::RepeatForever::create(kt::Sequence::create(
        {showDown, kt::FadeTo::create(0, 255),
         createBezierPath({p, p + kt::Vec2{-140, 130}, p + kt::Vec2{-330, 90}, end}, 1.0f),
         hideDown, kt::FadeTo::create(0, 0), kt::DelayTime::create(2.7f)})));
    if (down) down->setVisible(true);
}

// --- Used containers -------------------------------------------------------------------------

void BaseMakeLayer::hideThing(kt::Node* node, float delay) {
    if (!node) return;
    kt::RefPtr<kt::Node> held(node);
    ActionHelper::delayFunc(delay, this, [this, held] {
        // Input comes back on for the whole game once the delay is over, while the container is
        // still sliding out.
        kt::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        kt::Node* bowl = sceneNode("bowl");
        // The container leaves on the side away from the bowl: with the bowl at x 500 and the
        // container at 200, by the left. Without a bowl it goes by the right.
        const auto direction = bowl && bowl->getPositionX() > held->getPositionX()
                                   ? ActionHelper::kShowFromLeft
                                   : ActionHelper::kShowFromRight;
        held->runAction(kt::RotateTo::create(0.6f, 0));
        ActionHelper::hide(held.get(), direction, nullptr, true, 0.8f);
        // A container named "corn" takes a node named "cornbowl" along with it.
        if (kt::Node* partner = sceneNode(held->getName() + "bowl"))
            ActionHelper::hide(partner, direction, nullptr, true, 0.8f);
    });
}

void BaseMakeLayer::changeNodeToClipping(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        auto* sprite = dynamic_cast<kt::Sprite*>(sceneNode(name));
        if (!sprite || !sprite->getSpriteFrame()) continue;
        kt::Sprite* stencil = kt::Sprite::createWithSpriteFrame(sprite->getSpriteFrame());
        if (!stencil) continue;
        stencil->setPosition(sprite->getContentSize().width / 2,
                             sprite->getContentSize().height / 2);
        StepMechanics::clipThrough(sprite, stencil, 0.5f);
    }
}

// --- Buttons ---------------------------------------------------------------------------------

void BaseMakeLayer::touchEnd(kt::ui::Widget* widget) {
    if (!widget || widget->getName().find("rote") == std::string::npos) return;
    // A tap during a running wiggle would otherwise start from a half-tilted button; it is brought
    // back to rest first.
    widget->stopAllActions();
    widget->setRotation(0);
    widget->runAction(ActionHelper::createRoteAction(10, 0.22f));
}
