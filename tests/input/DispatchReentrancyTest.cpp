// Listeners that change the dispatcher or the scene while a dispatch is under way.
#include "InputFixture.h"

#include "engine/input/EventListenerCustom.h"
#include "engine/input/EventListenerKeyboard.h"

namespace {

using Journal = std::vector<std::string>;

// Puts three nodes on the scene, all under the same tap, whose listeners are called from top
// through front to back. The journal notes the calls in order, so each test compares it with the
// exact sequence expected.
class DispatchReentrancyTest : public InputFixture {
protected:
    void SetUp() override {
        InputFixture::SetUp();
        back = addNode(scene, 0);
        front = addNode(scene, 1);
        top = addNode(scene, 2);
        // Until a frame has run, the scene is not the sole owner, and removing a node would not
        // put its lifetime to the test.
        director->step(kDt);  // the scene is now their only owner
    }
    // Plain pointers that own nothing: once a test removes a node from the scene, its pointer may
    // dangle.
    kt::Node* back = nullptr;
    kt::Node* front = nullptr;
    kt::Node* top = nullptr;
};

TEST_F(DispatchReentrancyTest, ListenerRemovingItselfIsNotCalledAgain) {
    auto* once = touchListener("once", false);
    // Replaces the callback that touchListener set, so it has to write its own journal entry.
    once->onTouchBegan = [this, once](kt::Touch*, kt::Event*) {
        journal.push_back("once:began");
        // The running lambda is stored in the listener being removed, so the dispatcher has to
        // keep the listener until the callback returns.
        dispatcher->removeEventListener(once);
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(once, top);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back", false), back);

    tap();
    tap();
    // The first tap reaches both listeners, the second only "back". Neither claims the finger, so
    // no "ended" follows.
    EXPECT_EQ(journal, (Journal{"once:began", "back:began", "back:began"}));
}

TEST_F(DispatchReentrancyTest, ListenerRemovedByAnEarlierOneIsSkippedInTheSameDispatch) {
    for (bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed priority" : "scene graph");
        // Clears out the first pass, whose "first" listener would otherwise answer the second tap
        // as well.
        dispatcher->removeAllEventListeners();
        journal.clear();
        auto* later = touchListener("later");
        auto* first = touchListener("first", false);
        first->onTouchBegan = [this, later](kt::Touch*, kt::Event*) {
            journal.push_back("first:began");
            dispatcher->removeEventListener(later);
            return false;
        };
        dispatcher->addEventListenerWithSceneGraphPriority(first, top);
        // A fixed priority above zero is served after the scene graph, so "later" comes after
        // "first" in both passes.
        if (fixed)
            dispatcher->addEventListenerWithFixedPriority(later, 1);
        else
            dispatcher->addEventListenerWithSceneGraphPriority(later, back);
        tap();
        EXPECT_EQ(journal, (Journal{"first:began"}));
    }
}

TEST_F(DispatchReentrancyTest, ListenerDisabledOrPausedByAnEarlierOneIsSkipped) {
    auto* disabledLater = touchListener("disabled");
    auto* pausedLater = touchListener("paused");
    auto* first = touchListener("first", false);
    first->onTouchBegan = [&, this](kt::Touch*, kt::Event*) {
        journal.push_back("first:began");
        disabledLater->setEnabled(false);
        // Pausing works through the node: its listener stays enabled itself but is passed over
        // while the node is paused.
        back->pause();
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(first, top);
    dispatcher->addEventListenerWithSceneGraphPriority(disabledLater, front);
    dispatcher->addEventListenerWithSceneGraphPriority(pausedLater, back);
    tap();
    EXPECT_EQ(journal, (Journal{"first:began"}));
}

TEST_F(DispatchReentrancyTest, ListenerAddedDuringADispatchHearsFromTheNextOne) {
    auto* added = touchListener("added", false);
    // Nothing registers this listener until the first tap, so the test holds its own reference and
    // releases it at the end.
    added->retain();
    auto* first = touchListener("first", false);
    first->onTouchBegan = [&, this](kt::Touch*, kt::Event*) {
        journal.push_back("first:began");
        // The callback runs on both taps; the check keeps the second from registering the listener
        // twice.
        if (!added->isRegistered()) dispatcher->addEventListenerWithSceneGraphPriority(added, back);
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(first, top);
    tap();
    // "back" lies under this tap and comes after "top", so a listener that took effect at once
    // would already be in the journal.
    EXPECT_EQ(journal, (Journal{"first:began"}));
    tap();
    EXPECT_EQ(journal, (Journal{"first:began", "first:began", "added:began"}));
    added->release();
}

TEST_F(DispatchReentrancyTest, ListenerRemovingItsOwnNodeFinishesSafely) {
    // The node has no other owner: removing it would free it while its listener runs.
    auto* doomed = touchListener("doomed", true);
    doomed->onTouchBegan = [this](kt::Touch*, kt::Event* event) {
        kt::Node* node = event->getCurrentTarget();
        node->removeFromParent();
        node->setName("still here");  // the dispatcher holds it until the callback returns
        journal.push_back("doomed:began");
        // Claims the finger, yet no "doomed:ended" follows, because the node has left the scene by
        // the time the finger lifts.
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(doomed, top);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back"), back);
    tap();
    EXPECT_EQ(journal, (Journal{"doomed:began", "back:began", "back:ended"}));
    // Two of the three nodes are left: the current target was the listener's own node, "top".
    EXPECT_EQ(scene->getChildrenCount(), 2u);
}

TEST_F(DispatchReentrancyTest, RemovingALaterNodeSilencesItsListener) {
    auto* first = touchListener("first", false);
    first->onTouchBegan = [this](kt::Touch*, kt::Event*) {
        journal.push_back("first:began");
        back->removeFromParent();
        // The scene was the only owner, so the pointer must not be used after the removal.
        back = nullptr;
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(first, top);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("back"), back);
    tap();
    EXPECT_EQ(journal, (Journal{"first:began"}));
}

TEST_F(DispatchReentrancyTest, ClaimedFingerOfARemovedNodeEndsNowhere) {
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("front"), front);
    dispatcher->handleTouchesBegin({{0, {10, 10}}});
    // Here the node goes between two dispatches, while its listener holds finger 0.
    front->removeFromParent();
    dispatcher->handleTouchesMove({{0, {20, 10}}});
    dispatcher->handleTouchesEnd({{0, {20, 10}}});
    EXPECT_EQ(journal, (Journal{"front:began"}));
}

TEST_F(DispatchReentrancyTest, ListenerDisabledWhileHoldingAFingerLetsItGo) {
    auto* holder = touchListener("holder");
    dispatcher->addEventListenerWithSceneGraphPriority(holder, front);
    dispatcher->handleTouchesBegin({{0, {10, 10}}});
    EXPECT_EQ(holder->getClaimedTouches().size(), 1u);
    holder->setEnabled(false);
    // The end arrives while the listener is disabled: the claim is dropped without a callback.
    dispatcher->handleTouchesEnd({{0, {10, 10}}});
    EXPECT_TRUE(holder->getClaimedTouches().empty());
    holder->setEnabled(true);
    // Enabling the listener again does not deliver the end it missed.
    EXPECT_EQ(journal, (Journal{"holder:began"}));
}

TEST_F(DispatchReentrancyTest, NestedDispatchFromACallback) {
    // A key release that raises a custom event, the way the back key reaches screens.
    auto* key = kt::EventListenerKeyboard::create();
    key->onKeyReleased = [this](kt::KeyCode, kt::Event*) {
        journal.push_back("key");
        // Runs to its end before returning, so both "onBack" entries fall between "key" and "key
        // done".
        dispatcher->dispatchCustomEvent("onBack");
        journal.push_back("key done");
    };
    dispatcher->addEventListenerWithFixedPriority(key, 1);
    auto* back1 = kt::EventListenerCustom::create(
        "onBack", [this](kt::EventCustom*) { journal.push_back("top onBack"); });
    auto* back2 = kt::EventListenerCustom::create(
        "onBack", [this](kt::EventCustom*) { journal.push_back("back onBack"); });
    dispatcher->addEventListenerWithSceneGraphPriority(back2, back);
    // Added last but called first: the order follows the nodes in the scene, not the order of
    // adding.
    dispatcher->addEventListenerWithSceneGraphPriority(back1, top);
    // The false stands for a release, which is what onKeyReleased waits for.
    dispatcher->handleKey(kt::KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal, (Journal{"key", "top onBack", "back onBack", "key done"}));
}

}  // namespace
