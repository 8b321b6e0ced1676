/*
 * Drives one screen through a chain of stages: the lid opens, the ingredients are poured, the lid
 * closes, the button is pressed and the kernels pop. Drags and a button press move the chain on,
 * and delayFunc timers fill the gaps. _groups names the ingredients in stage order, and fallEnd
 * uses the number of finished pours to bring in the next group or to close the lid. lidMoved
 * serves both lid stages and leads either to the first ingredient or to machineStage. Kernels are
 * physics bodies whose contacts with each other depend on _kernelFloor, so that height is set on
 * entering, before the first one pops.
 */
#include "game/popcorn/PopcornMachineLayer.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/Device.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsContactListener.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/DragFall.h"
#include "framework/components/TouchLineComonent.h"
#include "game/particleLayer.h"

DYN_IMPLEMENT_CLASS(PopcornMachineLayer)

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kRollInSound = "sound/ingredients_fly_in.mp3";
const char* const kLidSound = "sound/Open lid.mp3";
const char* const kPoppingSound = "sound/pour_ice.mp3";
const char* const kKernelPicture = "PNG/popcorn_make_2/corn1.png";
const char* const kOilFallPicture = "PNG/popcorn_make_2/oil_fall.png";
const char* const kSpentButtonPicture = "PNG/popcorn_make_2/btn_start_spent.png";
// Used to look up and remove the touch line, so it has to equal the name that component is
// registered under, spelling included.
const char* const kLineName = "TouchLineComonent";
constexpr float kLidSnap = 50;

int randomInt() {
    return std::rand();
}

void play(const char* sound) {
    SoundPlayer::getInstance()->playEffect(sound);
}

}  // namespace

// --- Building --------------------------------------------------------------------------------

bool PopcornMachineLayer::init() {
    if (!BaseMakeLayer::init()) return false;
    spoonCheckPoint = {0.15f, 0.15f};
    addStudioLayer(kSceneFile);
    // The outer order is the order of the stages, the inner one the order of arrival within a
    // stage. showThing passes over a name the scene lacks, and since the next group waits for
    // finished pours, each name needs its node.
    _groups = {{"oil"}, {"bowlCorn"}};

    kt::Node* pot2 = sceneNode("pot2");
    kt::Node* bowlUp = sceneNode("bowlUp");
    if (pot2 && bowlUp) {
        // Depth -1 keeps pot2 behind siblings at 0 or above while it sits in bowlUp. startMachine
        // later moves it into bowl at depth 2.
        pot2->setLocalZOrder(-1);
        NodeHelper::reAddNode(pot2, bowlUp);
    }
    usePromptFromFile();
    for (const char* name : {"bowl", "bowlUp"})
        if (kt::Node* node = sceneNode(name)) node->setVisible(false);
    for (const auto& group : _groups)
        for (const std::string& name : group)
            if (kt::Node* node = sceneNode(name)) node->setVisible(false);
    // Locked until machineStage has finished its move, so the machine cannot be started with the
    // lid open or the kettle empty.
    if (auto* button = dynamic_cast<kt::ui::Widget*>(sceneNode("btn"))) button->setEnabled(false);
    return true;
}

// --- Entering --------------------------------------------------------------------------------

void PopcornMachineLayer::onEnterTransitionDidFinish() {
    BaseMakeLayer::onEnterTransitionDidFinish();
    // Without pot0 there is no height for the kernel floor and no place to pop from, so the step
    // stops here before the contacts, the bowl or the lid stage are set up.
    kt::Node* pot0 = sceneNode("pot0");
    if (!pot0) {
        kt::log(std::string("PopcornMachineLayer: ") + kSceneFile + " has no node pot0");
        return;
    }
    // With pot0 at y 200 the line lies at 170. popKernel starts its kernels 80 to 41 below pot0,
    // at 120 to 159, so they begin under the line and rise through it.
    _kernelFloor = pot0->getPositionY() - 30;
    listenForContacts();
    StepMechanics::setUpMakingWorld(this);
    kt::Device::setAccelerometerEnabled(true);
    showBowl();
    play(kFlyInSound);
    ActionHelper::delayFunc(1.25f, this, [this] { openLidStage(); });
}

