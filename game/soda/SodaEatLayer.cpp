/*
 * Plays the drinking step of the soda: a cup jumps in, and holding a finger on it drains two
 * stacked soda layers until the end buttons come. Entering the screen turns touches off, and half
 * a second later initFood() dresses the cup, builds the layers and starts the jump; touches return
 * when the cup lands. The shades vector ties the parts together: the touch listeners resume and
 * pause its entries, and the top layer's end callback leads through onDrinkEmpty() to checkEnd().
 * A drink that cannot be built takes the same way out at the landing.
 */
#include "game/soda/SodaEatLayer.h"

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/widgets/ShadeSprite.h"
#include "game/EatScreen.h"
#include "game/SodaFoodData.h"
#include "game/soda/SodaDecorationLayer.h"

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kSecondFlyInSound = "sound/ingredients_fly_in.mp3";
const char* const kCameraSound = "sound/camera.mp3";
constexpr float kJumpTime = 1.4f;

using StepMechanics::worldCentre;

}  // namespace

SodaEatLayer* SodaEatLayer::create() {
    return kt::make<SodaEatLayer>();
}

SodaEatLayer::~SodaEatLayer() = default;

TouchNodeComponent* SodaEatLayer::getCupTouch() const {
    return EatScreen::drinkTouchOn(sceneNode("toucNode"));
}

// --- Building -----------------------------------------------------------------------------

bool SodaEatLayer::init() {
    if (!BaseStepLayer::init()) return false;
    // The corner buttons come in with the screen's own buttons.
    slideInButtons.clear();
    addStudioLayer(kSceneFile);
    if (kt::Node* cup = sceneNode("cupDown")) {
        cup->setVisible(false);
        // The glass, the soda in it and the straw jump in together: held in one group, they
        // are drawn as one picture while they fly.
        kt::MovingGroup::gatherChildrenOf(cup);
    }
    return true;
}

// --- Entering -----------------------------------------------------------------------------

void SodaEatLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    EatScreen::setTouches(this, studioLayer, false);
    // Read before the buttons are brought in, while "eat_again" still stands where the scene put
    // it; checkEnd() hands this place to the end buttons much later.
    if (kt::Node* again = sceneNode("eat_again")) eatAgainPosition = again->getPosition();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    EatScreen::bringInButtons(studioLayer);
    SoundPlayer::getInstance()->playEffect(kSecondFlyInSound);
    ActionHelper::delayFunc(0.5f, this, [this] { initFood(); });
}

void SodaEatLayer::initFood() {
    copyDecorations();
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    addTouchArea();

    const std::vector<std::string> paths = SodaFoodData::getInCupPath();
    // Both layers take paths[0] as their mask and differ in the source: paths[0] for the bottom,
    // paths[1] for the top. With fewer than two paths neither is built.
    Zub::ShadeSprite* bottom =
        paths.size() >= 2 ? addLayer("eatContainer0", paths[0], paths[0], false) : nullptr;
    Zub::ShadeSprite* top =
        paths.size() >= 2 ? addLayer("eatContainer", paths[1], paths[0], true) : nullptr;
    // The bottom goes in first, so when both layers exist shades.back() is the top one; the
    // landing check in cupJumpsIn() relies on this order.
    if (bottom) shades.emplace_back(bottom);
    if (top) {
        if (auto* lid = kt::Sprite::create(kLidMask)) {
            kt::Node* cup = sceneNode("cupDown");
            if (cup && top->getMaskSprite()) {
                // The top layer's mask begins as the soda's shape alone. The lid's shape is added
                // to it so that the part of the snapshot lying over the lid can show as well.
                lid->setPosition(cup->convertToNodeSpace(studioLayer->getPosinWord("lid0")));
                top->getMaskSprite()->addChild(lid);
            }
        }
        top->endCallback = [this](Zub::ShadeSprite*) { onDrinkEmpty(); };
        shades.emplace_back(top);
        addSnapshot(top);
    } else {
        // Without its top layer the drink could never end: the round must not stop here.
        kt::log("SodaEatLayer: the soda for " + SodaFoodData::getFlavor() +
                " cannot be shown; the drink counts as finished");
    }
    if (kt::Node* title = sceneNode("title"))
        ActionHelper::showTitle(title, ActionHelper::kShowFromTop);
    cupJumpsIn();
    // What was just added hears nothing until the cup has landed.
    EatScreen::setTouches(this, studioLayer, false);
}

