/*
 * Turns the title screen's button names into actions and asks before the game is left. Play goes
 * through playClick to showAdsCallBack, which the derived screen supplies; the two buttons that
 * lead out of the game pass through ParentGate first.
 */
#include "game/BaseHomeLayer.h"

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/ActionHelper.h"
#include "framework/MyDialog.h"
#include "framework/ParentGate.h"
#include "framework/StudioLayer.h"

BaseHomeLayer::BaseHomeLayer() : privacyPage(GAME_PRIVACY_URL) {
    slideInButtons.clear();
}

void BaseHomeLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
}

void BaseHomeLayer::touchEnd(kt::ui::Widget* widget) {
    const std::string& name = widget->getName();
    if (name == "btn_play")
        playClick();
    else if (name == "btn_privacy")
        ParentGate::ask(this, [this] {
            if (!platformBridge.openUrl(privacyPage)) ParentGate::showCannotOpen(this);
        });
    else if (name == "btn_more")
        ParentGate::ask(this, [this] {
            if (!platformBridge.showMoreGame()) ParentGate::showCannotOpen(this);
        });
    // "btn_rate" and anything else: nothing.
}

void BaseHomeLayer::playClick() {
    if (studioLayer) studioLayer->setIsChange(true);
    showAdsCallBack();
}

bool BaseHomeLayer::onBack() {
    MyDialog* dialog = MyDialog::create("Are you sure you want to exit this game?",
                                        MyDialog::twoBtnPath, MyDialog::kPictureDoor);
    kt::Scene* scene = getScene();
    // The key counts as handled even when no question can be shown, so true is returned on both
    // paths.
    if (!dialog || !scene) return true;
    dialog->setResultCallback([this](MyDialog*, int result) {
        // Only result 0 leaves the game. Input is then switched off, so nothing can be tapped in
        // the half second before the director ends.
        if (result != 0) return;
        kt::Director::getInstance()->getEventDispatcher()->setEnabled(false);
        ActionHelper::delayFunc(0.5f, this, [] { kt::Director::getInstance()->end(); });
    });
    scene->addChild(dialog);
    return true;
}
