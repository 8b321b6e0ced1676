// Several fingers at once, each with its own id and history.
#include "InputFixture.h"

namespace {

using Journal = std::vector<std::string>;

class MultiTouchTest : public InputFixture {
protected:
    // Claims fingers that land on its half of the screen and writes "name:phase:id".
    kt::EventListenerTouchOneByOne* half(const std::string& name, bool left) {
        auto* listener = kt::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this, name, left](kt::Touch* touch, kt::Event*) {
            // The refusal comes before the journal line, so a finger on the other half leaves no
            // trace. For left = true, x = 100 gives true != true and is claimed, x = 500 gives
            // false != true and is refused; x = 320 itself belongs to the right.
            if ((touch->getLocation().x < 320) != left) return false;
            journal.push_back(name + ":began:" + std::to_string(touch->getID()));
            return true;
        };
        listener->onTouchMoved = [this, name](kt::Touch* touch, kt::Event*) {
            journal.push_back(name + ":moved:" + std::to_string(touch->getID()));
            // Keeps the pointer, not a copy, so a later read shows the touch as it is then; read
            // it while the finger is still down.
            moved.push_back(touch);
        };
        listener->onTouchEnded = [this, name](kt::Touch* touch, kt::Event*) {
            journal.push_back(name + ":ended:" + std::to_string(touch->getID()));
        };
        listener->onTouchCancelled = [this, name](kt::Touch* touch, kt::Event*) {
            journal.push_back(name + ":cancelled:" + std::to_string(touch->getID()));
        };
        return listener;
    }
    std::vector<kt::Touch*> moved;
};

TEST_F(MultiTouchTest, EachFingerGoesToTheListenerThatClaimedIt) {
    dispatcher->addEventListenerWithSceneGraphPriority(half("left", true), addNode(scene, 1));
    dispatcher->addEventListenerWithSceneGraphPriority(half("right", false), addNode(scene, 0));

    // Left sits at z 1 and is asked first about both fingers: it claims 7, silently refuses 3, and
    // 3 goes on to right. The ids are neither in order nor tied to an index.
    dispatcher->handleTouchesBegin({{7, {100, 500}}, {3, {500, 500}}});
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 2u);
    dispatcher->handleTouchesMove({{3, {520, 480}}});
    // One batch with two fingers is delivered in the order given, each to its own claimer:
    // left:moved:7, then right:moved:3.
    dispatcher->handleTouchesMove({{7, {90, 510}}, {3, {530, 470}}});
    dispatcher->handleTouchesEnd({{7, {90, 510}}});
    dispatcher->handleTouchesMove({{7, {0, 0}}});  // already up: ignored
    dispatcher->handleTouchesCancel({{3, {530, 470}}});
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);

    EXPECT_EQ(journal, (Journal{"left:began:7", "right:began:3", "right:moved:3", "left:moved:7",
                                "right:moved:3", "left:ended:7", "right:cancelled:3"}));
}

TEST_F(MultiTouchTest, TouchKnowsWhereItStartedAndWhereItWasLast) {
    dispatcher->addEventListenerWithFixedPriority(half("left", true), 1);
    dispatcher->handleTouchesBegin({{1, {100, 200}}});
    dispatcher->handleTouchesMove({{1, {110, 190}}});
    dispatcher->handleTouchesMove({{1, {125, 230}}});
    ASSERT_EQ(moved.size(), 2u);
    kt::Touch* touch = moved.back();
    EXPECT_EQ(touch->getID(), 1);
    EXPECT_EQ(touch->getStartLocation(), kt::Vec2(100, 200));
    EXPECT_EQ(touch->getPreviousLocation(), kt::Vec2(110, 190));
    EXPECT_EQ(touch->getLocation(), kt::Vec2(125, 230));
    // Delta is measured from the previous point, not from the start: 125 - 110 = 15 and 230 - 190
    // = 40, where the start would give 25 and 30.
    EXPECT_EQ(touch->getDelta(), kt::Vec2(15, 40));

    kt::Vec2 endedAt;
    auto* probe = kt::EventListenerTouchOneByOne::create();
    probe->onTouchBegan = [](kt::Touch*, kt::Event*) { return true; };
    probe->onTouchEnded = [&](kt::Touch* t, kt::Event*) { endedAt = t->getLocation(); };
    dispatcher->addEventListenerWithFixedPriority(probe, 2);
    dispatcher->handleTouchesBegin({{2, {50, 50}}});
    // There is no move before the lift, so the end point itself must update the touch before
    // onTouchEnded reads it.
    dispatcher->handleTouchesEnd({{2, {60, 70}}});
    EXPECT_EQ(endedAt, kt::Vec2(60, 70));
}