// The cup and straw the player chose.
void SodaEatLayer::copyDecorations() {
    for (const char* key : {"cup", "straw"}) {
        // The key gives the node name, so "cup" fills "cupDec" and "straw" fills "strawDec". If no
        // sprite comes back, the node's place and visibility are not changed here.
        kt::Node* shown = sceneNode(std::string(key) + "Dec");
        if (kt::Sprite* chosen = EatScreen::showChosen(SodaFoodData::getDecoration(key), shown)) {
            shown->setPosition(chosen->getPosition());
            shown->setVisible(true);
        }
    }
}

void SodaEatLayer::addTouchArea() {
    kt::Node* area = sceneNode("toucNode");
    auto* touch = area ? TouchNodeComponent::create() : nullptr;
    if (!touch) return;
    touch->addListners(ComponentTouchBegan, [this](LQComponent* component, OperateListner*) {
        component->playSound();
        for (const auto& shade : shades) shade->resumAction();
    });
    // A cancelled touch pauses the layers just as a lifted finger does; without that listener the
    // soda would go on sinking after an interrupted touch.
    auto pause = [this](LQComponent* component, OperateListner*) {
        component->stopSound();
        for (const auto& shade : shades) shade->pasuAction();
    };
    touch->addListners(ComponentTouchCancle, pause);
    touch->addListners(ComponentTouchEnd, pause);
    area->addComponent(touch);
}

// One draining layer in its container, under the cup's centre, holding what the scene put in
// that container.
Zub::ShadeSprite* SodaEatLayer::addLayer(const char* containerName, const std::string& source,
                                         const std::string& mask, bool orderChildren) {
    kt::Node* container = sceneNode(containerName);
    if (!container) return nullptr;
    // The child list is copied before the shade joins the container, so the loop below never tries
    // to move the shade into itself. The RefPtr copies keep each child alive while it changes
    // parents.
    const std::vector<kt::Node*> held = container->getChildren();
    std::vector<kt::RefPtr<kt::Node>> keep(held.begin(), held.end());
    Zub::ShadeSprite* shade =
        Zub::ShadeSprite::create(source, mask, {0, 0}, {0, 0}, Zub::kShadeSink, 1.0f);
    if (!shade) return nullptr;
    shade->setPosition(container->convertToNodeSpace(studioLayer->getPosinWord("cupDown")));
    container->addChild(shade);
    shade->setDistance(kDrinkDistance);
    int z = -10;
    for (const auto& child : keep) {
        // Numbers the children from -10 upwards in their present order: three of them get -10, -9
        // and -8. Up to ten stay below zero, and so behind the snapshot that addSnapshot() puts in
        // the same source sprite.
        if (orderChildren) child->setLocalZOrder(z++);
        NodeHelper::reAddNode(child.get(), shade->getSrcSprite());
    }
    return shade;
}

void SodaEatLayer::addSnapshot(Zub::ShadeSprite* top) {
    const std::string path = kt::FileUtils::getInstance()->getWritablePath() + kSnapshotFile;
    kt::Node* cup = sceneNode("cupDown");
    kt::Node* container = sceneNode("eatContainer");
    // With no saved picture the top layer stays as it is and the soda is drunk without its
    // decorated top.
    if (!cup || !container || !kt::FileUtils::getInstance()->isFileExist(path)) return;
    kt::Sprite* decorated = kt::Sprite::create(path);
    if (!decorated) return;
    decorated->setPosition(cup->convertToNodeSpace(worldCentre(container)));
    // As a child of the source sprite the snapshot sinks with the soda, is cut by the same mask
    // and disappears when onDrinkEmpty() hides that sprite.
    top->getSrcSprite()->addChild(decorated);
}