// Attaches the listener that passes contacts to preSolve. The lookup by component name turns a
// repeated call into a no-op, so one contact is not judged twice.
void PopcornMachineLayer::listenForContacts() {
    if (getComponent(kt::PhysicsContactListener::COMPONENT_NAME)) return;
    auto* listener = kt::PhysicsContactListener::create();
    if (!listener) return;
    listener->onContactPreSolve = [this](kt::PhysicsContact& contact) { return preSolve(contact); };
    addComponent(listener);
}

// Kernels fly through each other while high and pile up once down in the kettle.
bool PopcornMachineLayer::preSolve(kt::PhysicsContact& contact) const {
    kt::PhysicsBody* a = contact.getBodyA();
    kt::PhysicsBody* b = contact.getBodyB();
    // A contact with a wall, or with a body not tagged as a kernel, stays solid. Just the kernel
    // pairs go on to the height test.
    if (!a || !b || a->getTag() != kKernelTag || b->getTag() != kKernelTag) return true;
    const kt::Node* first = a->getNode();
    const kt::Node* second = b->getNode();
    // Both have to be at or below the line. With a floor of 170, kernels at 160 and 165 push each
    // other, while kernels at 160 and 180 pass through.
    return first && second && first->getPositionY() <= _kernelFloor &&
           second->getPositionY() <= _kernelFloor;
}

// Gives the centre of a node in the space of the hand's parent, ready to be used as the hand's
// position. It starts from half the content size, so the anchor point plays no part. Without a
// hand or a parent the world point is returned. The node must not be null.
kt::Vec2 PopcornMachineLayer::centreInHandSpace(kt::Node* node) const {
    const kt::Vec2 world = node->convertToWorldSpace(
        {node->getContentSize().width / 2, node->getContentSize().height / 2});
    kt::Node* parent = promptHand ? promptHand->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}

// --- The lid ---------------------------------------------------------------------------------

void PopcornMachineLayer::openLidStage() {
    kt::Node* panel = sceneNode("lidCotianer");
    kt::Node* lid = sceneNode("lid");
    if (!panel || !lid) return;
    auto* line = TouchLineComonent::create();
    if (!line) return;
    line->setDirection({1, 0});
    // lidMoved measures the whole travel from this point, so it is stored before the first move
    // event can arrive.
    _lidFrom = lid->getPosition();
    line->addListners(ComponentTouchMove, [this](LQComponent*, OperateListner* listener) {
        lidMoved(listener->data.value<kt::Vec2>(), true);
    });
    panel->addComponent(line);
    if (promptHand) {
        // The hand slides 80 points to the left from the panel's centre, the way the lid has to
        // go.
        const kt::Vec2 from = centreInHandSpace(panel);
        ActionHelper::runMoveHideAction(promptHand, from, from - kt::Vec2{80, 0}, 0.8f);
    }
}

void PopcornMachineLayer::closeLidStage() {
    kt::Node* panel = sceneNode("lidCotianer");
    kt::Node* lid = sceneNode("lid");
    if (!panel || !lid) return;
    // The line from the opening stage is disabled but still attached. It goes first because
    // lidMoved finds the line by name and has to reach the new one.
    panel->removeComponent(kLineName);
    auto* line = TouchLineComonent::create();
    if (!line) return;
    // The axis is the same as for opening; the way along it is chosen by the false handed to
    // lidMoved.
    line->setDirection({1, 0});
    _lidFrom = lid->getPosition();
    line->addListners(ComponentTouchMove, [this](LQComponent*, OperateListner* listener) {
        lidMoved(listener->data.value<kt::Vec2>(), false);
    });
    panel->addComponent(line);
    if (promptHand) {
        // This time the hand ends at the panel's centre and comes from 120 points to the left of
        // it, showing the closing movement.
        const kt::Vec2 to = centreInHandSpace(panel);
        ActionHelper::runMoveHideAction(promptHand, to - kt::Vec2{120, 0}, to, 0.8f);
    }
}

