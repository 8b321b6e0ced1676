/*
 * Runs the popcorn eating step: the box flies in holding the snapshot picture, which is bitten
 * away, beside a drink if one was chosen. init loads the scene and sets up the bite counter, and
 * the end of the enter transition starts initFood, which fills the box and launches it. Touches
 * and counting stay off until boxArrived. The popcorn and the drink each have a done flag, and
 * whichever finishes last calls checkEnd, which brings in the end buttons once. Leaving the screen
 * removes the edible and the drink again.
 */
#include "game/popcorn/PopcornEatLayer.h"

#include <new>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/widgets/CheckEatPercent.h"
#include "framework/widgets/EatSprite.h"
#include "framework/widgets/ShadeSprite.h"
#include "game/EatScreen.h"
#include "game/PopcornFoodData.h"

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kCameraSound = "sound/camera.mp3";
// Shared by box and cup. The cup sets off 0.5 s after the box, so the box lands at 1.25 s while
// the cup is still on its way until about 1.75 s.
constexpr float kFlightTime = 1.25f;

using StepMechanics::centreOf;

}  // namespace

PopcornEatLayer* PopcornEatLayer::create() {
    return kt::make<PopcornEatLayer>();
}

PopcornEatLayer::~PopcornEatLayer() = default;

// Looked up from the scene on every call, so no pointer to the touch component is kept here.
TouchNodeComponent* PopcornEatLayer::getCupTouch() const {
    return EatScreen::drinkTouchOn(sceneNode("drink_cup"));
}

// --- Building -----------------------------------------------------------------------------

bool PopcornEatLayer::init() {
    if (!BaseStepLayer::init()) return false;
    // The corner buttons come in with the screen's own buttons.
    slideInButtons.clear();
    popcornEaten = false;
    // No drink counts as a finished drink; initFood turns this to false only when one was chosen.
    drinkDone = true;
    addStudioLayer(kSceneFile);
    // Both stay hidden until their flights are set up, the box in initFood and the cup in
    // setUpDrink.
    for (const char* name : {"boxDown", "drink_cup"})
        if (kt::Node* node = sceneNode(name)) node->setVisible(false);

    // Until autorelease the checker is owned here, so a failed init has to delete it and clear the
    // member by hand.
    checker = new (std::nothrow) CheckEatPercent();
    if (!checker || !checker->init()) {
        delete checker;
        checker = nullptr;
        return false;
    }
    checker->autorelease();
    checker->setCheckPercent(kCheckInterval);
    // A first size only: addEdibleContent replaces it with the snapshot's own size once that
    // picture has loaded.
    if (kt::Node* container = sceneNode("eatContainer"))
        checker->setRenderSize(container->getContentSize());
    addComponent(checker);
    return true;
}

// --- Entering -----------------------------------------------------------------------------

void PopcornEatLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    setTouches(false);
    // Read before any button is brought in; checkEnd later passes it on as the place for this
    // button.
    if (kt::Node* again = sceneNode("eat_again")) eatAgainPosition = again->getPosition();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    EatScreen::bringInButtons(studioLayer);
    initFood();
}

// The state is remembered because setUpDrink adds a touch component later and must bring it into
// line.
void PopcornEatLayer::setTouches(bool on) {
    touchesOn = on;
    EatScreen::setTouches(this, studioLayer, on);
}

void PopcornEatLayer::initFood() {
    copyBoxPictures();
    addEdibleContent();
    if (kt::Node* title = sceneNode("title"))
        ActionHelper::showTitle(title, ActionHelper::kShowFromTop);

    kt::Node* box = sceneNode("boxDown");
    if (!box) return;
    // The scene's own position is the landing place. Without a drink it moves by kAloneShift, and
    // boxArrived puts the shadow at the same point.
    boxTarget = box->getPosition();
    if (!PopcornFoodData::getDecoration("drink").empty()) {
        drinkDone = false;
        ActionHelper::delayFunc(0.5f, this, [this] { setUpDrink(); });
    } else {
        boxTarget.x += kAloneShift;
    }
    ActionHelper::showBezier(
        box, boxTarget, ActionHelper::kShowFromLeft, [this] { boxArrived(); }, kFlightTime);
    box->setVisible(true);
    // What was just added hears nothing until the box is in.
    setTouches(false);
}