void SodaEatLayer::cupJumpsIn() {
    kt::Node* cup = sceneNode("cupDown");
    if (!cup) return;
    // Scale and place are read before the cup is moved, since both actions must end on the values
    // the scene gave it.
    const float scale = cup->getScale();
    const kt::Vec2 place = cup->getPosition();
    // Runs beside the jump and lasts just as long: 0.7 s up to 1.25 times the scale and 0.7 s
    // back, 1.4 s in all.
    cup->runAction(kt::Sequence::create({kt::ScaleTo::create(kJumpTime / 2, 1.25f * scale),
                                         kt::ScaleTo::create(kJumpTime / 2, scale)}));
    cup->setPosition(place.x - 250, place.y - 400);
    cup->runAction(kt::Sequence::create(
        {kt::JumpTo::create(kJumpTime, place, 350, 1), kt::CallFunc::create([this] {
             // If either layer is missing, shades holds fewer than two entries and the drink ends
             // here at once, even when the other layer was built.
             EatScreen::setTouches(this, studioLayer, true);
             // A drink that cannot be shown has nothing to drink.
             if (shades.size() < 2 || !shades.back()->endCallback) onDrinkEmpty();
         })}));
    cup->setVisible(true);
}

// --- Drinking -----------------------------------------------------------------------------

void SodaEatLayer::onDrinkEmpty() {
    for (const auto& shade : shades)
        if (shade->getSrcSprite()) shade->getSrcSprite()->setVisible(false);
    EatScreen::endDrinkTouch(getCupTouch());
    checkEnd();
}

void SodaEatLayer::checkEnd() {
    // Lets the end buttons come in only once, however often the drink is reported empty.
    if (ended) return;
    ended = true;
    EatScreen::bringInEndButtons(studioLayer, eatAgainPosition);
}

// --- Buttons ------------------------------------------------------------------------------

void SodaEatLayer::touchEnd(kt::ui::Widget* widget) {
    if (!widget) return;
    const std::string& name = widget->getName();
    if (name == "btn_pre") {
        goBackToDecoration();
    } else if (name == "btn_camer") {
        saveAbumle();
        SoundPlayer::getInstance()->playEffect(kCameraSound);
    } else if (name == "eat_again") {
        // A second round gets a new screen, so ended and shades start afresh and nothing here has
        // to be reset.
        EatScreen::startAgain(SodaEatLayer::create());
    } else if (name == "btn_next") {
        EatScreen::goToFoodChoice();
    }
}

// A new decoration screen under a white fade: the old one went when this one came.
void SodaEatLayer::goBackToDecoration() {
    SodaDecorationLayer* decoration = SodaDecorationLayer::create();
    kt::Scene* scene = kt::Scene::create();
    // Both objects are made before the director is touched, so a failure leaves the present screen
    // standing.
    if (!decoration || !scene) return;
    scene->addChild(decoration);
    kt::Director* director = kt::Director::getInstance();
    director->popToRootScene();
    director->replaceScene(kt::TransitionFade::create(1.2f, scene, kt::Color3B::white()));
}

// The photo fills the pop-up: no mask.
void SodaEatLayer::saveAbumle() {
    EatScreen::takePhoto(this, studioLayer, "");
}

// --- Leaving ------------------------------------------------------------------------------

void SodaEatLayer::onExitTransitionDidStart() {
    BaseStepLayer::onExitTransitionDidStart();
    // Detaches each layer while the vector still holds a reference to it; clear() then lets those
    // references go.
    for (const auto& shade : shades) shade->removeFromParent();
    shades.clear();
}