// The lid follows the finger one way only, and snaps home once it has gone 50 points.
void PopcornMachineLayer::lidMoved(const kt::Vec2& along, bool opening) {
    kt::Node* lid = sceneNode("lid");
    kt::Node* panel = sceneNode("lidCotianer");
    if (!lid || !panel) return;
    const kt::Vec2 p = lid->getPosition() + along;
    // Travel counts as positive in the wanted direction. Opening from x 243.24, a lid at 200 has
    // gone 43.24 and still follows the finger; at 190 it has gone 53.24 and snaps.
    const float travelled = opening ? _lidFrom.x - p.x : p.x - _lidFrom.x;
    // Tested before the position is applied, so a pull the wrong way leaves the lid where it is.
    if (travelled <= 0) return;
    lid->setPosition(p);
    if (travelled <= kLidSnap) return;

    stopPrompt();
    // Switched off before the slide starts, so a finger still on the panel can neither pull
    // against the MoveTo nor trigger the snap a second time.
    if (auto* line = dynamic_cast<LQComponent*>(panel->getComponent(kLineName)))
        line->setEnabled(false);
    lid->runAction(kt::MoveTo::create(0.5f, {opening ? kLidOpenX : kLidClosedX, p.y}));
    play(kLidSound);
    _lidOpen = opening;
    // The delay equals the length of the slide, so the machine stage begins as the lid arrives.
    if (!opening) {
        ActionHelper::delayFunc(0.5f, this, [this] { machineStage(); });
        return;
    }
    // The first item waits 0.5 s, the length of the slide, and a further one would follow 0.55 s
    // later, at 1.05 s, from the other side.
    const std::vector<std::string>& first = _groups.front();
    for (std::size_t i = 0; i < first.size(); ++i)
        showThing(first[i], 0.5f + 0.55f * static_cast<float>(i),
                  i % 2 == 0 ? ActionHelper::kShowFromRight : ActionHelper::kShowFromLeft);
}

// --- The ingredients -------------------------------------------------------------------------

void PopcornMachineLayer::showThing(const std::string& name, float delay, int direction) {
    kt::Node* node = sceneNode(name);
    if (!node) return;
    DragFall* drag = createDraOperate(node);
    if (!drag) return;
    // The drag stays off until the fly-in has ended, otherwise the finger and the animation would
    // both be moving the node.
    drag->setEnabled(false);
    drag->setNeedGravity(true);
    // The place given in the scene is the landing place, so it is read before the animation moves
    // the node away from it.
    const kt::Vec2 target = node->getPosition();
    // True for the last name of the first group, here the oil, so the hand explains the pouring
    // once and not for the kernels again.
    const bool pointTheWay = name == _groups.front().back();
    // The delayed callbacks hold these references, which keep the node and its drag alive until
    // they have run.
    kt::RefPtr<kt::Node> held(node);
    kt::RefPtr<DragFall> heldDrag(drag);
    ActionHelper::delayFunc(delay, this, [this, held, heldDrag, target, direction, pointTheWay] {
        // In front of the container still leaving at the same depth, never through it.
        if (kt::Node* parent = held->getParent())
            parent->reorderChild(held.get(), held->getLocalZOrder());
        play(kRollInSound);
        ActionHelper::showRote(
            held.get(), target, static_cast<ActionHelper::ShowDirection>(direction),
            [this, held, heldDrag, pointTheWay] {
                heldDrag->setEnabled(true);
                if (!pointTheWay || !promptHand) return;
                kt::Node* parent = promptHand->getParent();
                const kt::Vec2 world =
                    held->getParent() ? held->getParent()->convertToWorldSpace(held->getPosition())
                                      : held->getPosition();
                promptHand->setPosition(parent ? parent->convertToNodeSpace(world) : world);
                showAddPrompt();
            },
            1.0f);
        held->setVisible(true);
        play(kFlyInSound);
    });
}