// The scene's box takes the pictures the player chose.
void PopcornEatLayer::copyBoxPictures() {
    // Each pair is a decoration key and the node that shows it; the names differ for "box", which
    // goes onto "boxDec".
    const std::pair<const char*, const char*> pictures[] = {
        {"box", "boxDec"}, {"box_shadow", "box_shadow"}, {"boxDown", "boxDown"}};
    for (const auto& [key, name] : pictures)
        EatScreen::showChosen(PopcornFoodData::getDecoration(key), sceneNode(name));
}

void PopcornEatLayer::addEdibleContent() {
    kt::Node* container = sceneNode("eatContainer");
    EatSprite* edible = EatSprite::create();
    if (!container || !edible) return;
    edible->setCheckEnable(false);
    eatSprites.emplace_back(edible);
    container->addChild(edible);

    // The decoration step and this one meet only through this file in the writable folder, so its
    // name must match on both sides.
    const std::string path = kt::FileUtils::getInstance()->getWritablePath() + kSnapshotFile;
    kt::Sprite* food =
        kt::FileUtils::getInstance()->isFileExist(path) ? kt::Sprite::create(path) : nullptr;
    if (food) {
        food->setPosition(centreOf(container));
        checker->setRenderSize(food->getContentSize());
        edible->addSprite(food);
        edible->eatPath = kBitePicture;
        edible->eatSound = kBiteSound;
        edible->setEnable(true);
        edible->CloneSprite();
    } else {
        // Nothing to eat must not keep the child from finishing the round.
        kt::log("PopcornEatLayer: no " + path + " to eat; the popcorn counts as eaten");
        // Only the flag is set, since the box is not in yet; boxArrived reads it, leaves the
        // counter off and checks for the end.
        popcornEaten = true;
    }
    checker->addCheckNode(edible);
    // The counter is wired up but stays disabled until boxArrived, so nothing is counted during
    // the flight.
    checker->onPercent = [this](float fraction) { onPopcornEaten(fraction); };
    checker->setEnabled(false);
}

void PopcornEatLayer::setUpDrink() {
    kt::Node* cup = sceneNode("drink_cup");
    kt::Node* cupFront = sceneNode("drink_cupUp");
    const auto records = PopcornFoodData::getDecoration("drink");
    kt::Sprite* drink = EatScreen::firstSprite(records);
    // The shade is built from a file path, so the chosen sprite's texture path is used; it stays
    // empty if the sprite or texture is missing.
    const std::string picture =
        drink && drink->getTexture() ? drink->getTexture()->getPath() : std::string();
    // A shade exists only if both cup nodes do, so the code after the check below uses them
    // without testing again.
    drinkShade =
        cup && cupFront && !picture.empty()
            ? Zub::ShadeSprite::create(picture, picture, {0, 0}, {0, 0}, Zub::kShadeSink, 1.0f)
            : nullptr;
    if (!drinkShade) {
        // A drink that cannot be shown cannot be drunk: it does not hold the round up.
        kt::log("PopcornEatLayer: the chosen drink cannot be shown");
        onDrinkEmpty();
        return;
    }
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    auto* touch = TouchNodeComponent::create();
    if (touch) {
        // A touch resumes the drink's action, and lifting or cancelling pauses it. The handlers
        // test drinkShade because leaving the screen clears it.
        touch->addListners(ComponentTouchBegan, [this](LQComponent* component, OperateListner*) {
            component->playSound();
            if (drinkShade) drinkShade->resumAction();
        });
        auto pause = [this](LQComponent* component, OperateListner*) {
            component->stopSound();
            if (drinkShade) drinkShade->pasuAction();
        };
        touch->addListners(ComponentTouchCancle, pause);
        touch->addListners(ComponentTouchEnd, pause);
        cup->addComponent(touch);
    }
    drinkShade->setDistance(kDrinkDistance);
    drinkShade->setPosition(centreOf(cupFront));
    drinkShade->endCallback = [this](Zub::ShadeSprite*) { onDrinkEmpty(); };
    cupFront->addChild(drinkShade, -1);
    ActionHelper::showBezier(cup, cup->getPosition(), ActionHelper::kShowFromRight, nullptr,
                             kFlightTime);
    cup->setVisible(true);
    // This touch was added after initFood switched touches off, so "off" is applied again;
    // otherwise the cup could answer before the box lands.
    if (!touchesOn) setTouches(false);
}

