/*
 * Checks when nodes and scenes hear that they enter, finish entering, start to leave and leave,
 * for plain scene changes and for ones with a transition. Watched nodes append to one shared log,
 * and the tests compare it as a whole, so order, missing calls and extra calls all count. A scene
 * change is followed by a step of the director before the log is read. Tests clear the log after
 * their preparation so that it holds just the events under test.
 */
#include <functional>
#include <string>
#include <vector>

#include "tests/support/SteppedScene.h"
#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Transition.h"

namespace {

using Log = std::vector<std::string>;

// Records the four lifecycle callbacks of a node as "name:event".
void watch(kt::Node* node, const std::string& name, Log& log) {
    // The name also serves getChildByName, through which the tests find the child again.
    node->setName(name);
    // The log is captured by reference and must outlive the callbacks; the name is copied because
    // the parameter may refer to a temporary.
    node->setOnEnterCallback([&log, name] { log.push_back(name + ":enter"); });
    node->setOnEnterTransitionDidFinishCallback([&log, name] { log.push_back(name + ":finish"); });
    node->setOnExitTransitionDidStartCallback([&log, name] { log.push_back(name + ":exitStart"); });
    node->setOnExitCallback([&log, name] { log.push_back(name + ":exit"); });
}

class LifecycleTest : public SteppedScene {
public:
    // Starts with scene A running and its entry already in the log. The table test also calls this
    // directly before each case, so it has to work repeatedly on the same fixture object.
    void SetUp() override {
        director->reset();
        sceneA = makeScene("A", "a");
        director->runWithScene(sceneA.get());
        director->step(kDt);
    }

    // A scene with one child, both watched.
    kt::RefPtr<kt::Scene> makeScene(const std::string& name, const std::string& childName) {
        // Returned as a RefPtr so a test can keep the scene and still ask isRunning() after the
        // director has dropped it.
        kt::Scene* made = kt::Scene::create();
        watch(made, name, log);
        kt::Node* child = kt::Node::create();
        watch(child, childName, log);
        made->addChild(child);
        return made;
    }

    bool inputOn() const { return director->getEventDispatcher()->isEnabled(); }