void PopcornMachineLayer::startFall(LQComponent* component, OperateListner* listener) {
    BaseMakeLayer::startFall(component, listener);
    auto* drag = dynamic_cast<DragFall*>(component);
    kt::Node* container = component ? component->getOwner() : nullptr;
    if (!drag || !container) return;
    kt::RefPtr<DragFall> heldDrag(drag);
    // Last step of both pours below: the drag itself sends FallThingfallEnd, so the length of
    // those sequences decides how long a pour lasts.
    auto endPour =
        kt::CallFunc::create([heldDrag] { heldDrag->dispatcherEvent(FallThingfallEnd); });
    // The kettle's inside fills while the stream runs into it.
    auto fillKettle = [this](const char* name, float after) {
        kt::Node* inside = sceneNode(name);
        if (!inside) return;
        // Made transparent before it is made visible, or the filling would show at full strength
        // during the delay ahead of the fade.
        inside->setOpacity(0);
        inside->setVisible(true);
        inside->runAction(
            kt::Sequence::create(kt::DelayTime::create(after), kt::FadeIn::create(2.0f)));
    };

    if (container->getName() == "oil") {
        studioLayer->changeNode("oilInner", kOilFallPicture);
        changeNodeToClipping({"oilInner"});
        if (kt::Node* inner = container->findChildByName("inner"))
            inner->runAction(kt::MoveTo::create(2.4f, {84.64f, 102.23f}));
        // The dispatcher belongs to the director, so this stops the input of every listener it
        // serves and not just the oil's drag.
        kt::Director::getInstance()->getEventDispatcher()->setEnabled(false);
        // The fade runs from 0.6 s to 2.6 s, so the kettle looks full at the moment the stream is
        // stopped.
        fillKettle("oilIn", 0.6f);
        kt::RefPtr<kt::Node> held(container);
        auto stopStream = kt::CallFunc::create([held] {
            if (auto* stream = dynamic_cast<kt::ParticleSystem*>(held->getChildByName("particle")))
                stream->stopSystem();
        });
        // stopSystem ends the emission but lets the particles already in the air live on, and the
        // 0.7 s after it give them time to land. The pour takes 2.6 + 0.7 = 3.3 s.
        container->runAction(kt::Sequence::create(
            {kt::DelayTime::create(2.6f), stopStream, kt::DelayTime::create(0.7f), endPour}));
        return;
    }
    if (container->getName() == "bowlCorn") {
        auto* kernels = dynamic_cast<kt::Sprite*>(sceneNode("bowlCornInner"));
        auto* shape = dynamic_cast<kt::Sprite*>(container->getChildByName("noshade"));
        if (kernels && shape && kernels->getSpriteFrame() && shape->getSpriteFrame()) {
            // A second sprite with the bowl's own shape becomes the stencil. At 0.98 of the size
            // it cuts the kernels off just inside the bowl's edge.
            if (kt::Sprite* stencil = kt::Sprite::createWithSpriteFrame(shape->getSpriteFrame())) {
                stencil->setScale(0.98f);
                const kt::Size& box = shape->getContentSize();
                // The stencil is placed in the space of the kernels, so the centre of the bowl's
                // shape goes through world space to get there.
                stencil->setPosition(kernels->convertToNodeSpace(
                    shape->convertToWorldSpace({box.width / 2, box.height / 2})));
                StepMechanics::clipThrough(kernels, stencil, 0.01f);
            }
        }
        if (kt::Node* inner = container->findChildByName("inner"))
            inner->runAction(kt::Spawn::create(
                kt::Sequence::create(kt::MoveTo::create(2.4f, {8.97f, 167.2f}), kt::Hide::create()),
                kt::RotateTo::create(2.4f, 34.21f)));
        fillKettle("cornIn", 0.6f);
        // The kernels slide out in 2.4 s and the fade in the kettle is over at 2.6 s, so both are
        // done when the pour ends at 3.0 s.
        container->runAction(kt::Sequence::create(kt::DelayTime::create(3.0f), endPour));
    }
}

