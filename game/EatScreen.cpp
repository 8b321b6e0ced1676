/*
 * Helper functions for a screen where the finished food is eaten or drunk. They keep no state of
 * their own: callers pass in the screen, its layout layer, recorded decoration nodes or a touch
 * component, and named nodes missing from the layout are skipped. takePhoto and setTouches also
 * change the director's event dispatcher, so input left off by one call stays off until something
 * turns it on again. startAgain and goToFoodChoice end the current screen by replacing its scene.
 */
#include "game/EatScreen.h"

#include "engine/input/EventDispatcher.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Widget.h"
#include "framework/ActionHelper.h"
#include "framework/BaseStepLayer.h"
#include "framework/SoundPlayer.h"
#include "framework/StudioLayer.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/widgets/AblumLayer.h"
#include "game/ChooseLayer.h"

namespace EatScreen {

namespace {

constexpr float kButtonTime = 1.1f;
constexpr int kPhotoZOrder = 30;
const char* const kPopUpSound = "sound/general/pop_up_open.mp3";
// The key drinkTouchOn searches by; a touch component attached under another name is not found.
const char* const kTouchName = "TouchNodeComponent";

// The node becomes visible only after its entrance has been set up.
void bringIn(kt::Node* node, kt::Vec2 to, ActionHelper::ShowDirection from) {
    if (!node) return;
    ActionHelper::showBackInOut(node, to, from, nullptr, kButtonTime);
    node->setVisible(true);
}

}  // namespace

void bringInButtons(StudioLayer* layer) {
    if (!layer) return;
    const std::pair<const char*, ActionHelper::ShowDirection> buttons[] = {
        {"btn_home", ActionHelper::kShowFromLeft},
        {"btn_camer", ActionHelper::kShowFromRight},
        {"btn_pre", ActionHelper::kShowFromLeft}};
    // The target is wherever the button stands at the time of the call, so call this while the
    // buttons are at their layout places.
    for (const auto& [name, from] : buttons)
        if (kt::Node* button = layer->getNodeByName(name))
            bringIn(button, button->getPosition(), from);
}

void bringInEndButtons(StudioLayer* layer, kt::Vec2 eatAgainPosition) {
    if (!layer) return;
    if (kt::Node* next = layer->getNodeByName("btn_next"))
        bringIn(next, next->getPosition(), ActionHelper::kShowFromRight);
    kt::Node* again = layer->getNodeByName("eat_again");
    // A visible "eat_again" has already come in, so a repeated call neither replays its sound nor
    // restarts its entrance. "btn_next" above has no such guard and comes in on each call.
    if (!again || again->isVisible()) return;
    layer->playNodeSound("eat_again");
    bringIn(again, eatAgainPosition, ActionHelper::kShowFromTop);
    if (auto* widget = dynamic_cast<kt::ui::Widget*>(again)) widget->setEnabled(true);
}

void takePhoto(kt::Node* screen, StudioLayer* layer, const std::string& maskPath) {
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    // Back on when the pop-up has come in.
    dispatcher->setEnabled(false);
    kt::Node* ui = layer ? layer->getNodeByName("uiLayer") : nullptr;
    if (ui) ui->setVisible(false);
    const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
    kt::RenderTexture* render = kt::RenderTexture::create(static_cast<int>(visible.width),
                                                          static_cast<int>(visible.height));
    if (render) render->render(screen);
    // Shown again before the checks below, so the early return also leaves the buttons on screen.
    if (ui) ui->setVisible(true);
    AblumLayer* album = AblumLayer::create();
    // With no pop-up to turn input back on, the failure path has to do it here.
    if (!album || !render) {
        dispatcher->setEnabled(true);
        return;
    }
    album->setMaskPath(maskPath);
    screen->addChild(album, kPhotoZOrder);
    album->setRender(render);
    SoundPlayer::getInstance()->playEffect(kPopUpSound);
}

void setTouches(kt::Node* screen, StudioLayer* layer, bool on) {
    if (layer) layer->setIsChange(!on);
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    // Goes through the children instead of naming the screen itself, so listeners bound to the
    // screen keep running. The layer's change flag is the opposite of the touch state: true while
    // touches are off.
    for (kt::Node* child : screen->getChildren()) {
        if (on)
            dispatcher->resumeEventListenersForTarget(child, true);
        else
            dispatcher->pauseEventListenersForTarget(child, true);
    }
}

kt::Sprite* firstSprite(const DecorationStore::NodeList& records) {
    // The store appends, so entry 0 is the node added first; a node that is not a sprite gives
    // null.
    return records.empty() ? nullptr : dynamic_cast<kt::Sprite*>(records[0].get());
}

kt::Sprite* showChosen(const DecorationStore::NodeList& records, kt::Node* shown) {
    kt::Sprite* chosen = firstSprite(records);
    auto* sprite = dynamic_cast<kt::Sprite*>(shown);
    if (!chosen || !sprite || !chosen->getSpriteFrame()) return nullptr;
    // Only the frame and the scale are copied; the shown sprite keeps its own position and
    // rotation.
    sprite->setSpriteFrame(chosen->getSpriteFrame());
    sprite->setScale(chosen->getScaleX(), chosen->getScaleY());
    return chosen;
}

TouchNodeComponent* drinkTouchOn(kt::Node* node) {
    return node ? dynamic_cast<TouchNodeComponent*>(node->getComponent(kTouchName)) : nullptr;
}

void endDrinkTouch(TouchNodeComponent* touch) {
    if (!touch) return;
    touch->stopSound();
    touch->setEnabled(false);
}

void startAgain(BaseStepLayer* screen) {
    kt::Scene* scene = kt::Scene::create();
    if (!screen || !scene) return;
    scene->addChild(screen);
    kt::Director::getInstance()->replaceScene(scene);
}

void goToFoodChoice() {
    ChooseLayer* choose = ChooseLayer::create();
    kt::Scene* scene = kt::Scene::create();
    // Both objects are made before the scene stack is touched, so a failure leaves the current
    // screen running.
    if (!choose || !scene) return;
    scene->addChild(choose);
    kt::Director* director = kt::Director::getInstance();
    director->popToRootScene();
    director->replaceScene(kt::TransitionPageTurn::create(1.8f, scene, false));
}

}  // namespace EatScreen