    // Declared before sceneA and therefore destroyed after it, which matters because the scene's
    // callbacks write here.
    Log log;
    kt::RefPtr<kt::Scene> sceneA;
};

TEST_F(LifecycleTest, OrderOfCallbacksForEachWayANodeComesAndGoes) {
    EXPECT_EQ(log, (Log{"A:enter", "a:enter", "A:finish", "a:finish"})) << "run with a scene";

    struct Case {
        const char* name;
        // Receives the fixture as an argument, so the table's lambdas need no captures.
        std::function<void(LifecycleTest&)> act;
        Log expected;
    };
    const Case cases[] = {
        {"a node added to the running scene",
         [](LifecycleTest& t) {
             kt::Node* node = kt::Node::create();
             watch(node, "n", t.log);
             kt::Node* below = kt::Node::create();
             watch(below, "m", t.log);
             // The child is attached first, so a single addChild brings in the pair. Enter runs
             // through parent and child before finish does, and both passes happen without a step.
             node->addChild(below);
             t.sceneA->addChild(node);
         },
         {"n:enter", "m:enter", "n:finish", "m:finish"}},
        {"a node removed from the running scene",
         [](LifecycleTest& t) { t.sceneA->getChildByName("a")->removeFromParent(); },
         {"a:exitStart", "a:exit"}},
        {"a node added to a parent that is not in a scene hears nothing",
         [](LifecycleTest& t) {
             kt::Node* parent = kt::Node::create();
             kt::Node* node = kt::Node::create();
             watch(node, "n", t.log);
             parent->addChild(node);
             // Gives a wrongly delayed enter the chance to show up in the log.
             t.director->step(kDt);
         },
         {}},
        {"replace without a transition",
         [](LifecycleTest& t) {
             // The temporary RefPtr is gone after this statement, so the director has to hold the
             // scene itself until the step.
             t.director->replaceScene(t.makeScene("B", "b").get());
             t.director->step(kDt);
         },
         {"A:exitStart", "a:exitStart", "A:exit", "a:exit", "B:enter", "b:enter", "B:finish",
          "b:finish"}},
        {"push, then pop",
         [](LifecycleTest& t) {
             t.director->pushScene(t.makeScene("B", "b").get());
             t.director->step(kDt);
             t.director->popScene();
             t.director->step(kDt);
         },
         {"A:exitStart", "a:exitStart", "A:exit", "a:exit", "B:enter", "b:enter", "B:finish",
          "b:finish", "B:exitStart", "b:exitStart", "B:exit", "b:exit", "A:enter", "a:enter",
          "A:finish", "a:finish"}},
        {"push twice, then pop to the root",
         [](LifecycleTest& t) {
             t.director->pushScene(t.makeScene("B", "b").get());
             t.director->step(kDt);
             t.director->pushScene(t.makeScene("C", "c").get());
             t.director->step(kDt);
             // Drops the events of the two pushes. B is absent from the expected list because it
             // left when C covered it, and popping to the root must not wake it on the way.
             t.log.clear();
             t.director->popToRootScene();
             t.director->step(kDt);
         },
         {"C:exitStart", "c:exitStart", "C:exit", "c:exit", "A:enter", "a:enter", "A:finish",
          "a:finish"}},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh scene A; clearing afterwards removes what the setup itself
        // logged.
        SetUp();
        log.clear();
        c.act(*this);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST_F(LifecycleTest, PageTurnReplaceHandsOverAtStartAndEndWithInputOff) {
    kt::Node* a = sceneA->getChildByName("a");
    a->runAction(kt::RepeatForever::create(kt::MoveBy::create(1.0f, {60, 0})));
    kt::RefPtr<kt::Scene> sceneB = makeScene("B", "b");
    log.clear();

    director->replaceScene(kt::TransitionPageTurn::create(1.0f, sceneB.get(), false));
    // This frame starts the transition at progress 0, so the full second takes 60 more frames. A
    // has begun to leave and B has entered, but A's exit and B's finish wait for the end, and both
    // scenes run meanwhile.
    frames(1);
    EXPECT_EQ(log, (Log{"A:exitStart", "a:exitStart", "B:enter", "b:enter"}));
    EXPECT_FALSE(inputOn());
    EXPECT_TRUE(sceneA->isRunning());
    EXPECT_TRUE(sceneB->isRunning());

    // A node arriving during the transition is entered now and finished with its scene.
    kt::Node* late = kt::Node::create();
    watch(late, "n", log);
    sceneB->addChild(late);
    EXPECT_EQ(log.back(), "n:enter");
    log.clear();

    const float xBefore = a->getPositionX();
    frames(30);
    EXPECT_NEAR(a->getPositionX() - xBefore, 30, 1e-2f) << "the old scene animates under the page";
    // During the transition the running scene is the transition object itself, not A or B.
    auto* transition = dynamic_cast<kt::TransitionScene*>(director->getRunningScene());
    ASSERT_NE(transition, nullptr);
    EXPECT_NEAR(transition->getProgress(), 0.5f, 1e-4f);

    // 59 of the 60 frames are done, so nothing may be logged yet and input stays off. The next
    // frame hands over, and the late node finishes together with B.
    frames(29);
    EXPECT_EQ(log, Log{});
    EXPECT_FALSE(inputOn());
    frames(1);
    EXPECT_EQ(log, (Log{"A:exit", "a:exit", "B:finish", "b:finish", "n:finish"}));
    EXPECT_TRUE(inputOn());
    EXPECT_EQ(director->getRunningScene(), sceneB.get());
    EXPECT_EQ(director->getSceneCount(), 1u);
    EXPECT_FALSE(sceneA->isRunning());
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u) << "a replaced scene is cleaned up";
}

TEST_F(LifecycleTest, PushByTransitionKeepsTheCoveredSceneForThePop) {
    kt::Node* a = sceneA->getChildByName("a");
    a->runAction(kt::MoveBy::create(2.0f, {120, 0}));
    frames(30);
    kt::RefPtr<kt::Scene> sceneB = makeScene("B", "b");
    director->pushScene(kt::TransitionFade::create(0.5f, sceneB.get(), kt::Color3B::white()));
    // One frame to start the fade and 30 for its 0.5 s. Afterwards the stack holds A and B,
    // without the transition.
    frames(1 + 30);
    EXPECT_EQ(director->getRunningScene(), sceneB.get());
    EXPECT_EQ(director->getSceneCount(), 2u);
    // Read after the fade, so the check does not depend on how far A moved during it.
    const float xCovered = a->getPositionX();
    frames(60);
    EXPECT_EQ(a->getPositionX(), xCovered) << "a covered scene is paused";
    // Unlike a replaced scene, a covered one keeps its actions, so the move can resume from where
    // it stopped.
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);

    log.clear();
    director->popScene();
    frames(1);
    EXPECT_EQ(log, (Log{"B:exitStart", "b:exitStart", "B:exit", "b:exit", "A:enter", "a:enter",
                        "A:finish", "a:finish"}));
    // Longer than what is left of the 2 s move, so it must end exactly where an uninterrupted move
    // would.
    run(2.0f);
    EXPECT_VEC2_NEAR(a->getPosition(), 120, 0, 1e-3f) << "the move finishes after the pop";
}

}  // namespace

namespace {

TEST_F(LifecycleTest, ReplacingDuringATransitionAbandonsItCleanly) {
    kt::RefPtr<kt::Scene> sceneB = makeScene("B", "b");
    kt::RefPtr<kt::Scene> sceneC = makeScene("C", "c");
    director->replaceScene(kt::TransitionPageTurn::create(1.0f, sceneB.get()));
    frames(30);
    log.clear();
    // E.g. a timer of the old scene, which still runs under the page, moves on again.
    director->replaceScene(sceneC.get());
    frames(1);
    // A already heard exitStart when the transition began, so it hears just exit. B entered but
    // never finished, and still has to get both leaving events before C enters.
    EXPECT_EQ(log, (Log{"A:exit", "a:exit", "B:exitStart", "b:exitStart", "B:exit", "b:exit",
                        "C:enter", "c:enter", "C:finish", "c:finish"}));
    EXPECT_EQ(director->getRunningScene(), sceneC.get());
    EXPECT_TRUE(sceneC->isRunning());
    EXPECT_FALSE(sceneB->isRunning());
    // The transition had turned input off, and abandoning it must turn input on again.
    EXPECT_TRUE(inputOn());
    log.clear();
    // Well beyond the half second the page turn had left, so a late finish would appear in the
    // log.
    run(2.0f);
    EXPECT_EQ(log, Log{}) << "the abandoned transition does not finish later";
}

}  // namespace
