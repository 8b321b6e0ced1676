/*
 * Turns a scene file into a live layer: load() reads it, optionally lays it out, adds its root as
 * a child and holds its timeline at the first frame. Touch listeners are set on the file's widgets
 * when the entering transition ends and taken off when the leaving one starts. In between, a touch
 * goes through touchBtn(), which bounces the widget on press and, on release, calls the clickBtn()
 * hook, plays a sound and then calls the click callback. _isChange shuts that path, and
 * playAction() runs the timeline and reports its end.
 */
#include "framework/StudioLayer.h"

#include "engine/actions/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scenefile/SceneLayout.h"
#include "engine/scenefile/SceneReader.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "framework/ProcessState.h"

namespace {

constexpr int kClickActionTag = 521;
constexpr unsigned kNoSound = static_cast<unsigned>(-1);

// Expects the component on the "Audio" node itself, not on the node that makes the sound; callers
// look that child up first. Null when either is missing.
kt::AudioComponent* audioOf(kt::Node* audioNode) {
    if (!audioNode) return nullptr;
    return dynamic_cast<kt::AudioComponent*>(audioNode->getComponent("Audio"));
}

// The start node is tested before its children, and must not be null. With duplicate names, a
// match deep under the first child wins over a direct second child.
kt::Node* depthFirst(kt::Node* node, const std::string& name) {
    if (node->getName() == name) return node;
    for (kt::Node* child : node->getChildren())
        if (kt::Node* found = depthFirst(child, name)) return found;
    return nullptr;
}

}  // namespace

const char* const kGeneralBtnSound = "sound/general/button_general.mp3";

std::string StudioLayer::generalBtnSound = kGeneralBtnSound;

void resetStudioLayerDefaults() {
    StudioLayer::generalBtnSound = kGeneralBtnSound;
}

DynClassInfo StudioLayer::_classInfo("StudioLayer", &StudioLayer::createObject);

const DynClassInfo* StudioLayer::getClassInfo() const {
    return &_classInfo;
}

// Gives a layer without a scene; one of the initWithFile calls can fill it later.
DynObject* StudioLayer::createObject() {
    return create("");
}

