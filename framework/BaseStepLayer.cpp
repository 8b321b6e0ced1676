/*
 * Carries the common life of a screen: building it around a studio file, bringing its buttons in,
 * routing clicks and the back key, and reminding an idle child of the prompt. A derived screen
 * loads its file with addStudioLayer; onEnter then fits the background and hides the sliding
 * buttons, and onEnterTransitionDidFinish wires clicks, starts the motions and begins the nudge
 * watch. The nudge methods share the prompt hand with whatever loop the screen runs on it, so they
 * save its look, animate under their own tag and put the look back. onExit ends the watch, and
 * coming back to the screen starts it again.
 */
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
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/KeyBackEvent.h"
#include "framework/MyDialog.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"

// One table for all screens, null until the first insertBtnClick, so readers must check it first.
std::unordered_map<std::string, BaseStepLayer::ButtonHandler>* BaseStepLayer::clickBtns = nullptr;
std::function<bool()> BaseStepLayer::keyBack;
const char* const BaseStepLayer::kNudgeSound = "sound/general/nudge.mp3";

// An empty callback is ignored, so every entry in the table can be called. Registering a name
// again replaces its handler for all screens.
void BaseStepLayer::insertBtnClick(const std::string& name, ButtonHandler callback) {
    if (!callback) return;
    if (!clickBtns) {
        clickBtns = new std::unordered_map<std::string, ButtonHandler>();
        clickBtns->max_load_factor(1.0f);
    }
    (*clickBtns)[name] = std::move(callback);
}

// Gives null both for an unknown name and for a class that is not a screen.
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
    // Without a studio layer or a node named "finger" in it, a hidden hand picture stands in. If
    // that cannot be loaded either, init still succeeds and promptHand stays null, which is why
    // its users check it.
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
    // -1 means no loop is playing. The sound player is not part of the node tree, so the loop has
    // to be stopped by its id.
    if (loopSoundId != -1) {
        SoundPlayer::getInstance()->stopEffectLoop(loopSoundId);
        loopSoundId = -1;
    }
}

kt::Node* BaseStepLayer::sceneNode(const std::string& name) const {
    return studioLayer ? studioLayer->getNodeByName(name) : nullptr;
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

void BaseStepLayer::holdStill() {
    NodeHelper::visitAllNode(this, [](kt::Node* node) { node->pause(); });
}

// Names the most derived class, since typeid looks at the object itself. The demangled text is
// allocated with malloc and so is released with free; the returned string is copied from it first.
// If demangling fails, the raw type name is used.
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
    // Stopping all actions also drops the nudge's closing step, so its scale is restored here.
    // This must come before the hand is hidden, as endNudge may make it visible again.
    endNudge();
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
    // The last dot must belong to the file name: "a.b/bg" has its dot in a folder name and is left
    // alone.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return;
    // The suffix goes before the extension: "bg.png" with "_h" becomes "bg_h.png".
    const std::string hdPath = path.substr(0, dot) + suffix + path.substr(dot);
    if (!kt::FileUtils::getInstance()->isFileExist(hdPath)) return;
    kt::Sprite* hd = kt::Sprite::create(hdPath);
    if (!hd) return;
    // At half scale, a picture of twice the size covers the sprite exactly: 2048 points wide over
    // 1024. As a child it also follows the sprite's own scale.
    hd->setScale(0.5f);
    const kt::Size& size = sprite->getContentSize();
    hd->setPosition(size.width / 2, size.height / 2);
    sprite->addChild(hd);
}

// Needs a studio layer; onEnter checks for one before calling.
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
    startNudgeWatch();
}

