/*
 * Runs the title screen as one timed intro followed by endless idle motion. init loads the scene
 * and hides what the intro brings in, and the end of the enter transition starts the food and
 * queues the logo, the play button and the popcorn particles on fixed delays. The play button's
 * twirl then sets off the logo's bobbing and its own pulse. Leaving goes through showAdsCallBack,
 * which builds the step named in nextScreen and fades to it.
 */
#include "game/HomeLayer.h"

#include "engine/actions/Actions.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/KitchenFriend.h"
#include "framework/SoundPlayer.h"
#include "framework/StudioLayer.h"

namespace {
const char* const kMusic = "sound/bg/music MAKE-ML16.mp3";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
}  // namespace

HomeLayer* HomeLayer::create() {
    return kt::make<HomeLayer>();
}

// --- Building --------------------------------------------------------------------------------

bool HomeLayer::init() {
    if (!BaseStepLayer::init()) return false;
    nextScreen = "ChooseLayer";
    // A scene that fails to load doesn't fail init: the screen still opens, and the intro is
    // skipped because studioLayer is null.
    if (addStudioLayer("HomeLayer.csb")) {
        KitchenFriend::standOn(studioLayer);
        for (const char* name : {"logo", "btn_play", "btn_more", "food0"})
            if (kt::Node* node = studioLayer->getNodeByName(name)) node->setVisible(false);
        // The emitters are stopped here so that they stay quiet until restartParticle resets them
        // at their moment in the intro.
        for (const char* name : {"particle", "popcornparticle"})
            if (auto* particle =
                    dynamic_cast<kt::ParticleSystem*>(studioLayer->getNodeByName(name)))
                particle->stopSystem();
    }
    privacyPage = GAME_PRIVACY_URL;
    return true;
}

// --- Entering and the intro ----------------------------------------------------------------

void HomeLayer::onEnter() {
    BaseHomeLayer::onEnter();
    SoundPlayer::getInstance()->playBackGroundMusic(kMusic);
}

void HomeLayer::onEnterTransitionDidFinish() {
    BaseHomeLayer::onEnterTransitionDidFinish();
    // This one check covers the helpers below, which use studioLayer without testing it.
    if (!studioLayer) return;
    landFood();
    // The logo starts as the food lands, since landFood's flight also takes 1.25 s. The button's
    // 0.7 s twirl ends at 2.75 s, so bobbing begins while the logo's spin, which runs until 3.05
    // s, is finishing.
    ActionHelper::delayFunc(1.25f, this, [this] { spinInLogo(); });
    ActionHelper::delayFunc(2.05f, this, [this] { twirlInPlay(); });
    ActionHelper::delayFunc(2.6f, this, [this] { restartParticle("popcornparticle"); });
}

void HomeLayer::landFood() {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    kt::Node* food = studioLayer->getNodeByName("food0");
    if (!food) return;
    ActionHelper::showBezier(
        food, food->getPosition(), ActionHelper::kShowFromRight,
        [food] { food->runAction(ActionHelper::getScaleBtnAction()); }, 1.25f);
    food->setVisible(true);
    food->setScale(1.1f);
    food->runAction(kt::ScaleTo::create(1.25f, 1.0f));
}

void HomeLayer::spinInLogo() {
    restartParticle("particle");
    if (kt::Node* logo = studioLayer->getNodeByName("logo")) {
        logo->setVisible(true);
        logo->setScale(0.4f);
        // The shift is undone by the MoveBy of (-400, -150), so the logo ends at its place in the
        // scene. The 720 degrees are two full turns and leave its angle as it was.
        logo->setPosition(logo->getPosition() + kt::Vec2{400, 150});
        logo->runAction(kt::Spawn::create(
            {kt::ScaleTo::create(1.8f, 1.0f),
             kt::EaseExponentialOut::create(kt::MoveBy::create(1.8f, {-400, -150})),
             kt::EaseExponentialOut::create(kt::RotateBy::create(1.8f, 720))}));
    }
    SoundPlayer::getInstance()->playEffect("sound/general/award stick_in.mp3");
}

void HomeLayer::twirlInPlay() {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    kt::Node* play = studioLayer->getNodeByName("btn_play");
    if (!play) {
        // No play button: the logo still starts bobbing when the twirl would have ended.
        ActionHelper::delayFunc(0.7f, this, [this] { bobLogo(); });
        return;
    }
    // Starting at -600 and turning by 600 brings the button upright at 0 as it reaches full size.
    play->setRotation(-600);
    play->setScale(0);
    play->setVisible(true);
    play->runAction(kt::Sequence::create(
        {kt::Spawn::create({kt::ScaleTo::create(0.7f, 1.0f), kt::RotateBy::create(0.7f, 600)}),
         kt::CallFunc::create([this, play] {
             bobLogo();
             play->runAction(kt::RepeatForever::create(kt::Sequence::create(
                 {kt::ScaleTo::create(0.9f, 1.1f), kt::ScaleTo::create(0.9f, 0.9f)})));
         })}));
}

// Up 10 and down 10 cancel out, so the endless loop doesn't drift.
void HomeLayer::bobLogo() {
    if (kt::Node* logo = studioLayer->getNodeByName("logo"))
        logo->runAction(kt::RepeatForever::create(kt::Sequence::create(
            {kt::MoveBy::create(0.9f, {0, 10}), kt::MoveBy::create(0.9f, {0, -10})})));
}

void HomeLayer::restartParticle(const char* name) {
    // The cast gives null for a missing node or one of another type, and nothing happens.
    if (auto* particle = dynamic_cast<kt::ParticleSystem*>(studioLayer->getNodeByName(name)))
        particle->resetSystem();
}

void HomeLayer::onExitTransitionDidStart() {
    BaseHomeLayer::onExitTransitionDidStart();
    // The logo, the button and the popcorn puffs stop under the white fade to the food choice.
    holdStill();
}

// --- Buttons -----------------------------------------------------------------------------------

void HomeLayer::touchEnd(kt::ui::Widget* widget) {
    BaseHomeLayer::touchEnd(widget);
}

void HomeLayer::playClick() {
    BaseHomeLayer::playClick();
}

void HomeLayer::showAdsCallBack() {
    BaseStepLayer* next = createStepByName(nextScreen);
    SoundPlayer::getInstance()->playEffect(startSound);
    // When the step can't be created, the sound has played but the home screen stays.
    if (!next) return;
    kt::Scene* scene = kt::Scene::create();
    scene->addChild(next);
    kt::Director::getInstance()->replaceScene(
        kt::TransitionFade::create(0.8f, scene, kt::Color3B::white()));
}
