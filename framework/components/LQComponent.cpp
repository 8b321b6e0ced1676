#include "framework/components/LQComponent.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "engine/scenefile/AudioComponent.h"

DYN_IMPLEMENT_CLASS(LQComponent)

namespace {
// Timed callbacks are keyed by their member function.
std::string selectorKey(LQComponent::SEL_SCHEDULE callback) {
    std::string key(sizeof(callback), '\0');
    std::memcpy(key.data(), &callback, sizeof(callback));
    return "LQComponent:" + key;
}
}  // namespace

LQComponent::LQComponent()
    : _dispatcher(kt::Director::getInstance()->getEventDispatcher()),
      _scheduler(kt::Director::getInstance()->getScheduler()) {}

LQComponent::~LQComponent() {
    // Resumed first: a paused state left behind would pause whatever is made next at this
    // address (a screen's button, the eaten-fraction check) for ever.
    _scheduler->resumeTarget(this);
    _scheduler->unscheduleAllForTarget(this);
    // Its callbacks point at us: never leave it registered (scene-graph listeners would go
    // with the life node, but that node may be held elsewhere).
    if (_inputListener && _dispatcher) _dispatcher->removeEventListener(_inputListener.get());
    if (_lifeNode) {
        // The life node may outlive us in someone else's hands; it must not call back.
        _lifeNode->setOnEnterTransitionDidFinishCallback(nullptr);
        _lifeNode->setOnExitTransitionDidStartCallback(nullptr);
    }
    _components.reset();
    _listeners.reset();
}

bool LQComponent::init() {
    _lifeNode = kt::Node::create();
    if (!_lifeNode) return false;
    _lifeNode->setOnEnterTransitionDidFinishCallback([this] { onResume(); });
    _lifeNode->setOnExitTransitionDidStartCallback([this] { onPause(); });
    setName(getClassInfo()->className);
    return true;
}

// --- Enabling --------------------------------------------------------------------------------

void LQComponent::setEnabled(bool enabled) {
    kt::Component::setEnabled(enabled);
    if (_inputListener) _inputListener->setEnabled(enabled);
    if (_components)
        for (auto& [name, component] : *_components) component->setEnabled(enabled);
}

// --- Attaching and the owner's lifecycle -----------------------------------------------------

void LQComponent::onAdd() {
    kt::Node* owner = getOwner();
    if (kt::Node* soundNode = owner->findChildByName("Audio"))
        _audio = dynamic_cast<kt::AudioComponent*>(
            soundNode->getComponent(kt::AudioComponent::componentName));
    if (!_lifeNode->getParent()) owner->addChild(_lifeNode.get());
    if (!_inputListener) {
        if (kt::EventListener* listener = createLis()) {
            listener->setEnabled(isEnabled());
            _inputListener = listener;
        }
    }
    if (_components)
        for (auto& [name, component] : *_components)
            if (!component->getOwner()) owner->addComponent(component.get());
}

void LQComponent::onRemove() {
    kt::Node* owner = getOwner();
    _listeners.reset();
    if (_soundId != -1) stopSound();
    kt::Component::onRemove();
    // Without cleanup: the life node keeps its listeners (held while it is away) so that a
    // component attached again hears input again.
    _dispatcher->pauseEventListenersForTarget(_lifeNode.get());
    if (_lifeNode->getParent()) _lifeNode->removeFromParentAndCleanup(false);
    if (_components && owner)
        for (auto& [name, component] : *_components)
            if (component->getOwner() == owner) owner->removeComponent(component.get());
}

void LQComponent::onResume() {
    _active = true;
    _scheduler->resumeTarget(this);
}

void LQComponent::onPause() {
    _active = false;
    _scheduler->pauseTarget(this);
}

// --- Input -----------------------------------------------------------------------------------

kt::EventListener* LQComponent::createLis() { return nullptr; }

void LQComponent::setTouchPorit(int priority) {
    if (!_inputListener) return;
    _fixedPriority = true;
    // Keep the listener alive while it is out of the dispatcher.
    kt::RefPtr<kt::EventListener> listener = _inputListener;
    _dispatcher->removeEventListener(listener.get());
    if (!_dispatcher->addEventListenerWithFixedPriority(listener.get(), priority)) {
        // Refused (priority 0 is the scene graph's): keep hearing input as before.
        _fixedPriority = false;
        registerSceneGraphListener(listener.get());
    }
}

void LQComponent::setDispatche(kt::EventDispatcher* dispatcher) {
    if (!dispatcher || dispatcher == _dispatcher) return;
    // A registered listener moves along, so that it is never left behind holding our callbacks.
    kt::RefPtr<kt::EventListener> listener = _inputListener;
    const bool registered = listener && listener->isRegistered();
    const int priority = listener ? listener->getFixedPriority() : 0;
    if (registered) _dispatcher->removeEventListener(listener.get());
    _dispatcher = dispatcher;
    if (!registered) return;
    if (priority != 0)
        _dispatcher->addEventListenerWithFixedPriority(listener.get(), priority);
    else
        registerSceneGraphListener(listener.get());
}

