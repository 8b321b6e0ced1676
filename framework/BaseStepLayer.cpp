#include "framework/BaseStepLayer.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/KeyBackEvent.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"

std::unordered_map<std::string, BaseStepLayer::ButtonHandler>* BaseStepLayer::clickBtns = nullptr;
std::function<bool()> BaseStepLayer::keyBack;

void BaseStepLayer::insertBtnClick(const std::string& name, ButtonHandler callback) {
    if (!callback) return;
    if (!clickBtns) {
        clickBtns = new std::unordered_map<std::string, ButtonHandler>();
        clickBtns->max_load_factor(1.0f);
    }
    (*clickBtns)[name] = std::move(callback);
}

BaseStepLayer* BaseStepLayer::createStepByName(const std::string& className) {
    DynObject* made = DynObject::createDynObject(className);
    auto* step = dynamic_cast<BaseStepLayer*>(made);
    // A bare registry object is ours to delete; screens belong to the autorelease pool.
    if (!step && made && !dynamic_cast<kt::Ref*>(made)) delete made;
    return step;
}

bool BaseStepLayer::turnPageToPhysicsStep(const std::string& className, const std::string& from) {
    BaseStepLayer* next = createStepByName(className);
    if (!next) {
        kt::log(from + ": no screen " + className + " to go on to");
        return false;
    }
    return StepMechanics::turnPageTo(next, true);
}

// --- Building --------------------------------------------------------------------------------

bool BaseStepLayer::init() {
    if (!kt::Node::init()) return false;
    setContentSize(kt::Director::getInstance()->getVisibleSize());
    promptHand = studioLayer ? studioLayer->getNodeByName("finger") : nullptr;
    if (!promptHand) {
        if (kt::Sprite* hand = kt::Sprite::create("hand.png")) {
            hand->setVisible(false);
            addChild(hand, 300);
            promptHand = hand;
        }
    }
    return true;
}

BaseStepLayer::~BaseStepLayer() {
    if (loopSoundId != -1) {
        SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
        loopSoundId = -1;
    }
}

StudioLayer* BaseStepLayer::addStudioLayer(const std::string& file) {
    studioLayer = StudioLayer::create(file);
    if (studioLayer) addChild(studioLayer);
    return studioLayer;
}

void BaseStepLayer::usePromptFromFile() {
    if (!studioLayer) return;
    if (kt::Node* finger = studioLayer->getNodeByName("finger")) promptHand = finger;
}

std::string BaseStepLayer::getScreenName() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

void BaseStepLayer::stopPrompt() {
    if (!promptHand) return;
    promptHand->stopAllActions();
    promptHand->setVisible(false);
    promptHand->setOpacity(255);
    promptHand->setRotation(0);
}

bool BaseStepLayer::onBack() {
    return keyBack ? keyBack() : false;
}

// --- Entering --------------------------------------------------------------------------------

void BaseStepLayer::changeHDPic(const std::string& nodeName, const std::string& suffix) {
    const kt::Size frame = kt::Director::getInstance()->getFrameSize();
    if (std::max(frame.width, frame.height) < 2048 || !studioLayer) return;
    auto* sprite = dynamic_cast<kt::Sprite*>(studioLayer->getNodeByName(nodeName));
    if (!sprite || !sprite->getTexture()) return;
    const std::string& path = sprite->getTexture()->getPath();
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return;
    const std::string hdPath = path.substr(0, dot) + suffix + path.substr(dot);
    if (!kt::FileUtils::getInstance()->isFileExist(hdPath)) return;
    kt::Sprite* hd = kt::Sprite::create(hdPath);
    if (!hd) return;
    hd->setScale(0.5f);
    const kt::Size& size = sprite->getContentSize();
    hd->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(hd);
}

void BaseStepLayer::fitBackground() {
    kt::Node* bg = studioLayer->getNodeByName("bg");
    if (!bg) return;
    const kt::Size visible = kt::Director::getInstance()->getVisibleSize();
    const kt::Size& size = bg->getContentSize();
    if (size.height > 0 && size.height < visible.height) bg->setScale(visible.height / size.height);
    if (size.width > 0 && size.width < visible.width) bg->setScale(visible.width / size.width);
}

void BaseStepLayer::onEnter() {
    kt::Node::onEnter();
    changeHDPic("bg", "_h");
    if (!studioLayer) return;
    fitBackground();
    for (const std::string& name : slideInButtons)
        if (kt::Node* button = studioLayer->getNodeByName(name)) button->setVisible(false);
}

// --- Appeared ----------------------------------------------------------------------------------

void BaseStepLayer::onEnterTransitionDidFinish() {
    kt::Node::onEnterTransitionDidFinish();
    kt::TextureCache::getInstance()->removeUnusedTextures();
    // This screen's scene: while the entry transition ends the director may still be
    // running the transition scene.
    kt::Node* scene = getScene();
    NodeHelper::visitAllNode(scene ? scene : kt::Director::getInstance()->getRunningScene(),
                             [](kt::Node* node) {
                                 if (node->getName() != "btn_more") return;
                                 node->setScale(0);
                                 node->setVisible(false);
                             });
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    // Coming back to a screen (a pushed scene popped) must not register the key twice.
    if (!_backListener || !dispatcher->hasEventListener(_backListener.get()))
        _backListener =
            KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    if (studioLayer) {
        wireButtons();
        slideInButtonsNow();
        animateNextButton();
    }
    if (dynamic_cast<kt::Scene*>(getParent())) kt::trace("screen " + getScreenName());
}

void BaseStepLayer::wireButtons() {
    if (studioLayer->hasClickCallback()) return;
    studioLayer->setClickCallback([this](kt::ui::Widget* widget) {
        if (clickBtns) {
            auto found = clickBtns->find(widget->getName());
            if (found != clickBtns->end()) {
                auto handler = found->second;
                handler(widget);
                return;
            }
        }
        touchEnd(widget);
    });
}

void BaseStepLayer::slideInButtonsNow() {
    const float halfWidth = kt::Director::getInstance()->getVisibleSize().width / 2;
    float delay = 0;
    for (const std::string& name : slideInButtons) {
        kt::Node* button = studioLayer->getNodeByName(name);
        if (!button) continue;
        const kt::Vec2 target = button->getPosition();
        const kt::Vec2 world =
            button->getParent() ? button->getParent()->convertToWorldSpace(target) : target;
        const auto from =
            world.x > halfWidth ? ActionHelper::kShowFromRight : ActionHelper::kShowFromLeft;
        const bool isMore = name == "btn_more";
        ActionHelper::delayFunc(delay, button, [button, target, from, isMore] {
            ActionHelper::showBackInOut(button, target, from, nullptr, 1.1f);
            button->setVisible(!isMore);
        });
        delay += 0.15f;
    }
}

void BaseStepLayer::animateNextButton() {
    if (kt::Node* light = studioLayer->getNodeByName("btn_next_light")) {
        light->stopAllActions();
        light->runAction(kt::RepeatForever::create(kt::RotateBy::create(1.0f, 90)));
    }
    if (kt::Node* next = studioLayer->getNodeByName("btn_next")) {
        const float scale = next->getScale();
        next->stopAllActions();
        next->setRotation(0);
        next->setScale(scale);
        next->runAction(kt::RepeatForever::create(kt::Sequence::create(
            {kt::DelayTime::create(2.0f),
             kt::EaseExponentialOut::create(kt::ScaleTo::create(0.65f, scale + 0.1f)),
             kt::EaseExponentialOut::create(kt::ScaleTo::create(0.5f, scale))})));
    }
}

void BaseStepLayer::onExit() {
    kt::Node::onExit();
}
