// Keys, accelerometer readings, custom events and the global switch.
#include "InputFixture.h"

#include "engine/input/Device.h"
#include "engine/input/EventCustom.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerCustom.h"
#include "engine/input/EventListenerKeyboard.h"

namespace {

using Journal = std::vector<std::string>;

class KeyTiltCustomTest : public InputFixture {
protected:
    void TearDown() override {
        // The accelerometer switch is static on Device and would stay on for the next test, so it
        // goes off before the shared teardown.
        kt::Device::setAccelerometerEnabled(false);
        InputFixture::TearDown();
    }
    kt::EventListenerKeyboard* keys(const std::string& name) {
        auto* listener = kt::EventListenerKeyboard::create();
        // Keys carry their numeric code into the journal, so KEY_BACK pressed on a listener named
        // "node" reads node:down:6. The name is copied into the handler because the argument may
        // be gone by the time a key arrives.
        listener->onKeyPressed = [this, name](kt::KeyCode code, kt::Event*) {
            journal.push_back(name + ":down:" + std::to_string(static_cast<int>(code)));
        };
        listener->onKeyReleased = [this, name](kt::KeyCode code, kt::Event*) {
            journal.push_back(name + ":up:" + std::to_string(static_cast<int>(code)));
        };
        return listener;
    }
};

TEST_F(KeyTiltCustomTest, BackKeyIsCodeSixAndEscapeIsTheSameKey) {
    EXPECT_EQ(static_cast<int>(kt::KeyCode::KEY_BACK), 6);
    EXPECT_EQ(kt::KeyCode::KEY_ESCAPE, kt::KeyCode::KEY_BACK);

    // Registered first but heard second: priority 1 is above zero, so it comes after the scene
    // graph listener for both the press and the release.
    dispatcher->addEventListenerWithFixedPriority(keys("fixed"), 1);
    dispatcher->addEventListenerWithSceneGraphPriority(keys("node"), addNode(scene));
    dispatcher->handleKey(kt::KeyCode::KEY_ESCAPE, true);
    dispatcher->handleKey(kt::KeyCode::KEY_ESCAPE, false);
    EXPECT_EQ(journal, (Journal{"node:down:6", "fixed:down:6", "node:up:6", "fixed:up:6"}));
}

TEST_F(KeyTiltCustomTest, StopPropagationEndsTheDispatch) {
    auto* first = kt::EventListenerKeyboard::create();
    first->onKeyReleased = [this](kt::KeyCode, kt::Event* event) {
        journal.push_back("first");
        event->stopPropagation();
    };
    // Priority -1 runs before 1, so the stop takes effect while "second" is still waiting; without
    // it the journal would also hold second:up:6.
    dispatcher->addEventListenerWithFixedPriority(first, -1);
    dispatcher->addEventListenerWithFixedPriority(keys("second"), 1);
    dispatcher->handleKey(kt::KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal, (Journal{"first"}));
}

TEST_F(KeyTiltCustomTest, TiltReachesListenersOnlyWhileTheAccelerometerIsOn) {
    std::vector<kt::Acceleration> readings;
    kt::Node* node = addNode(scene);
    dispatcher->addEventListenerWithSceneGraphPriority(
        kt::EventListenerAcceleration::create(
            [&](kt::Acceleration* reading, kt::Event*) { readings.push_back(*reading); }),
        node);

    dispatcher->handleAcceleration(0.5, 0, -1);
    EXPECT_TRUE(readings.empty());

    kt::Device::setAccelerometerEnabled(true);
    // Moves the director on before the reading, whose timestamp is compared with getTotalTime()
    // below.
    director->step(0.5f);
    dispatcher->handleAcceleration(0.25, -0.5, -0.75);
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_DOUBLE_EQ(readings[0].x, 0.25);
    EXPECT_DOUBLE_EQ(readings[0].y, -0.5);
    EXPECT_DOUBLE_EQ(readings[0].z, -0.75);
    EXPECT_DOUBLE_EQ(readings[0].timestamp, director->getTotalTime());

    // Pausing the node silences its listener although the accelerometer is still on, so the count
    // stays at 1.
    node->pause();
    dispatcher->handleAcceleration(1, 1, 1);
    EXPECT_EQ(readings.size(), 1u);
}

TEST_F(KeyTiltCustomTest, CustomEventsGoByNameTopmostFirst) {
    int payload = 42;
    // Reads the payload as an int and writes 0 when there is none, so the 42 passed by address
    // gives "over:onBack:42" and the later dispatch without data gives "other:other:0".
    auto listen = [this](const std::string& tag, const std::string& event) {
        return kt::EventListenerCustom::create(event, [this, tag](kt::EventCustom* e) {
            journal.push_back(
                tag + ":" + e->getEventName() + ":" +
                std::to_string(e->getUserData() ? *static_cast<int*>(e->getUserData()) : 0));
        });
    };
    dispatcher->addEventListenerWithSceneGraphPriority(listen("under", "onBack"),
                                                       addNode(scene, 0));
    dispatcher->addEventListenerWithSceneGraphPriority(listen("over", "onBack"), addNode(scene, 1));
    // Highest z of the three, yet silent for onBack, because only listeners of the dispatched name
    // are called.
    dispatcher->addEventListenerWithSceneGraphPriority(listen("other", "other"), addNode(scene, 2));
    dispatcher->dispatchCustomEvent("onBack", &payload);
    EXPECT_EQ(journal, (Journal{"over:onBack:42", "under:onBack:42"}));

    journal.clear();
    dispatcher->removeCustomEventListeners("onBack");
    dispatcher->dispatchCustomEvent("onBack");
    dispatcher->dispatchCustomEvent("other");
    EXPECT_EQ(journal, (Journal{"other:other:0"}));
}

TEST_F(KeyTiltCustomTest, GlobalSwitchStopsEverything) {
    std::vector<bool> switched;
    dispatcher->setEnabledObserver([&](bool on) { switched.push_back(on); });
    kt::Device::setAccelerometerEnabled(true);
    kt::Node* node = addNode(scene);
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("touch"), node);
    dispatcher->addEventListenerWithSceneGraphPriority(keys("key"), node);
    dispatcher->addEventListenerWithSceneGraphPriority(
        kt::EventListenerAcceleration::create(
            [this](kt::Acceleration*, kt::Event*) { journal.push_back("tilt"); }),
        node);
    dispatcher->addCustomEventListener("ping",
                                       [this](kt::EventCustom*) { journal.push_back("ping"); });