void PopcornEatLayer::boxArrived() {
    // Counting starts now, unless there is nothing to count.
    if (!popcornEaten) checker->setEnabled(true);
    if (kt::Node* shadow = sceneNode("box_shadow")) {
        shadow->setPosition(boxTarget);
        shadow->setOpacity(0);
        shadow->setVisible(true);
        shadow->runAction(kt::FadeIn::create(0.3f));
    }
    setTouches(true);
    // With no snapshot and no drink, both flags are already set and no later event would end the
    // round, so it is checked here.
    if (popcornEaten && drinkDone) checkEnd();
}

// --- Eating -------------------------------------------------------------------------------

void PopcornEatLayer::onPopcornEaten(float fraction) {
    // The share must exceed kEatenEnough; a value exactly equal to it keeps the counting going.
    if (fraction <= kEatenEnough) return;
    checker->setEnabled(false);
    checker->onPercent = nullptr;
    popcornEaten = true;
    if (drinkDone) checkEnd();
}

void PopcornEatLayer::onDrinkEmpty() {
    // Also reached from setUpDrink when no shade could be made, hence the null test.
    if (drinkShade && drinkShade->getSrcSprite()) drinkShade->getSrcSprite()->setVisible(false);
    EatScreen::endDrinkTouch(getCupTouch());
    drinkDone = true;
    if (popcornEaten) checkEnd();
}

void PopcornEatLayer::checkEnd() {
    // Two callers can both find the round finished. With no snapshot and a drink that cannot be
    // shown, onDrinkEmpty ends it at 0.5 s and boxArrived asks again at 1.25 s.
    if (ended) return;
    ended = true;
    checker->onPercent = nullptr;
    EatScreen::bringInEndButtons(studioLayer, eatAgainPosition);
}

// --- Buttons ------------------------------------------------------------------------------

void PopcornEatLayer::touchEnd(kt::ui::Widget* widget) {
    // Buttons are told apart by their node names in the scene, so renaming one there silently
    // disconnects it here.
    if (!widget) return;
    const std::string& name = widget->getName();
    kt::Director* director = kt::Director::getInstance();
    if (name == "btn_pre") {
        // Back to the decoration underneath, as the player left it.
        if (director->getSceneCount() > 1)
            director->popScene();
        else
            kt::log("PopcornEatLayer: no decoration screen underneath to go back to");
    } else if (name == "btn_camer") {
        saveAbumle();
        SoundPlayer::getInstance()->playEffect(kCameraSound);
    } else if (name == "eat_again") {
        // A new layer is made rather than this one reset, so the flags and the counter start
        // fresh.
        EatScreen::startAgain(PopcornEatLayer::create());
    } else if (name == "btn_next") {
        EatScreen::goToFoodChoice();
    }
}

// --- The photo ----------------------------------------------------------------------------

void PopcornEatLayer::saveAbumle() {
    EatScreen::takePhoto(this, studioLayer, kPhotoMask);
}

// --- Leaving ------------------------------------------------------------------------------

void PopcornEatLayer::onExitTransitionDidStart() {
    BaseStepLayer::onExitTransitionDidStart();
    // initFood adds a new edible on each entry, so the old one must leave the container or the two
    // would pile up.
    for (const auto& edible : eatSprites) edible->removeFromParent();
    eatSprites.clear();
    if (drinkShade) drinkShade->removeFromParent();
    drinkShade = nullptr;
}