void PopcornMachineLayer::fallEnd(LQComponent* component, OperateListner* listener) {
    // The group after the one just finished comes on stage.
    const int finishedBefore = getFinishedPours();
    int counted = 0;
    for (std::size_t g = 0; g < _groups.size(); ++g) {
        counted += static_cast<int>(_groups[g].size());
        // True when this pour completes group g. With two groups of one, a count of 0 matches g =
        // 0 and brings in bowlCorn; a count of 1 matches g = 1, which has no successor. The count
        // was read ahead of the base call because this test expects it without the present pour.
        if (finishedBefore != counted - 1) continue;
        if (g + 1 < _groups.size()) {
            const std::vector<std::string>& next = _groups[g + 1];
            for (std::size_t j = 0; j < next.size(); ++j)
                showThing(next[j], 0.55f * static_cast<float>(j + 1),
                          j % 2 == 0 ? ActionHelper::kShowFromRight : ActionHelper::kShowFromLeft);
        }
        break;
    }
    BaseMakeLayer::fallEnd(component, listener);
    for (const char* name : {"bowl", "bowlUp"})
        if (kt::Node* node = sceneNode(name)) node->stopAllActions();
    if (kt::Node* container = component ? component->getOwner() : nullptr)
        hideThing(container, 1.3f);
    // Here the count is read afresh, after the base call. The 1.7 s are longer than the 1.3 s
    // given to hideThing, so the lid stage does not start on top of the container's exit.
    if (getFinishedPours() == getPourOperations())
        ActionHelper::delayFunc(1.7f, this, [this] { closeLidStage(); });
}

// --- The machine -----------------------------------------------------------------------------

void PopcornMachineLayer::machineStage() {
    kt::Node* bg = sceneNode("bg");
    kt::Node* button = sceneNode("btn");
    if (bg && bg->getParent() && button) {
        const kt::Size& parent = bg->getParent()->getContentSize();
        bg->runAction(kt::MoveTo::create(0.8f, {parent.width / 2, parent.height / 2}));
        bg->runAction(kt::Sequence::create(
            kt::ScaleTo::create(0.8f, 1.0f), kt::CallFunc::create([this, button] {
                if (auto* widget = dynamic_cast<kt::ui::Widget*>(button)) widget->setEnabled(true);
                if (!promptHand) return;
                // Measured in the callback, once the background has stopped moving and scaling, so
                // the hand points at the button's final place.
                promptHand->setPosition(centreInHandSpace(button));
                promptHand->runAction(kt::RepeatForever::create(kt::Sequence::create(
                    kt::ScaleTo::create(0.5f, 1.05f), kt::ScaleTo::create(0.5f, 0.95f))));
                promptHand->setVisible(true);
            })));
    }
    for (const char* name : {"bowl", "bowlUp"}) {
        kt::Node* node = sceneNode(name);
        if (!node) continue;
        // An action still running on the bowl would add to the jump or change its scale, so the
        // old ones are stopped first.
        node->stopAllActions();
        node->runAction(kt::Spawn::create(kt::JumpBy::create(0.8f, {0, 450}, 150, 1),
                                          kt::ScaleTo::create(0.8f, 1.0f)));
    }
}

void PopcornMachineLayer::touchEnd(kt::ui::Widget* widget) {
    // The flag is set by the first press, so later presses cannot start a second loop sound or a
    // second batch of kernels.
    if (!widget || widget->getName() != "btn" || _machineStarted) return;
    startMachine();
}

