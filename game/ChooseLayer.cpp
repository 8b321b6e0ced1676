/*
 * Shows the foods, lets one be picked and opens its first step. A food is known throughout by its
 * index, which is shared by FoodData's module names and the kModules table. init hides the
 * buttons, flyIn shows them once the transition is over, and touchEnd turns a tapped name back
 * into an index for choose. Input stays off from choose until openNextStep; if that fails, putBack
 * makes the screen ready for another choice.
 */
#include "game/ChooseLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/KitchenFriend.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "game/FoodData.h"
#include "game/particleLayer.h"

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";

// Per module, in the order of FoodData::getAllModuleNames().
struct ModuleStep {
    ActionHelper::ShowDirection entry;
    // Seconds to wait before the fly-in; 0 starts it at once.
    float entryDelay;
    const char* music;
    const char* nextScreen;
    bool physics;
};
// Rows are matched to names by position alone, so a new food needs its row at the same index as
// its name.
const ModuleStep kModules[] = {
    {ActionHelper::kShowFromLeft, 0.0f, "sound/bg/start page.mp3", "PopcornStripCorn", true},
    {ActionHelper::kShowFromRight, 0.5f, "sound/bg/ice cream soda.mp3", "SodaChooseLayer", false},
};
constexpr std::size_t kModuleCount = sizeof(kModules) / sizeof(kModules[0]);

}  // namespace

DynClassInfo ChooseLayer::_classInfo("ChooseLayer", &ChooseLayer::createObject);

const DynClassInfo* ChooseLayer::getClassInfo() const {
    return &_classInfo;
}

ChooseLayer* ChooseLayer::create() {
    return kt::make<ChooseLayer>();
}

DynObject* ChooseLayer::createObject() {
    return create();
}

// --- Building --------------------------------------------------------------------------------

bool ChooseLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (addStudioLayer("ChooseLayer.csb")) {
        usePromptFromFile();
        KitchenFriend::standOn(studioLayer);
        for (const std::string& name : FoodData::getAllModuleNames())
            if (kt::Node* button = studioLayer->getNodeByName(name)) button->setVisible(false);
    }
    return true;
}

// --- Entering --------------------------------------------------------------------------------

void ChooseLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    SoundPlayer::getInstance()->playBackGroundMusic("sound/bg/music MAKE-ML16.mp3");
    if (!studioLayer) return;
    // The shorter list sets the limit: with three names and two rows, two buttons fly in and the
    // third stays hidden.
    const std::size_t modules = std::min(FoodData::getAllModuleNames().size(), kModuleCount);
    for (std::size_t i = 0; i < modules; ++i) flyIn(i, kModules[i].entryDelay);
}

void ChooseLayer::flyIn(std::size_t module, float delay) {
    kt::Node* button = studioLayer->getNodeByName(FoodData::getAllModuleNames()[module]);
    if (!button) return;
    // The place from the layout is read before the animation moves the button, as it is where the
    // flight must end.
    const kt::Vec2 target = button->getPosition();
    // Captured by value, because a delayed start runs after flyIn has returned.
    auto start = [button, target, module] {
        button->setVisible(true);
        ActionHelper::showBezier(button, target, kModules[module].entry, nullptr, 1.25f);
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
    };
    if (delay <= 0)
        start();
    else
        ActionHelper::delayFunc(delay, this, start);
}

// --- The choice ------------------------------------------------------------------------------

void ChooseLayer::touchEnd(kt::ui::Widget* widget) {
    const auto& names = FoodData::getAllModuleNames();
    const auto found = std::find(names.begin(), names.end(), widget->getName());
    if (found == names.end()) return;
    // The position in the name list is the module index; the check below keeps it inside kModules.
    const auto module = static_cast<std::size_t>(found - names.begin());
    if (module < kModuleCount) choose(widget, module);
}

void ChooseLayer::choose(kt::ui::Widget* button, std::size_t module) {
    studioLayer->setIsChange(true);
    kt::Director::getInstance()->getEventDispatcher()->setEnabled(false);
    FoodData::setModuleName(FoodData::getAllModuleNames()[module]);

    const kt::Vec2 home = button->getPosition();
    // Kept before the button is raised to order 10, so that putBack can restore it.
    const int homeZ = button->getLocalZOrder();
    button->removeAllChildren();
    if (kt::Node* parent = button->getParent()) parent->reorderChild(button, 10);
    // The fly-in (or the press bounce) may still be running; the choice takes over.
    button->stopAllActions();
    // The jump works in the coordinates of the button's parent, so this layer's centre goes
    // through world space to get there.
    const kt::Vec2 centreWorld =
        convertToWorldSpace({getContentSize().width / 2, getContentSize().height / 2});
    const kt::Vec2 centre =
        button->getParent() ? button->getParent()->convertToNodeSpace(centreWorld) : centreWorld;
    // The jump and the growth take 0.9 s together, then the celebration appears, and 1.8 s later,
    // at 2.7 s, the next step opens. The sequence runs on the button: stopping the button's
    // actions before then would also cancel the opening, and input would stay off.
    button->runAction(kt::Spawn::create(
        {kt::JumpTo::create(0.9f, centre, 200, 1),
         kt::Sequence::create({kt::ScaleTo::create(0.9f, 1.25f), kt::CallFunc::create([this] {
                                   if (particleLayer* overlay = particleLayer::create())
                                       addChild(overlay, 10);
                               }),
                               kt::DelayTime::create(1.8f),
                               kt::CallFunc::create([this, button, module, home, homeZ] {
                                   if (!openNextStep(module)) putBack(button, home, homeZ);
                               })})}));
}

bool ChooseLayer::openNextStep(std::size_t module) {
    const ModuleStep& step = kModules[module];
    // Input comes back before anything can fail, so a false return never leaves the screen deaf to
    // touches.
    kt::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    SoundPlayer::getInstance()->playBackGroundMusic(step.music);
    BaseStepLayer* next = createStepByName(step.nextScreen);
    if (!next) {
        kt::log(std::string("ChooseLayer: the first step of ") +
                FoodData::getAllModuleNames()[module] + " (" + step.nextScreen +
                ") is not in this build yet");
        return false;
    }
    return StepMechanics::turnPageTo(next, step.physics);
}

void ChooseLayer::putBack(kt::ui::Widget* button, kt::Vec2 home, int homeZ) {
    // Stay on this screen, ready for another choice.
    if (kt::Node* parent = button->getParent()) parent->reorderChild(button, homeZ);
    button->setPosition(home);
    button->setScale(1.0f);
    // Goes over a copy of the child list, since removing a child changes the list itself.
    for (kt::Node* child : std::vector<kt::Node*>(getChildren()))
        if (dynamic_cast<particleLayer*>(child)) child->removeFromParent();
    // Takes back the mark set in choose.
    studioLayer->setIsChange(false);
}
