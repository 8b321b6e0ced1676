#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Component.h"
#include "framework/DynObject.h"
#include "framework/components/ComponentEvents.h"
#include "framework/components/DynAny.h"
#include "framework/components/OperateListner.h"

namespace kt {
class AudioComponent;
class EventDispatcher;
class Node;
class Scheduler;
}  // namespace kt

// The base of every interaction component: it watches one kind of input for its owner node
// and turns it into named events for the listeners that screens register.
class LQComponent : public kt::Component, public DynObject {
    DYN_DECLARE_CLASS(LQComponent)

    using SEL_SCHEDULE = void (LQComponent::*)(float);

    LQComponent();
    ~LQComponent() override;
    bool init() override;
    void setEnabled(bool enabled) override;
    void onAdd() override;
    void onRemove() override;
    virtual void onResume();
    virtual void onPause();
    virtual void setTouchPorit(int priority);
    virtual void addListners(const std::string& key, OperateCallBack callback);
    virtual void addListners(OperateListner* listener);
    virtual void removeListner(OperateListner* listener, bool all = false);
    virtual void removeListner(const std::string& key, bool all = false);
    virtual void dispatcherEvent(const std::string& key);
    virtual void dispatcherEventWithData(const std::string& key, const DynAny& data);
    virtual kt::EventListener* createLis();

    // --- Sub-components (made and managed by this one, attached to the same owner) ---------
    void addComponent(kt::Component* component);
    LQComponent* getComponent(const std::string& name) const;

    // --- Input -----------------------------------------------------------------------------
    void setDispatche(kt::EventDispatcher* dispatcher);
    kt::EventDispatcher* getDispatche() const { return _dispatcher; }
    kt::EventListener* getInputListener() const { return _inputListener.get(); }
    kt::Node* getLifeNode() const { return _lifeNode.get(); }
    bool isActive() const { return _active; }

    // --- Timed callbacks on this component (paused while it is not active) -----------------
    template <class T>
    void schedule(void (T::*callback)(float), float interval, unsigned repeat, float delay) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(callback), interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*callback)(float), float interval) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(callback), interval, foreverRepeat(), 0);
    }
    template <class T>
    void scheduleOnce(void (T::*callback)(float), float delay) {
        scheduleSelector(static_cast<SEL_SCHEDULE>(callback), 0, 0, delay);
    }
    template <class T>
    void unSchedule(void (T::*callback)(float)) {
        unScheduleSelector(static_cast<SEL_SCHEDULE>(callback));
    }
    template <class T>
    bool isSchedule(void (T::*callback)(float)) const {
        return isScheduleSelector(static_cast<SEL_SCHEDULE>(callback));
    }

    // --- The component's own sound (the audio component of an "Audio" node below the owner)
    void playSound();
    void pauseSound();
    void stopSound();
    void changeSound(const std::string& file);
    kt::AudioComponent* getAudio() const { return _audio.get(); }
    int getSoundId() const { return _soundId; }
    bool isSoundPlaying() const { return _soundPlaying; }

    bool hasListeners() const { return _listeners != nullptr; }

protected:
    void scheduleSelector(SEL_SCHEDULE callback, float interval, unsigned repeat, float delay);
    void unScheduleSelector(SEL_SCHEDULE callback);
    bool isScheduleSelector(SEL_SCHEDULE callback) const;
    static unsigned foreverRepeat();
    static int effectId(unsigned id);
    // For createLis(): registers against the life node, so the listener follows the owner's
    // place in the scene and its lifecycle.
    void registerSceneGraphListener(kt::EventListener* listener);

    kt::RefPtr<kt::EventListener> _inputListener;
    kt::EventDispatcher* _dispatcher = nullptr;
    kt::Scheduler* _scheduler = nullptr;
    kt::RefPtr<kt::Node> _lifeNode;
    std::unique_ptr<std::unordered_map<std::string, kt::RefPtr<LQComponent>>> _components;
    std::unique_ptr<std::vector<kt::RefPtr<OperateListner>>> _listeners;
    bool _active = false;
    bool _soundPlaying = false;
    // Held so that a sound node dropped by the screen cannot leave us pointing at nothing.
    kt::RefPtr<kt::AudioComponent> _audio;
    int _soundId = -1;
    bool _fixedPriority = false;

private:
    void dispatch(const std::string& key, const DynAny* data);
    void dropEmptyListenerList();
};