void LQComponent::registerSceneGraphListener(kt::EventListener* listener) {
    if (listener) _dispatcher->addEventListenerWithSceneGraphPriority(listener, _lifeNode.get());
}

// --- Listeners -------------------------------------------------------------------------------

void LQComponent::addListners(const std::string& key, OperateCallBack callback) {
    addListners(OperateListner::create(key, std::move(callback)));
}

void LQComponent::addListners(OperateListner* listener) {
    if (!listener) return;
    if (!_listeners) _listeners = std::make_unique<std::vector<kt::RefPtr<OperateListner>>>();
    _listeners->emplace_back(listener);
}

void LQComponent::removeListner(OperateListner* listener, bool all) {
    if (!_listeners || !listener) return;
    for (auto it = _listeners->begin(); it != _listeners->end();) {
        if (it->get() != listener) {
            ++it;
            continue;
        }
        it = _listeners->erase(it);
        if (!all) break;
    }
    dropEmptyListenerList();
}

void LQComponent::removeListner(const std::string& key, bool all) {
    if (!_listeners) return;
    for (auto it = _listeners->begin(); it != _listeners->end();) {
        if ((*it)->getKey() != key) {
            ++it;
            continue;
        }
        it = _listeners->erase(it);
        if (!all) break;
    }
    dropEmptyListenerList();
}

void LQComponent::dropEmptyListenerList() {
    if (_listeners && _listeners->empty()) _listeners.reset();
}

void LQComponent::dispatcherEvent(const std::string& key) { dispatch(key, nullptr); }

void LQComponent::dispatcherEventWithData(const std::string& key, const DynAny& data) {
    dispatch(key, &data);
}

void LQComponent::dispatch(const std::string& key, const DynAny* data) {
    if (!isEnabled() || !_listeners) return;
    // Callbacks may add, remove or disable listeners, or drop this component: work on a
    // snapshot that keeps every listener (and ourselves) alive until the walk ends.
    kt::RefPtr<LQComponent> self(this);
    const std::vector<kt::RefPtr<OperateListner>> snapshot = *_listeners;
    const std::string eventKey = key;  // the key may live in a listener that goes away
    for (const auto& listener : snapshot) {
        if (!listener->getEnable() || listener->getKey() != eventKey) continue;
        if (data) listener->data = *data;
        if (const auto& callback = listener->getCallBack()) callback(this, listener.get());
    }
}

// --- Sub-components --------------------------------------------------------------------------

void LQComponent::addComponent(kt::Component* component) {
    auto* child = dynamic_cast<LQComponent*>(component);
    if (!child) return;
    if (!_components)
        _components = std::make_unique<std::unordered_map<std::string, kt::RefPtr<LQComponent>>>();
    _components->max_load_factor(1.0f);
    if (_components->count(child->getName())) return;
    _components->emplace(child->getName(), child);
    if (getOwner() && !child->getOwner()) getOwner()->addComponent(child);
}

LQComponent* LQComponent::getComponent(const std::string& name) const {
    if (!_components) return nullptr;
    auto found = _components->find(name);
    return found == _components->end() ? nullptr : found->second.get();
}

// --- Timed callbacks -------------------------------------------------------------------------

unsigned LQComponent::foreverRepeat() { return kt::REPEAT_FOREVER; }

void LQComponent::scheduleSelector(SEL_SCHEDULE callback, float interval, unsigned repeat,
                                   float delay) {
    auto run = [this, callback](float elapsed) {
        kt::RefPtr<LQComponent> keep(this);  // the callback may drop our owner
        (this->*callback)(elapsed);
    };
    _scheduler->schedule(run, this, interval, repeat, delay, !_active, selectorKey(callback));
}

void LQComponent::unScheduleSelector(SEL_SCHEDULE callback) {
    _scheduler->unschedule(selectorKey(callback), this);
}

bool LQComponent::isScheduleSelector(SEL_SCHEDULE callback) const {
    return _scheduler->isScheduled(selectorKey(callback), this);
}

// --- Sound -----------------------------------------------------------------------------------

void LQComponent::playSound() {
    if (!_audio || _soundPlaying) return;
    if (!_audio->isLoop()) {
        _soundId = effectId(_audio->playEffect());
        return;
    }
    _soundPlaying = true;
    if (_soundId != -1)
        kt::AudioEngine::getInstance().resumeEffect(static_cast<kt::AudioId>(_soundId));
    else
        _soundId = effectId(_audio->playEffect());
}

void LQComponent::pauseSound() {
    if (!_soundPlaying || _soundId == -1) return;
    _soundPlaying = false;
    kt::AudioEngine::getInstance().pauseEffect(static_cast<kt::AudioId>(_soundId));
}

void LQComponent::stopSound() {
    if (!_audio) return;
    _soundPlaying = false;
    if (_soundId != -1)
        kt::AudioEngine::getInstance().stopEffect(static_cast<kt::AudioId>(_soundId));
    _soundId = -1;
}

void LQComponent::changeSound(const std::string& file) {
    if (_audio) _audio->setFile(file);
}

// The audio service's ids start at 1; 0 means nothing was started.
int LQComponent::effectId(unsigned id) { return id == 0 ? -1 : static_cast<int>(id); }
