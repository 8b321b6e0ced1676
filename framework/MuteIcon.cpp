/*
 * Puts a speaker picture near the top right corner of the running scene, where it waits, fades and
 * removes itself. The name given to the icon lets the next call find and remove one still showing.
 */
#include "framework/MuteIcon.h"

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

kt::Node* MuteIcon::show(bool muted) {
    auto* director = kt::Director::getInstance();
    kt::Scene* scene = director->getRunningScene();
    if (!scene) return nullptr;
    // A second press replaces the note at once.
    if (kt::Node* old = scene->getChildByName(kName)) old->removeFromParent();
    kt::Sprite* icon =
        kt::Sprite::create(muted ? "ui/mute/speaker_off.png" : "ui/mute/speaker_on.png");
    if (!icon) return nullptr;
    icon->setName(kName);
    const kt::Vec2 origin = director->getVisibleOrigin();
    const kt::Size visible = director->getVisibleSize();
    // For a visible origin of (0, 0) and a size of 1280 x 720 this gives (1200, 640).
    icon->setPosition({origin.x + visible.width - 80, origin.y + visible.height - 80});
    scene->addChild(icon, 10000);
    icon->runAction(kt::Sequence::create({kt::DelayTime::create(kShownSeconds),
                                          kt::FadeOut::create(0.3f), kt::RemoveSelf::create()}));
    return icon;
}
