// The kitchen friend: where it stands, how it moves, and that it never takes a touch.
#include <cmath>

#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "framework/KitchenFriend.h"
#include "framework/MyDialog.h"
#include "framework/NodeHelper.h"
#include "framework/StudioLayer.h"
#include "game/ChooseLayer.h"
#include "game/HomeLayer.h"
#include "game/particleLayer.h"
#include "tests/support/ScreenTest.h"

namespace {

class HomeFriendTest : public ScreenTest<HomeLayer> {
protected:
    HomeFriendTest() : ScreenTest(1, false) {}
};

class ChooseFriendTest : public ScreenTest<ChooseLayer> {
protected:
    ChooseFriendTest() : ScreenTest(1, false) {}
};

// The friend's box on screen, in design points.
kt::Rect boxOf(kt::Node* node) {
    const kt::Size size = node->getContentSize();
    const kt::Vec2 a = node->convertToWorldSpace({0, 0});
    const kt::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

// No button of the screen lies under the friend.
void expectClearOfButtons(kt::Node* screen, KitchenFriend* buddy) {
    const kt::Rect box = boxOf(buddy);
    NodeHelper::visitAllNode(screen, [&](kt::Node* node) {
        auto* widget = dynamic_cast<kt::ui::Widget*>(node);
        // The more-games button is never shown; a dialog's mask is the whole screen.
        if (!widget || !widget->isTouchEnabled() || node->getName() == "btn_more" ||
            node->getName() == "pop_mask")
            return;
        EXPECT_FALSE(box.intersectsRect(boxOf(node))) << node->getName() << " is under the friend";
    });
}

TEST_F(HomeFriendTest, StandsClearOfTheButtonsBlinksAndBreathes) {
    harness().step(3);
    KitchenFriend* buddy = KitchenFriend::findIn(screen);
    ASSERT_NE(buddy, nullptr);
    EXPECT_TRUE(buddy->isVisible());
    expectClearOfButtons(screen, buddy);
    // Over a few seconds it both blinks and opens its eyes again, and its body breathes, in
    // steps small enough to look smooth and few enough that most frames draw nothing new.
    bool blinked = false, looked = false;
    float lowest = 2, highest = 0;
    auto* body = static_cast<kt::Node*>(buddy->getChildren().front());
    int changes = 0;
    float lastX = body->getScaleX(), lastY = body->getScaleY();
    for (int frame = 0; frame < 60 * 8; ++frame) {
        harness().stepFrame();
        blinked |= buddy->getPicture() == KitchenFriend::kBlinkPicture;
        looked |= blinked && buddy->getPicture() == KitchenFriend::kIdlePicture;
        lowest = std::min(lowest, body->getScaleY());
        highest = std::max(highest, body->getScaleY());
        if (body->getScaleX() != lastX || body->getScaleY() != lastY) {
            ++changes;
            EXPECT_LE(std::abs(body->getScaleY() - lastY), 0.0026f) << "frame " << frame;
        }
        lastX = body->getScaleX();
        lastY = body->getScaleY();
    }
    EXPECT_TRUE(blinked && looked);
    EXPECT_LT(lowest, 0.98f);
    EXPECT_FLOAT_EQ(highest, 1.0f);
    EXPECT_GT(changes, 20);
    EXPECT_LT(changes, 60 * 8 / 2);
}

TEST_F(HomeFriendTest, ATapOnTheFriendReachesWhatLiesUnderIt) {
    harness().step(3);
    KitchenFriend* buddy = KitchenFriend::findIn(screen);
    ASSERT_NE(buddy, nullptr);
    // A button put right under the friend's middle.
    const kt::Rect box = boxOf(buddy);
    const kt::Vec2 middle{box.getMidX(), box.getMidY()};
    auto* under = kt::ui::Button::create("ui/buttons/btn_yes.png");
    ASSERT_NE(under, nullptr);
    under->setName("under");
    under->setPosition(screen->getStudioLayer()->convertToNodeSpace(middle));
    screen->getStudioLayer()->addChild(under, -1);
    int released = 0;
    under->addTouchEventListener([&released](kt::Ref*, kt::ui::TouchEventType type) {
        if (type == kt::ui::TouchEventType::ENDED) ++released;
    });
    harness().tap(middle);
    EXPECT_EQ(released, 1);
}

TEST_F(ChooseFriendTest, OneFriendCheersWhenTheCelebrationPlays) {
    harness().step(3);
    KitchenFriend* buddy = KitchenFriend::findIn(screen);
    ASSERT_NE(buddy, nullptr);
    expectClearOfButtons(screen, buddy);
    const float feet = buddy->getPositionY();
    screen->addChild(particleLayer::create(), 10);
    harness().step(0.25);
    EXPECT_GT(buddy->getPositionY(), feet + 10);  // in the air
    int friends = 0;
    NodeHelper::visitAllNode(screen, [&friends](kt::Node* node) {
        friends += dynamic_cast<KitchenFriend*>(node) ? 1 : 0;
    });
    EXPECT_EQ(friends, 1);
    harness().step(1);
    EXPECT_FLOAT_EQ(buddy->getPositionY(), feet);
}

// The overlay on a screen with no friend of its own brings one, who hops.
class OverlayFriendTest : public ScreenTest<particleLayer> {
protected:
    OverlayFriendTest() : ScreenTest(1, false) {}
};

TEST_F(OverlayFriendTest, TheCelebrationBringsAFriendWhoBounces) {
    KitchenFriend* buddy = KitchenFriend::findIn(screen);
    ASSERT_NE(buddy, nullptr);
    const float feet = 0;
    harness().step(0.2);
    EXPECT_GT(buddy->getPositionY(), feet + 10);
    harness().step(1);
    EXPECT_FLOAT_EQ(buddy->getPositionY(), feet);
    EXPECT_FALSE(buddy->isDancing());
}

TEST_F(OverlayFriendTest, ASavedPhotoMakesTheFriendDanceOnTheCard) {
    MyDialog* card = MyDialog::create("Saved!", MyDialog::oneBtnPath, MyDialog::kPicturePhotoTick);
    ASSERT_NE(card, nullptr);
    KitchenFriend* buddy = KitchenFriend::danceOn(card);
    ASSERT_NE(buddy, nullptr);
    kt::Director::getInstance()->getRunningScene()->addChild(card);
    harness().step(0.5);
    EXPECT_TRUE(buddy->isDancing());
    EXPECT_EQ(buddy->getPicture(), KitchenFriend::kHappyPicture);
    // It stays clear of the OK button, and a tap on the friend closes nothing.
    expectClearOfButtons(card, buddy);
    harness().step(3);
    EXPECT_FALSE(buddy->isDancing());
    EXPECT_EQ(buddy->getPicture(), KitchenFriend::kIdlePicture);
}

}  // namespace
