/*
 * Plays the title card and hands over to the home screen. init starts two independent tracks: an
 * animation chain of foods, logo, label and dots, in which each stage starts the next when it
 * ends, and a 6 s timer that calls enCallBack however far the chain has come. A missing node does
 * not break the chain, because its stage passes straight on to the next. The handlers installed at
 * the hand-over capture nothing from this layer, so they can outlive it.
 */
#include "game/LoadingLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/MyDialog.h"
#include "framework/ParentGate.h"
#include "framework/SoundPlayer.h"
#include "framework/StudioLayer.h"
#include "game/HomeLayer.h"

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
// bringInFood uses one index for this list and for kFoodDirections and treats 3 as the last food.
// Adding or removing a food means changing both lists, the loop in init and the tests for 3.
const char* const kFoodNames[] = {"food0", "food3", "food1", "food2"};
const ActionHelper::ShowDirection kFoodDirections[] = {
    ActionHelper::kShowFromTop, ActionHelper::kShowFromTop, ActionHelper::kShowFromRight,
    ActionHelper::kShowFromLeft};

// A fresh home screen, after a page turn.
void goHome() {
    auto* director = kt::Director::getInstance();
    // Popping first leaves just the root scene, which the new home scene then replaces, so no step
    // screen stays underneath.
    director->popToRootScene();
    kt::Scene* scene = kt::Scene::create();
    if (HomeLayer* home = HomeLayer::create()) scene->addChild(home);
    director->replaceScene(kt::TransitionPageTurn::create(1.2f, scene, false));
}

}  // namespace

LoadingLayer* LoadingLayer::create() {
    return kt::make<LoadingLayer>();
}

// --- Building --------------------------------------------------------------------------------

bool LoadingLayer::init() {
    if (!BaseStepLayer::init()) return false;
    addStudioLayer("loading/LoadingLayer.csb");
    if (studioLayer) {
        if (kt::Node* options = studioLayer->getNodeByName("optionlayer"))
            for (kt::Node* child : options->getChildren()) child->setVisible(false);
        // With all nodes present, the last food starts at 0.6 s and lands at 1.5 s, the logo lands
        // at 2.5 s and the label is full at 3.3 s. One round of dots takes 2.6 s and so ends at
        // 5.9 s, just before the hand-over; longer stages would be cut off.
        for (int i = 0; i < 4; ++i) bringInFood(i);
    }
    // The hand-over does not wait for anything: 6 s after building, always.
    ActionHelper::delayFunc(6.0f, this, [this] { enCallBack(); });
    return true;
}

void LoadingLayer::bringInFood(int index) {
    kt::Node* food = studioLayer->getNodeByName(kFoodNames[index]);
    if (!food) {
        // Without the last food the logo still comes when it would have landed.
        if (index == 3)
            ActionHelper::delayFunc(index * 0.2f + 0.9f, this, [this] { jumpInLogo(); });
        return;
    }
    // The layout position is read now, before the entrance moves the food.
    const kt::Vec2 target = food->getPosition();
    ActionHelper::delayFunc(index * 0.2f, food, [this, food, index, target] {
        // Foods start 0.2 s apart, and only indexes 0 and 2 play the sound, so it is heard twice
        // rather than four times.
        if (index % 2 == 0) SoundPlayer::getInstance()->playEffect(kFlyInSound);
        ActionHelper::showBackInOut(
            food, target, kFoodDirections[index],
            [this, food, index] {
                food->runAction(ActionHelper::getScaleBtnAction());
                // Only the last food hands on to the logo; otherwise each landing would start the
                // logo again.
                if (index == 3) jumpInLogo();
            },
            0.9f);
        food->setVisible(true);
    });
}

// Uses studioLayer unchecked, as do the stages after it: the chain starts from init only when the
// layout has loaded.
void LoadingLayer::jumpInLogo() {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    kt::Node* logo = studioLayer->getNodeByName("logo");
    if (!logo) {
        fadeInLabel();
        return;
    }
    const kt::Vec2 landing = logo->getPosition();
    // Only the height changes, so the logo starts at the bottom edge of its parent's coordinates
    // below its landing point, grows from nothing and arrives in one jump 200 high.
    logo->setPositionY(0);
    logo->setScale(0);
    logo->runAction(
        kt::Sequence::create({kt::Spawn::create({kt::ScaleTo::create(1.0f, 1.0f),
                                                 kt::JumpTo::create(1.0f, landing, 200, 1)}),
                              kt::CallFunc::create([this, logo] {
                                  logo->runAction(ActionHelper::getScaleBtnAction());
                                  fadeInLabel();
                              })}));
    logo->setVisible(true);
}

