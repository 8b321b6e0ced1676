/*
 * Pins down how a component dispatches events, manages sub-components, follows the activity of its
 * scene and plays the sound found below its owner. Changes made to the listeners in the middle of
 * a dispatch are covered by a table of cases that one test runs. The other tests build nodes in
 * the scene, let simulated time pass with run, and read logs or tick counters. The sound tests
 * switch to a silent audio backend and compare the requests it recorded.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/math/Vec2.h"
#include "engine/scenefile/AudioComponent.h"
#include "engine/scene/Transition.h"
#include "framework/components/LQComponent.h"
#include "tests/components/ComponentTestScene.h"

namespace {

using Log = std::vector<std::string>;

// A component with a timed callback, to watch activity.
class TickingComponent : public LQComponent {
public:
    DYN_DECLARE_CLASS(TickingComponent)
    void tick(float) { ++ticks; }
    int ticks = 0;
};
// Gives the class the name that the getComponent lookups and the name test below search for.
DYN_IMPLEMENT_CLASS(TickingComponent)

class LQComponentTest : public ComponentTestScene {};

// Each case registers listeners on a fresh component, then the component dispatches "go"
// twice; the log holds what the callbacks recorded.
struct DispatchCase {
    const char* name;
    // Only registers listeners; the test sends the dispatches afterwards, with the same log still
    // alive.
    std::function<void(LQComponent*, Log&)> setup;
    // What both dispatches log together, so a listener heard each time appears twice.
    Log expected;
};

// The entry is copied into the callback but the log is held by reference, so the log must outlive
// every dispatch that can reach the listener.
OperateCallBack record(Log& log, std::string entry) {
    return [&log, entry](LQComponent*, OperateListner*) { log.push_back(entry); };
}

const std::vector<DispatchCase> kDispatchCases = {
    {"registration order, other keys not called",
     [](LQComponent* c, Log& log) {
         c->addListners("go", record(log, "a"));
         c->addListners("other", record(log, "x"));
         c->addListners("go", record(log, "b"));
         // Keys are case-sensitive, so a dispatch of "go" does not reach this listener.
         c->addListners("Go", record(log, "case"));
     },
     {"a", "b", "a", "b"}},
    {"a listener disabling itself is called once",
     [](LQComponent* c, Log& log) {
         c->addListners("go", [&log](LQComponent*, OperateListner* self) {
             log.push_back("once");
             // The listener stays in the list but is passed over from now on: the first dispatch
             // logs "once" and "b", the second only "b".
             self->setEnable(false);
         });
         c->addListners("go", record(log, "b"));
     },
     {"once", "b", "b"}},
    {"a listener removing itself finishes the dispatch it is in",
     [](LQComponent* c, Log& log) {
         c->addListners("go", [&log](LQComponent* owner, OperateListner* self) {
             // The listener leaves the list while its own callback is running. The logged "removed
             // 1" shows that it still has a reference at that point, so self can be used after the
             // removal.
             owner->removeListner(self);
             log.push_back("removed " + std::to_string(self->getReferenceCount() > 0));
         });
         c->addListners("go", record(log, "b"));
     },
     {"removed 1", "b", "b"}},
    {"an earlier callback disabling a later listener skips it",
     [](LQComponent* c, Log& log) {
         auto* later = OperateListner::create("go", record(log, "later"));
         c->addListners("go", [&log, later](LQComponent*, OperateListner*) {
             log.push_back("first");
             later->setEnable(false);
         });
         // Added after the listener that disables it, so it comes second in the order. The enabled
         // flag counts even within the dispatch under way, which is why "later" is not logged at
         // all.
         c->addListners(later);
     },
     {"first", "first"}},
    {"an earlier callback removing a later listener still calls it",
     [](LQComponent* c, Log& log) {
         auto* later = OperateListner::create("go", record(log, "later"));
         c->addListners("go", [&log, later](LQComponent* owner, OperateListner*) {
             log.push_back("first");
             // Removal, unlike disabling, does not affect the dispatch under way: "later" is still
             // logged in the first dispatch and is gone only in the second.
             owner->removeListner(later);
         });
         c->addListners(later);
     },
     {"first", "later", "first"}},
    {"a listener added during a dispatch hears the next one",
     [](LQComponent* c, Log& log) {
         c->addListners("go", [&log](LQComponent* owner, OperateListner* self) {
             log.push_back("adder");
             // Without this the second dispatch would log "adder" again and add yet another
             // listener.
             self->setEnable(false);
             owner->addListners("go", record(log, "added"));
         });
     },
     {"adder", "added"}},
    {"a listener removing every listener empties the list",
     [](LQComponent* c, Log& log) {
         c->addListners("go", [&log](LQComponent* owner, OperateListner*) {
             log.push_back("clear " + std::to_string(owner->hasListeners()));
             // The flag removes all listeners with this key, not just the first. "b" is still
             // called in the running dispatch, and the second dispatch finds nobody, so the log
             // ends there.
             owner->removeListner("go", true);
         });
         c->addListners("go", record(log, "b"));
     },
     {"clear 1", "b"}},
    {"a null listener is ignored",
     [](LQComponent* c, Log& log) {
         // Adds no entry, so the dispatch never meets a null listener and only "a" is heard.
         c->addListners(nullptr);
         c->addListners("go", record(log, "a"));
     },
     {"a", "a"}},
};

TEST_F(LQComponentTest, DispatchCases) {
    for (const auto& testCase : kDispatchCases) {
        SCOPED_TRACE(testCase.name);
        // The test does not retain the component; the autorelease pool keeps it alive through both
        // dispatches.
        LQComponent* component = LQComponent::create();
        Log log;
        testCase.setup(component, log);
        component->dispatcherEvent("go");
        component->dispatcherEvent("go");
        EXPECT_EQ(log, testCase.expected);
    }
}

TEST_F(LQComponentTest, DataSlotKeepsLastPayloadAcrossDispatchWithoutData) {
    LQComponent* component = LQComponent::create();
    std::vector<int> seen;
    component->addListners(ComponentTouchEnd, [&](LQComponent*, OperateListner* self) {
        // The fallback of -100 is returned when the slot holds no int, so it marks a Vec2 or an
        // empty payload in the list.
        seen.push_back(self->data.value<int>(-100));
    });
    component->dispatcherEventWithData(ComponentTouchEnd, DynAny(7));
    // Carries no data, so the listener's slot still holds the 7 from the dispatch before.
    component->dispatcherEvent(ComponentTouchEnd);
    component->dispatcherEventWithData(ComponentTouchEnd, DynAny(kt::Vec2{1, 2}));
    component->dispatcherEventWithData(ComponentTouchEnd, DynAny());
    EXPECT_EQ(seen, (std::vector<int>{7, 7, -100, -100}))
        << "an int stays through a dispatch without data; a Vec2 or an empty payload replaces it";
}

TEST_F(LQComponentTest, RemovingByListenerAndByKey) {
    LQComponent* component = LQComponent::create();
    Log log;
    auto* twice = OperateListner::create("go", record(log, "twice"));
    component->addListners(twice);
    // Duplicates are kept: once the next two listeners are in, the list is twice, twice, a, b.
    component->addListners(twice);
    component->addListners("go", record(log, "a"));
    component->addListners("go", record(log, "b"));
    component->removeListner(twice);         // first occurrence only
    component->removeListner(std::string("go"));  // the first "go" left: twice again
    component->dispatcherEvent("go");
    EXPECT_EQ(log, (Log{"a", "b"}));
    component->removeListner(std::string("go"), true);
    EXPECT_FALSE(component->hasListeners());
}

TEST_F(LQComponentTest, DisabledComponentDeliversNothingAndEnablingReachesSubComponents) {
    kt::Node* node = addNode({100, 100}, {50, 50});
    LQComponent* parent = LQComponent::create();
    TickingComponent* child = TickingComponent::create();
    // The parent has no owner yet, so the child gets its owner only when the parent is added to
    // the node.
    parent->addComponent(child);
    node->addComponent(parent);
    EXPECT_EQ(child->getOwner(), node) << "sub-components join the owner in onAdd";
    EXPECT_EQ(node->getComponent("TickingComponent"), child);

    Log log;
    child->addListners("go", record(log, "child"));
    parent->setEnabled(false);
    EXPECT_FALSE(child->isEnabled());
    // An event sent while disabled is dropped, not queued: after enabling, the log holds one
    // entry, from the later dispatch.
    child->dispatcherEvent("go");
    EXPECT_TRUE(log.empty());
    parent->setEnabled(true);
    child->dispatcherEvent("go");
    EXPECT_EQ(log, (Log{"child"}));
}

TEST_F(LQComponentTest, SubComponentsByClassNameFirstWins) {
    kt::Node* node = addNode({100, 100}, {50, 50});
    LQComponent* parent = LQComponent::create();
    node->addComponent(parent);
    TickingComponent* first = TickingComponent::create();
    TickingComponent* second = TickingComponent::create();
    parent->addComponent(first);
    // A second sub-component of the same class name is not attached, which is why its owner stays
    // null below.
    parent->addComponent(second);
    // A null sub-component must be ignored without upsetting the lookup that follows.
    parent->addComponent(nullptr);
    EXPECT_EQ(parent->getComponent("TickingComponent"), first);
    EXPECT_EQ(first->getOwner(), node) << "attached at once when the parent has an owner";
    EXPECT_EQ(second->getOwner(), nullptr);
    EXPECT_EQ(parent->getComponent("LQComponent"), nullptr) << "only sub-components are searched";
}

TEST_F(LQComponentTest, RemovingFromNodeDropsListenersAndDetachesSubComponents) {
    kt::Node* node = addNode({100, 100}, {50, 50});
    LQComponent* parent = LQComponent::create();
    TickingComponent* child = TickingComponent::create();
    parent->addComponent(child);
    node->addComponent(parent);
    // Holds a reference across the removal, since the node gives up its own and the test goes on
    // using the component.
    kt::RefPtr<LQComponent> keep(parent);
    Log log;
    parent->addListners("go", record(log, "a"));
    // The life node is a child of the owner for as long as the component is attached. It leaves on
    // removal, and the same node comes back when the component is added again.
    kt::Node* life = parent->getLifeNode();
    EXPECT_EQ(life->getParent(), node);

    // The listeners are dropped for good here: adding the component again restores the
    // sub-component and the life node, but callers have to register their listeners anew.
    node->removeComponent(parent);
    EXPECT_FALSE(parent->hasListeners());
    EXPECT_EQ(child->getOwner(), nullptr);
    EXPECT_EQ(life->getParent(), nullptr);
    parent->dispatcherEvent("go");
    EXPECT_TRUE(log.empty());

    node->addComponent(parent);
    EXPECT_EQ(child->getOwner(), node) << "attached again with its sub-components";
    EXPECT_EQ(life->getParent(), node);
}

TEST_F(LQComponentTest, ComponentOnShownSceneIsActiveAtOnce) {
    kt::Node* node = addNode({100, 100}, {50, 50});
    TickingComponent* component = TickingComponent::create();
    node->addComponent(component);
    // The scene is already on show with no transition running, so there is nothing to wait for.
    EXPECT_TRUE(component->isActive());
    component->schedule(&TickingComponent::tick, 0.1f);
    EXPECT_TRUE(component->isSchedule(&TickingComponent::tick));
    run(0.5f);
    // Half a second at an interval of 0.1 s gives five calls; there is no extra call at the moment
    // of scheduling.
    EXPECT_EQ(component->ticks, 5);
    component->unSchedule(&TickingComponent::tick);
    run(0.5f);
    EXPECT_EQ(component->ticks, 5);
}

TEST_F(LQComponentTest, ActivityFollowsTheOwnerSceneTransitions) {
    kt::Scene* next = kt::Scene::create();
    kt::Node* node = addNode({100, 100}, {50, 50}, next);
    TickingComponent* component = TickingComponent::create();
    node->addComponent(component);
    // Scheduling is allowed while inactive; the callback is kept and waits for the component to
    // become active.
    component->scheduleOnce(&TickingComponent::tick, 0.1f);
    EXPECT_FALSE(component->isActive());

    // The fade lasts 1.0 s. The check at 0.5 s falls in the middle of it, and the one at 1.1 s
    // comes after its end.
    director->replaceScene(kt::TransitionFade::create(1.0f, next));
    run(0.5f);
    EXPECT_FALSE(component->isActive()) << "inactive until the entry transition finishes";
    EXPECT_EQ(component->ticks, 0) << "its timed callbacks wait, paused";
    run(0.6f);
    EXPECT_TRUE(component->isActive());
    run(0.2f);
    // The one-shot has fired exactly once, although it was scheduled before its scene was shown.
    EXPECT_EQ(component->ticks, 1);

    // Leaving: the exit transition's start pauses it.
    TickingComponent* ticking = TickingComponent::create();
    addNode({0, 0}, {1, 1}, next)->addComponent(ticking);
    ticking->schedule(&TickingComponent::tick, 0.1f);
    run(0.2f);
    EXPECT_EQ(ticking->ticks, 2);
    director->replaceScene(kt::TransitionFade::create(1.0f, kt::Scene::create()));
    // One frame is enough for the exit to begin. The tick count is read after this step, so a tick
    // within that frame is not mistaken for one made while paused.
    director->step(kDt);
    EXPECT_FALSE(ticking->isActive());
    const int ticksAtExit = ticking->ticks;
    run(0.5f);
    EXPECT_EQ(ticking->ticks, ticksAtExit);
}

// A component paused as its scene leaves and then destroyed must leave no paused state behind:
// the next object made at its address would have its timed callbacks paused for ever.
TEST_F(LQComponentTest, ADestroyedPausedComponentLeavesNothingPausedAtItsAddress) {
    kt::Node* node = addNode({0, 0}, {1, 1});
    const void* address = nullptr;
    {
        TickingComponent* ticking = TickingComponent::create();
        node->addComponent(ticking);
        // Kept only as a key for the scheduler lookup. The object is gone by the last check, so
        // this must not be dereferenced.
        address = ticking;
        director->replaceScene(kt::TransitionFade::create(0.5f, kt::Scene::create()));
        director->step(kDt);
        // Makes sure a paused state was really recorded; otherwise the last check would pass
        // without proving anything.
        ASSERT_TRUE(director->getScheduler()->isTargetPaused(address)) << "not paused as it left";
    }
    run(0.7f);  // the old scene, its node and the component are gone
    EXPECT_FALSE(director->getScheduler()->isTargetPaused(address));
}

TEST_F(LQComponentTest, ComponentNameIsItsClassName) {
    EXPECT_EQ(LQComponent::create()->getName(), "LQComponent");
    EXPECT_EQ(TickingComponent::create()->getName(), "TickingComponent");
}

// An owner with an editor sound two levels down, and what the audio service was asked.
class LQComponentSoundTest : public LQComponentTest {
protected:
    void SetUp() override {
        // The base fixture comes first, because the sound nodes are added to the scene it
        // prepares.
        LQComponentTest::SetUp();
        audio = &kt::AudioEngine::getInstance().useSilentBackend();
    }
    // Builds owner, holder and "Audio" node as a chain, so the sound sits two levels below the
    // owner. The component is added once that chain is complete, and requests made up to then are
    // cleared, so asked() starts with the test's own sound calls.
    LQComponent* attachWithSound(bool loop) {
        kt::Node* owner = addNode({100, 100}, {50, 50});
        kt::Node* holder = addNode({0, 0}, {1, 1}, owner);
        kt::Node* soundNode = addNode({0, 0}, {1, 1}, holder);
        soundNode->setName("Audio");
        auto* sound = kt::AudioComponent::create();
        sound->setFile("sounds/pour.mp3");
        sound->setLoop(loop);
        soundNode->addComponent(sound);
        LQComponent* component = LQComponent::create();
        owner->addComponent(component);
        audio->clearRequests();
        return component;
    }
    // Gives each request as its kind and id, such as "play-effect 3". The tests take the id from
    // getSoundId instead of assuming a number.
    std::vector<std::string> asked() const {
        std::vector<std::string> kinds;
        for (const auto& request : audio->getRequests())
            kinds.push_back(std::string(kt::toString(request.kind)) + " " +
                            std::to_string(request.id));
        return kinds;
    }
    kt::SilentAudioBackend* audio = nullptr;
};

TEST_F(LQComponentSoundTest, LoopingSoundStartsOnceAndResumesTheSameEffect) {
    LQComponent* component = attachWithSound(true);
    component->playSound();
    // The loop is already playing, so this call adds no request and the list below has a single
    // play.
    component->playSound();
    const int id = component->getSoundId();
    ASSERT_GT(id, 0);
    component->pauseSound();
    // After a pause, playing resumes the same effect and keeps its id rather than starting a
    // second loop.
    component->playSound();
    EXPECT_EQ(component->getSoundId(), id);
    component->stopSound();
    EXPECT_EQ(component->getSoundId(), -1);
    const std::string n = std::to_string(id);
    EXPECT_EQ(asked(), (std::vector<std::string>{"play-effect " + n, "pause-effect " + n,
                                                 "resume-effect " + n, "stop-effect " + n}));
}

TEST_F(LQComponentSoundTest, OneShotSoundPlaysEveryTimeAndStopsWhenRemoved) {
    LQComponent* component = attachWithSound(false);
    component->playSound();
    component->playSound();
    // Each play of a one-shot starts a new effect, and the component remembers only the id of the
    // latest.
    const int second = component->getSoundId();
    // Removing the component stops the remembered effect, so two plays are followed by one stop,
    // for the second id.
    component->getOwner()->removeComponent(component);
    const std::vector<std::string> kinds = asked();
    ASSERT_EQ(kinds.size(), 3u);
    // The first id is no longer known here, so only the start of the text is checked; rfind with
    // position 0 matches nowhere else.
    EXPECT_EQ(kinds[0].rfind("play-effect", 0), 0u);
    EXPECT_EQ(kinds[1], "play-effect " + std::to_string(second));
    EXPECT_EQ(kinds[2], "stop-effect " + std::to_string(second));
}

TEST_F(LQComponentSoundTest, WithoutAnAudioNodeTheSoundCallsDoNothing) {
    LQComponent* component = LQComponent::create();
    addNode({100, 100}, {50, 50})->addComponent(component);
    audio->clearRequests();
    component->playSound();
    component->pauseSound();
    component->stopSound();
    EXPECT_TRUE(audio->getRequests().empty());
    // -1 means that no effect is held, the same value as after stopSound.
    EXPECT_EQ(component->getSoundId(), -1);
}

}  // namespace