void PopcornMachineLayer::startMachine() {
    _machineStarted = true;
    if (auto* panel = dynamic_cast<kt::ui::Layout*>(sceneNode("lidCotianer")))
        panel->setClippingEnabled(false);
    stopPrompt();
    if (auto* button = dynamic_cast<kt::ui::Widget*>(sceneNode("btn")))
        button->setTouchEnabled(false);
    // Pressed in and unlit: the machine is running, there is nothing more to press.
    if (auto* button = dynamic_cast<kt::ui::Button*>(sceneNode("btn")))
        button->loadTextures(kSpentButtonPicture, kSpentButtonPicture, kSpentButtonPicture);

    kt::Node* bowl = sceneNode("bowl");
    kt::Node* pot0 = sceneNode("pot0");
    // Depth counts among siblings, so pot2 has to share the parent of the kernels. At 2 it covers
    // those at 0 and 1.
    if (kt::Node* pot2 = sceneNode("pot2"); pot2 && bowl) {
        pot2->setLocalZOrder(2);
        NodeHelper::reAddNode(pot2, bowl);
    }
    if (kt::Node* cabinet = sceneNode("cornContainer")) {
        // An edge box is hollow: kernels born inside it bounce off the walls from within.
        if (auto* walls = StepMechanics::addCentredEdge(
                cabinet, kt::PhysicsBody::createEdgeBox(cabinet->getContentSize(), {}, 1)))
            walls->setContactTestBitmask(1);
    }
    // The id is kept so that popKernel can stop the loop; -1 stands for no loop playing.
    loopSoundId = static_cast<int>(SoundPlayer::getInstance()->playEffectLoop(kPoppingSound));
    if (pot0 && pot0->getParent()) pot0->getParent()->reorderChild(pot0, 1);

    for (int i = 0; i < kKernels; ++i) {
        const int r = randomInt();
        // The integer division makes pairs 0.3 s apart, each kernel with up to 0.29 s of scatter.
        // Kernels 0 and 1 pop from 2.0 s on, and kernel 69 from 2.0 + 0.3 * 34 = 12.2 s, at the
        // latest 12.49 s.
        const float delay =
            2.0f + 0.3f * static_cast<float>(i / 2) + 0.01f * static_cast<float>(r % 30);
        ActionHelper::delayFunc(delay, this, [this, i] { popKernel(i); });
    }
}

void PopcornMachineLayer::popKernel(int index) {
    kt::Node* bowl = sceneNode("bowl");
    kt::Node* pot0 = sceneNode("pot0");
    kt::Sprite* kernel = kt::Sprite::create(kKernelPicture);
    if (!bowl || !pot0 || !kernel) return;
    const int r1 = randomInt(), r2 = randomInt(), r3 = randomInt(), r4 = randomInt();
    kernel->setPosition(pot0->getPosition() + kt::Vec2{static_cast<float>(r1 % 100 - 50),
                                                       static_cast<float>(r2 % 40 - 80)});
    kernel->setRotation(static_cast<float>(r3 % 360));
    const float scale = 0.9f + 0.01f * static_cast<float>(r4 % 10);
    kernel->setScale(scale);
    bowl->addChild(kernel, 1);
    ++_poppedKernels;

    // The body follows the picture's scale: 0.9 gives a radius of 15.3 and 0.99 gives 16.83. The
    // tag is what preSolve recognises a kernel by.
    if (auto* body = StepMechanics::giveCircleBody(kernel, 17 * scale)) {
        body->setTag(kKernelTag);
        body->setContactTestBitmask(1);
        body->setVelocity({static_cast<float>(randomInt() % 200 - 100), 300});
    }
    // A few end up in front of the kettle's front, most behind it.
    ActionHelper::delayFunc(0.5f, kernel, [kernel] {
        // The timer runs on the kernel itself, so the bare pointer is valid when it fires. A
        // kernel without a parent has nothing to be sorted in.
        if (!kernel->getParent()) return;
        // One in three goes to a depth from 2 to 5, level with pot2 or above it; the others drop
        // to 0, behind it.
        if (randomInt() % 3 == 0)
            kernel->getParent()->reorderChild(kernel, 2 + randomInt() % 4);
        else
            kernel->getParent()->reorderChild(kernel, 0);
    });

    // The kernel with the highest index starts the ending. Number 68 shares its base delay and may
    // pop up to 0.29 s later, which the 1.5 s before the sound stops easily cover.
    if (index != kKernels - 1) return;
    ActionHelper::delayFunc(1.5f, this, [this] {
        if (loopSoundId != -1) SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
        loopSoundId = -1;
    });
    ActionHelper::delayFunc(3.0f, this, [this] {
        if (auto* overlay = particleLayer::create()) addChild(overlay, 10);
    });
    // Counted from the last kernel: the sound stops at 1.5 s, the overlay comes at 3.0 s and the
    // page turns at 4.8 s, about 17 s after the button was pressed.
    ActionHelper::delayFunc(4.8f, this, [this] { goToScoop(); });
}

// --- Leaving ---------------------------------------------------------------------------------

void PopcornMachineLayer::goToScoop() {
    turnPageToPhysicsStep(kNextScreen, "PopcornMachineLayer");
}
