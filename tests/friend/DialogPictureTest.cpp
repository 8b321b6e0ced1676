// Every question card carries the picture of what it asks.
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/MyDialog.h"
#include "game/particleLayer.h"
#include "game/popcorn/PopcornDecorationLayer.h"
#include "tests/support/ScreenTest.h"

namespace {

// The picture a card shows, or "" when it shows none.
std::string pictureOf(MyDialog* card) {
    // Gives null both when the card has no such node and when the node is not an image view.
    auto* image = dynamic_cast<kt::ui::ImageView*>(card->getNodeByName(MyDialog::pictureName));
    if (!image || !image->isVisible()) return "";
    // Gives the key the card was set up with, which the tests compare with the kPicture constants,
    // not the path of the image file.
    return card->getPicture();
}

// Looks only at the direct children of the running scene and returns the first dialog found, or
// null when there is no scene or no card. Tests call it again after each question, because a
// closed card has left the scene.
MyDialog* openCard() {
    kt::Scene* scene = kt::Director::getInstance()->getRunningScene();
    for (kt::Node* child : scene ? scene->getChildren() : std::vector<kt::Node*>{})
        if (auto* card = dynamic_cast<MyDialog*>(child)) return card;
    return nullptr;
}

class GamePicturesTest : public GameTest {};

TEST_F(GamePicturesTest, TheExitAndStartOverQuestionsShowADoorAndAHouse) {
    // Screens report themselves in the trace, so this waits for the home screen to appear instead
    // of relying on a fixed delay.
    ASSERT_TRUE(harness().waitFor(
        [&] { return !harness().getTraceFacts("screen HomeLayer").empty(); }, 10));
    harness().step(1.5);
    harness().pressBack();
    // Lets the opening animation finish; a tap on btn_no during it would be ignored.
    harness().step(0.6);
    MyDialog* exitCard = openCard();
    ASSERT_NE(exitCard, nullptr);
    EXPECT_EQ(pictureOf(exitCard), MyDialog::kPictureDoor);
    // The exit question has to close before btn_play is tapped, and the wait after this tap covers
    // the closing animation.
    harness().tapNode("btn_no");
    harness().step(0.6);
    harness().tapNode("btn_play");
    ASSERT_TRUE(harness().waitFor(
        [&] { return !harness().getTraceFacts("screen ChooseLayer").empty(); }, 5));
    harness().step(1);
    harness().pressBack();
    harness().step(0.6);
    MyDialog* startOver = openCard();
    ASSERT_NE(startOver, nullptr);
    EXPECT_EQ(pictureOf(startOver), MyDialog::kPictureHouse);
}

class ResetPictureTest : public ScreenTest<PopcornDecorationLayer> {
protected:
    ResetPictureTest() : ScreenTest(1, false) {}
};

TEST_F(ResetPictureTest, TheResetQuestionShowsARoundArrow) {
    harness().step(4);
    // Stops the test here when the tap fails, before it looks for a card that cannot be there.
    ASSERT_TRUE(harness().tapNode("btn_reset"));
    harness().step(0.6);
    MyDialog* card = openCard();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(pictureOf(card), MyDialog::kPictureArrow);
}

class CardTest : public ScreenTest<particleLayer> {
protected:
    CardTest() : ScreenTest(1, false) {}
};

TEST_F(CardTest, APictureMovesTheTextBesideItAndNoPictureCentresItAgain) {
    // The card is not added to a scene and no frame is stepped: create() and setPicture() have to
    // arrange picture and text by themselves.
    MyDialog* card = MyDialog::create("Shall we?", MyDialog::twoBtnPath, MyDialog::kPictureArrow);
    ASSERT_NE(card, nullptr);
    auto* image = dynamic_cast<kt::ui::ImageView*>(card->getNodeByName(MyDialog::pictureName));
    auto* label = dynamic_cast<kt::ui::Text*>(card->getNodeByName(MyDialog::lableName));
    ASSERT_TRUE(image && label);
    EXPECT_TRUE(image->isVisible());
    EXPECT_FALSE(image->getPicture().empty());
    // The card is given a key; picturePath() turns it into the path under which the image is
    // loaded.
    EXPECT_EQ(image->getPicture().getName(), MyDialog::picturePath(MyDialog::kPictureArrow));
    // The text stands right of the picture, not over it.
    const float pictureRight = image->getPositionX() + image->getContentSize().width / 2;
    // Compares the left edge of the text area, its centre minus half its width, with the right
    // edge of the picture, and allows one unit of overlap.
    EXPECT_GT(label->getPositionX() - label->getTextAreaSize().width / 2, pictureRight - 1);
    // An empty picture hides the image and gives the text its full width back: centred at 280 and
    // 380 wide, it spans 90 to 470.
    card->setPicture({});
    EXPECT_FALSE(image->isVisible());
    EXPECT_FLOAT_EQ(label->getPositionX(), 280);
    EXPECT_FLOAT_EQ(label->getTextAreaSize().width, 380);
}

}  // namespace