// A callback already set on the studio layer is kept, whether a derived screen put it there or an
// earlier entry did. Otherwise a handler registered under the widget's name takes the click, and
// touchEnd gets only the clicks no handler claims.
void BaseStepLayer::wireButtons() {
    if (studioLayer->hasClickCallback()) return;
    studioLayer->setClickCallback([this](kt::ui::Widget* widget) {
        if (clickBtns) {
            auto found = clickBtns->find(widget->getName());
            if (found != clickBtns->end()) {
                // Called through a copy, so a handler that registers its own name again does not
                // destroy the function being run.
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
        // The resting place is read now, before the slide moves the button.
        const kt::Vec2 target = button->getPosition();
        const kt::Vec2 world =
            button->getParent() ? button->getParent()->convertToWorldSpace(target) : target;
        // The side is judged in world space, because the button's parent may itself be offset.
        // With a visible width of 1024, x = 900 comes from the right and x = 512 from the left.
        const auto from =
            world.x > halfWidth ? ActionHelper::kShowFromRight : ActionHelper::kShowFromLeft;
        const bool isMore = name == "btn_more";
        ActionHelper::delayFunc(delay, button, [button, target, from, isMore] {
            ActionHelper::showBackInOut(button, target, from, nullptr, 1.1f);
            // "btn_more" makes the move but stays hidden.
            button->setVisible(!isMore);
        });
        // Only buttons that were found take a slot, so the third one found starts at 0.30 s.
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
        // Both scale targets are absolute, so repeats do not drift: a button at 0.8 grows to 0.9
        // and returns to 0.8. One round lasts 3.15 s, 2 s of it at rest.
        next->runAction(kt::RepeatForever::create(kt::Sequence::create(
            {kt::DelayTime::create(2.0f),
             kt::EaseExponentialOut::create(kt::ScaleTo::create(0.65f, scale + 0.1f)),
             kt::EaseExponentialOut::create(kt::ScaleTo::create(0.5f, scale))})));
    }
}

void BaseStepLayer::onExit() {
    stopNudgeWatch();
    kt::Node::onExit();
}

// --- The second nudge --------------------------------------------------------------------------

void BaseStepLayer::startNudgeWatch() {
    _idleTime = 0;
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    if (!_touchWatch || !dispatcher->hasEventListener(_touchWatch.get())) {
        auto* listener = kt::EventListenerTouchOneByOne::create();
        // Never claims a finger, so whatever the child touches still gets it.
        listener->onTouchBegan = [this](kt::Touch*, kt::Event*) {
            _idleTime = 0;
            // The child has found the way: the nudge under way settles at once.
            if (_nudging && promptHand) {
                // Stopping by tag leaves the prompt's own loop running. It also skips the nudge's
                // closing step, so endNudge is called directly.
                promptHand->stopActionByTag(kNudgeActionTag);
                endNudge();
            }
            return false;
        };
        // Ahead of every scene-graph listener, so a swallowing one cannot hide the touch.
        dispatcher->addEventListenerWithFixedPriority(listener, -1000);
        _touchWatch = listener;
    }
    schedule([this](float dt) { tickNudge(dt); }, 0, "nudge");
}

// The touch listener was added by priority, not tied to a node, and it holds this screen's
// pointer, so it must be removed before the screen goes.
void BaseStepLayer::stopNudgeWatch() {
    unschedule("nudge");
    if (_touchWatch) {
        kt::Director::getInstance()->getEventDispatcher()->removeEventListener(_touchWatch.get());
        _touchWatch = nullptr;
    }
}

bool BaseStepLayer::isPromptShowing() const {
    if (!promptHand || !promptHand->isRunning()) return false;
    if (promptHand->isVisible()) return true;
    // A looping prompt hides the hand between its passes; a nudge alone is no prompt.
    const std::size_t own = promptHand->getActionByTag(kNudgeActionTag) ? 1 : 0;
    // A hidden hand with a loop and a nudge has 2 actions against 1 of its own and counts as
    // showing; with the nudge alone, 1 against 1, it does not.
    return promptHand->getNumberOfRunningActions() > own;
}

bool BaseStepLayer::canNudge() const {
    if (!kt::Director::getInstance()->getEventDispatcher()->isEnabled()) return false;
    if (!isPromptShowing()) return false;
    // Not behind an open question card.
    if (kt::Scene* scene = getScene())
        for (kt::Node* child : scene->getChildren())
            if (dynamic_cast<MyDialog*>(child)) return false;
    return true;
}

void BaseStepLayer::tickNudge(float dt) {
    // Code that stops the hand's actions also removes the nudge without its closing step; the
    // missing tag reveals this, and the scale is put back.
    if (_nudging && promptHand && !promptHand->getActionByTag(kNudgeActionTag)) endNudge();
    // A finger still down (a long hold or drag) is no idle child.
    if (!canNudge() ||
        kt::Director::getInstance()->getEventDispatcher()->getActiveTouchCount() > 0) {
        // Waiting starts over rather than pausing, so after a card closes or a finger lifts a full
        // interval passes before the next nudge.
        _idleTime = 0;
        return;
    }
    _idleTime += dt;
    // A small allowance so 8 s of 1/60 s frames counts as 8 s.
    if (_idleTime + 1e-4f < kNudgeInterval) return;
    _idleTime = 0;
    nudge();
}

// Needs a non-null promptHand, which canNudge has established for tickNudge.
void BaseStepLayer::nudge() {
    kt::trace("nudge " + getScreenName());
    SoundPlayer::getInstance()->playEffect(kNudgeSound);
    promptHand->stopActionByTag(kNudgeActionTag);
    // Any earlier nudge is settled before the scale is read. Otherwise a hand caught at 1.45 would
    // be saved as its resting size and grow to about 2.1.
    endNudge();
    _nudging = true;
    _nudgeScaleX = promptHand->getScaleX();
    _nudgeScaleY = promptHand->getScaleY();
    // A hand between two passes of its loop is brought out for the nudge and put away after,
    // unless the loop has moved it on meanwhile.
    const bool wasVisible = promptHand->isVisible();
    const std::uint8_t opacity = promptHand->getOpacity();
    const kt::Vec2 where = promptHand->getPosition();
    promptHand->setVisible(true);
    promptHand->setOpacity(255);
    // The axes are scaled separately, so a mirrored hand with a negative x scale stays mirrored.
    // Growing and settling take 0.8 s together.
    auto* grow = kt::EaseSineOut::create(
        kt::ScaleTo::create(0.25f, _nudgeScaleX * 1.45f, _nudgeScaleY * 1.45f));
    auto* settle =
        kt::EaseBounceOut::create(kt::ScaleTo::create(0.55f, _nudgeScaleX, _nudgeScaleY));
    _nudgeLook = {wasVisible, opacity, where};
    auto* done = kt::CallFuncN::create([this](kt::Node*) { endNudge(); });
    auto* action = kt::Sequence::create({grow, settle, done});
    action->setTag(kNudgeActionTag);
    promptHand->runAction(action);
}

// May be called at any time: without a nudge under way it does nothing, so the several paths that
// end one cannot restore twice.
void BaseStepLayer::endNudge() {
    if (!_nudging) return;
    _nudging = false;
    if (!promptHand) return;
    promptHand->setScale(_nudgeScaleX, _nudgeScaleY);
    // An unchanged position means the loop has not moved the hand on, so the saved visibility and
    // opacity still hold. If it has moved, those now belong to the loop and only the scale is
    // restored.
    if (promptHand->getPosition() == _nudgeLook.where) {
        promptHand->setVisible(_nudgeLook.visible);
        promptHand->setOpacity(_nudgeLook.opacity);
    }
}