    dispatcher->setEnabled(false);
    // The repeat changes nothing, so the observer is not called for it: switched ends as {false,
    // true}, not {false, false, true}.
    dispatcher->setEnabled(false);
    tap();
    dispatcher->handleTouchesBegin({{1, {10, 10}}});  // lands while off: never heard of
    dispatcher->handleKey(kt::KeyCode::KEY_BACK, false);
    dispatcher->handleAcceleration(0, 0, -1);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_TRUE(journal.empty());

    dispatcher->setEnabled(true);
    // Finger 1 landed while the dispatcher was off, so no listener claimed it; switching on does
    // not bring it back, and its move and lift leave the journal empty.
    dispatcher->handleTouchesMove({{1, {20, 10}}});
    dispatcher->handleTouchesEnd({{1, {20, 10}}});
    EXPECT_TRUE(journal.empty());
    tap();
    dispatcher->handleKey(kt::KeyCode::KEY_BACK, false);
    dispatcher->handleAcceleration(0, 0, -1);
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(journal, (Journal{"touch:began", "touch:ended", "key:up:6", "tilt", "ping"}));
    EXPECT_EQ(switched, (std::vector<bool>{false, true}));
}

TEST_F(KeyTiltCustomTest, SwitchingOffMidTouchWithholdsItsEnd) {
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("touch"), addNode(scene));
    dispatcher->handleTouchesBegin({{1, {10, 10}}});
    dispatcher->setEnabled(false);
    // The lift falls in the off period and is not delivered later, so finger 1 leaves a lone
    // "touch:began" with neither an ended nor a cancelled entry.
    dispatcher->handleTouchesEnd({{1, {10, 10}}});
    dispatcher->setEnabled(true);
    // A fresh id keeps this apart from the rule that an id landing twice cancels its old finger;
    // the last two journal entries are from this tap.
    tap(2);
    EXPECT_EQ(journal, (Journal{"touch:began", "touch:began", "touch:ended"}));
}

}  // namespace