TEST_F(MultiTouchTest, OneListenerCanHoldTwoFingers) {
    dispatcher->addEventListenerWithFixedPriority(half("left", true), 1);
    dispatcher->handleTouchesBegin({{1, {100, 100}}});
    dispatcher->handleTouchesBegin({{2, {200, 100}}});
    dispatcher->handleTouchesMove({{1, {101, 100}}, {2, {201, 100}}});
    dispatcher->handleTouchesEnd({{2, {201, 100}}, {1, {101, 100}}});
    EXPECT_EQ(journal, (Journal{"left:began:1", "left:began:2", "left:moved:1", "left:moved:2",
                                "left:ended:2", "left:ended:1"}));
}

TEST_F(MultiTouchTest, SingleTouchModeIgnoresASecondFinger) {
    dispatcher->setMultipleTouchEnabled(false);
    dispatcher->addEventListenerWithFixedPriority(half("left", true), 1);
    // Of one batch just the first finger gets in. All four x values in this test are under 320, so
    // the listener would claim each finger, and the missing entries for 2 and 3 are the
    // dispatcher's doing.
    dispatcher->handleTouchesBegin({{1, {100, 100}}, {2, {110, 100}}});
    dispatcher->handleTouchesBegin({{3, {120, 100}}});
    dispatcher->handleTouchesMove({{2, {111, 100}}, {3, {121, 100}}, {1, {101, 100}}});
    dispatcher->handleTouchesEnd({{1, {101, 100}}});
    dispatcher->handleTouchesBegin({{4, {130, 100}}});  // the only finger now
    EXPECT_EQ(journal, (Journal{"left:began:1", "left:moved:1", "left:ended:1", "left:began:4"}));
}

TEST_F(MultiTouchTest, AnIdThatLandsAgainCancelsTheOldFinger) {
    dispatcher->addEventListenerWithFixedPriority(half("left", true), 1);
    dispatcher->handleTouchesBegin({{5, {100, 100}}});
    // Finger 5 has not lifted, so its listener first hears a cancel, which closes the old touch,
    // and then a new began; the count stays 1 as the id is replaced.
    dispatcher->handleTouchesBegin({{5, {150, 100}}});
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 1u);
    EXPECT_EQ(journal, (Journal{"left:began:5", "left:cancelled:5", "left:began:5"}));
}

TEST_F(MultiTouchTest, CancelAllLiftsEveryFinger) {
    dispatcher->addEventListenerWithFixedPriority(half("left", true), 1);
    dispatcher->handleTouchesBegin({{1, {100, 100}}, {2, {110, 100}}});
    // Touches are cancelled in the order they landed, 1 then 2, and their listener is told of each
    // one.
    dispatcher->cancelAllTouches();
    EXPECT_EQ(dispatcher->getActiveTouchCount(), 0u);
    EXPECT_EQ(journal,
              (Journal{"left:began:1", "left:began:2", "left:cancelled:1", "left:cancelled:2"}));
}

TEST_F(MultiTouchTest, NoMoreThanTenFingers) {
    std::vector<kt::TouchPoint> fingers;
    // Ids 0 to 11 offer twelve fingers, and the count stops at kMaxTouches. No listener is
    // registered, so the count covers fingers that nobody claimed.
    for (int id = 0; id < 12; ++id) fingers.push_back({id, {10.0f * id, 10}});
    dispatcher->handleTouchesBegin(fingers);
    EXPECT_EQ(dispatcher->getActiveTouchCount(),
              static_cast<std::size_t>(kt::EventDispatcher::kMaxTouches));
}

}  // namespace