StudioLayer* StudioLayer::create(std::string file) {
    auto* layer = new (std::nothrow) StudioLayer();
    if (!layer) return nullptr;
    layer->_fileName = std::move(file);
    // new leaves the caller one reference: a failed init gives it back at once, and a good one
    // hands it to the autorelease pool, so whoever keeps the layer must retain it.
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

StudioLayer* StudioLayer::createNoLayout(std::string file) {
    // Made without a file, so the file is read once, without the layout.
    StudioLayer* layer = create({});
    // The result is not checked: when the file cannot be read, the caller still gets a layer,
    // without a scene root.
    if (layer) layer->initWithFileNoLayout(file);
    return layer;
}

bool StudioLayer::init() {
    if (!kt::Node::init()) return false;
    setContentSize(kt::Director::getInstance()->getVisibleSize());
    // A layer made by name has no file yet; a missing file still leaves a valid layer.
    if (!_fileName.empty()) initWithFile(_fileName);
    return true;
}

// --- Loading ---------------------------------------------------------------------------------

bool StudioLayer::initWithFile(std::string file) {
    return load(file, true);
}

bool StudioLayer::initWithFileNoLayout(std::string file) {
    return load(file, false);
}

// Can be called again to replace the scene. Listeners are not set here but in
// onEnterTransitionDidFinish(), so a file loaded after that needs its own registLisnter() call.
bool StudioLayer::load(const std::string& file, bool layout) {
    _fileName = file;
    _timeline.reset();
    // The old scene goes before the new file is read, so a failed read leaves the layer empty,
    // with no root or timeline, rather than showing the old one.
    if (_sceneRoot) {
        removeChild(_sceneRoot.get());
        _sceneRoot.reset();
    }
    const kt::SceneFile scene = kt::SceneReader::read(file);
    kt::Node* root = scene.root;
    if (!root) return false;
    _sceneRoot = root;
    // With layout, the root is stretched to the visible size and its nodes are placed for that;
    // without it, the layer takes the size stored in the file.
    if (layout) {
        root->setContentSize(kt::Director::getInstance()->getVisibleSize());
        kt::applySceneLayout(root);
    } else {
        setContentSize(root->getContentSize());
    }
    addChild(root);
    if (kt::ActionTimeline* timeline = scene.timeline) {
        _timeline = timeline;
        root->runAction(timeline);
        // Shows the first frame and waits there until playAction() starts an animation.
        timeline->gotoFrameAndPause(0);
    }
    return true;
}

// --- Lookups -----------------------------------------------------------------------------------

kt::Node* StudioLayer::getNodeByName(std::string name) const {
    // The search starts at the layer itself, so a layer with that name is returned before any node
    // of its file.
    return depthFirst(const_cast<StudioLayer*>(this), name);
}

void StudioLayer::moveAsOne(const std::string& name) {
    kt::Node* node = getNodeByName(name);
    kt::MovingGroup* group = node ? kt::MovingGroup::gatherChildrenOf(node) : nullptr;
    // The node is what the timeline grows and turns: its picture is made at its resting size.
    if (group) group->setMadeAtParentsRest(true);
}

kt::Vec2 StudioLayer::getPosinWord(std::string name) const {
    kt::Node* node = getNodeByName(name);
    if (!node) return {};
    return node->convertToWorldSpace(node->getAnchorPointInPoints());
}

// --- Timeline and sounds -----------------------------------------------------------------------

void StudioLayer::playAction(std::string animationName, std::function<void()> onEnd, bool loop) {
    // Without a timeline nothing plays and onEnd is dropped, not run, so a caller that waits for
    // it needs a file with one.
    if (!_timeline) return;
    if (onEnd) {
        // There is one slot: a new onEnd replaces one still waiting, which then never runs.
        _actionEndCallback = std::move(onEnd);
        _timeline->setLastFrameCallFunc([this] {
            // Cleared on the first arrival, so a looping animation reports only its first pass.
            _timeline->clearLastFrameCallFunc();
            if (!_actionEndCallback) return;
            // Moved out first: the callback may play another animation or remove this layer.
            auto callback = std::move(_actionEndCallback);
            _actionEndCallback = nullptr;
            // Holds the layer until the callback returns, even if the callback removes it from its
            // parent.
            kt::RefPtr<StudioLayer> keep(this);
            callback();
        });
    }
    _timeline->play(animationName, loop);
}

unsigned StudioLayer::playNodeSound(std::string name) {
    if (!_sceneRoot) return kNoSound;
    // Starts at the scene root, unlike getNodeByName(), so the layer's own name is not matched.
    // The sound sits two steps down: the named node's child "Audio", then that child's "Audio"
    // component.
    kt::Node* node = depthFirst(_sceneRoot.get(), name);
    kt::AudioComponent* audio = node ? audioOf(node->getChildByName("Audio")) : nullptr;
    return audio ? audio->playEffect() : kNoSound;
}

// --- Pictures ----------------------------------------------------------------------------------

void StudioLayer::changeNode(std::string name, kt::Texture* texture) {
    kt::Node* node = getNodeByName(name);
    if (!node || !texture) return;
    if (auto* sprite = dynamic_cast<kt::Sprite*>(node)) {
        sprite->setTexture(texture);
    } else if (auto* image = dynamic_cast<kt::ui::ImageView*>(node)) {
        // A whole new picture: the old picture's cap insets do not fit it.
        image->setTexture(texture);
        image->setCapInsets({});
    } else if (auto* button = dynamic_cast<kt::ui::Button*>(node)) {
        // A button is given the texture's path, not the texture object. A node of any other type
        // than these three is left as it is.
        button->loadTextures(texture->getPath(), texture->getPath(), "");
    }
}

void StudioLayer::changeNode(std::string name, kt::SpriteFrame* frame) {
    kt::Node* node = getNodeByName(name);
    if (!node || !frame) return;
    if (auto* sprite = dynamic_cast<kt::Sprite*>(node)) {
        sprite->setSpriteFrame(frame);
    } else if (auto* image = dynamic_cast<kt::ui::ImageView*>(node)) {
        image->setSpriteFrame(frame);
    } else if (auto* button = dynamic_cast<kt::ui::Button*>(node)) {
        if (frame->getTexture())
            button->loadTextures(frame->getTexture()->getPath(), frame->getTexture()->getPath(),
                                 "");
    }
}

void StudioLayer::changeNode(std::string name, const std::string& path) {
    // A file of that path wins over a cached frame of the same name. If the file exists but no
    // sprite can be made from it, the node keeps its picture and the cache is not tried.
    if (kt::FileUtils::getInstance()->isFileExist(path)) {
        if (kt::Sprite* sprite = kt::Sprite::create(path)) changeNode(name, sprite);
        return;
    }
    if (kt::SpriteFrame* frame = kt::SpriteFrameCache::getInstance()->getSpriteFrameByName(path))
        changeNode(name, frame);
}

// The sprite only lends its frame; it is not added to the scene itself.
void StudioLayer::changeNode(std::string name, kt::Sprite* sprite) {
    if (sprite) changeNode(name, sprite->getSpriteFrame());
}

// --- Buttons -----------------------------------------------------------------------------------

void StudioLayer::clickAction(kt::Node* node) {
    if (!node || _clickAction != 1) return;
    // A quick second press can stop a bounce halfway, say at x scale 0.8. The zero-length first
    // step below puts the scale back to 1 before the new bounce, which lasts 0.696 seconds in all.
    node->stopActionByTag(kClickActionTag);
    auto* bounce = kt::Sequence::create(
        {kt::ScaleTo::create(0, 1.0f, 1.0f), kt::ScaleTo::create(0.156f, 1.0f, 0.8f),
         kt::ScaleTo::create(0.132f, 0.8f, 1.0f), kt::ScaleTo::create(0.12f, 1.0f, 0.86f),
         kt::ScaleTo::create(0.108f, 0.88f, 1.0f), kt::ScaleTo::create(0.096f, 1.0f, 0.89f),
         kt::ScaleTo::create(0.084f, 1.0f, 1.0f)});
    bounce->setTag(kClickActionTag);
    node->runAction(bounce);
}

// Walks the whole tree, so widgets under plain nodes are reached too. The listener holds a bare
// pointer to this layer, which is why removeLesner() must take it off before the layer goes.
void StudioLayer::registLisnter(kt::Node* node) {
    if (!node) return;
    if (auto* widget = dynamic_cast<kt::ui::Widget*>(node))
        widget->addTouchEventListener(
            [this](kt::Ref* sender, kt::ui::TouchEventType type) { touchBtn(sender, type); });
    for (kt::Node* child : node->getChildren()) registLisnter(child);
}

void StudioLayer::removeLesner(kt::Node* node) {
    if (!node) return;
    if (auto* widget = dynamic_cast<kt::ui::Widget*>(node)) widget->addTouchEventListener(nullptr);
    for (kt::Node* child : node->getChildren()) removeLesner(child);
}

void StudioLayer::touchBtn(kt::Ref* sender, kt::ui::TouchEventType type) {
    // Reads the field, not getIsChange(), so overriding the getter does not change what is
    // blocked. It is tested only on entry: a clickBtn() that sets the flag does not stop the sound
    // and callback of the same release.
    if (_isChange) return;
    auto* widget = dynamic_cast<kt::ui::Widget*>(sender);
    if (!widget) return;
    const bool isButton = dynamic_cast<kt::ui::Button*>(widget) != nullptr;
    const bool isCheckBox = dynamic_cast<kt::ui::CheckBox*>(widget) != nullptr;
    if (type == kt::ui::TouchEventType::BEGAN) {
        // Only buttons and check boxes bounce, but a release on any widget reaches clickBtn() and
        // the callback.
        if (isButton || isCheckBox) clickAction(widget);
        return;
    }
    if (type != kt::ui::TouchEventType::ENDED) return;
    // The hook or the callback may close this layer or replace the scene.
    kt::RefPtr<StudioLayer> keepLayer(this);
    kt::RefPtr<kt::ui::Widget> keepWidget(widget);
    clickBtn(widget);
    if (isButton) {
        // A button's own "Audio" child replaces the general click sound. Check boxes and other
        // widgets get no sound here.
        if (kt::AudioComponent* audio = audioOf(widget->findChildByName("Audio")))
            audio->playEffect();
        else
            kt::AudioEngine::getInstance().playEffect(generalBtnSound, false, 1.0f, 0.0f, 1.0f);
    }
    if (_clickCallback) {
        // Called through a copy, so the callback may set or clear the layer's click callback while
        // it runs.
        auto callback = _clickCallback;
        callback(widget);
    }
}

// --- Lifecycle ---------------------------------------------------------------------------------

void StudioLayer::onEnterTransitionDidFinish() {
    kt::Node::onEnterTransitionDidFinish();
    registLisnter(_sceneRoot.get());
    // The flag starts true, so nothing reacts before this point. A subclass that wants to stay
    // blocked for longer must set it again after calling this method.
    _isChange = false;
}

void StudioLayer::onExitTransitionDidStart() {
    kt::Node::onExitTransitionDidStart();
    // Blocked before the listeners come off, so a touch still under way does nothing during the
    // transition.
    _isChange = true;
    removeLesner(_sceneRoot.get());
}