void LoadingLayer::fadeInLabel() {
    kt::Node* label = studioLayer->getNodeByName("loading");
    if (!label) {
        blinkDots();
        return;
    }
    // Made transparent before it is shown, so the label does not flash at full strength during the
    // 0.2 s wait.
    label->setOpacity(0);
    label->setVisible(true);
    label->runAction(
        kt::Sequence::create({kt::DelayTime::create(0.2f), kt::FadeTo::create(0.6f, 255),
                              kt::CallFunc::create([this] { blinkDots(); })}));
}

void LoadingLayer::blinkDots() {
    // Kept in a member because the looping callback below reads the list in each round; it must
    // stay filled while the loop runs. Missing dots are left out, and with none there is no loop.
    _dots.clear();
    for (int i = 0; i < 3; ++i)
        if (kt::Node* dot = studioLayer->getNodeByName("dian" + std::to_string(i)))
            _dots.push_back(dot);
    if (_dots.empty()) return;
    std::vector<kt::FiniteTimeAction*> steps;
    for (kt::Node* dot : _dots) {
        steps.push_back(kt::CallFunc::create([dot] {
            dot->setVisible(true);
            dot->setScale(0);
            dot->runAction(kt::ScaleTo::create(0.1f, 1.0f));
        }));
        // The 0.1 s covers the dot's growth and the 0.2 s is the pause before the next one, so
        // three dots take 0.9 s.
        steps.push_back(kt::DelayTime::create(0.1f + 0.2f));
    }
    steps.push_back(kt::DelayTime::create(0.5f));
    steps.push_back(kt::CallFunc::create([this] {
        // Scaled to zero rather than hidden; the next round grows each dot from zero again.
        for (kt::Node* dot : _dots) dot->setScale(0);
    }));
    steps.push_back(kt::DelayTime::create(1.2f));
    // On the layer, so the loop dies with the loading screen.
    runAction(kt::RepeatForever::create(kt::Sequence::create(steps)));
}

// --- Hand-over ---------------------------------------------------------------------------------

void LoadingLayer::enCallBack() {
    kt::Scene* scene = kt::Scene::create();
    if (HomeLayer* home = HomeLayer::create()) scene->addChild(home);
    kt::Director::getInstance()->replaceScene(kt::TransitionPageTurn::create(1.2f, scene, false));
    installStepHandlers();
}

// Registers the handlers on BaseStepLayer itself, by button name, so they are shared by the step
// screens rather than tied to one. The lambdas capture nothing and may run after the loading layer
// is gone.
void LoadingLayer::installStepHandlers() {
    BaseStepLayer::insertBtnClick("btn_more", [](kt::ui::Widget* button) {
        // showMoreGame runs only from the gate's callback; a false result leads to the cannot-open
        // message.
        ParentGate::ask(button, [] {
            if (!STSystemFunction().showMoreGame()) ParentGate::showCannotOpen(nullptr);
        });
    });
    BaseStepLayer::insertBtnClick("btn_home", [](kt::ui::Widget*) { askStartOver(); });
    BaseStepLayer::keyBack = [] {
        askStartOver();
        return true;
    };
}

void LoadingLayer::askStartOver() {
    MyDialog* dialog = MyDialog::create("Do you want to start over with a new game?",
                                        MyDialog::twoBtnPath, MyDialog::kPictureHouse);
    // Looked up at the moment of the press, because the shared handlers do not know which screen
    // they were called from.
    kt::Scene* running = kt::Director::getInstance()->getRunningScene();
    if (!dialog || !running) return;
    dialog->setResultCallback([](MyDialog*, int result) {
        // Result 0 starts over; with another result this callback leaves the game where it is.
        if (result == 0) goHome();
    });
    running->addChild(dialog);
}
