/*
 * Drives a CheckBoxListView by finger and by code, and checks which box is selected, which
 * callbacks fire and how far the bar scrolls. SetUp fills a horizontal scroll view with check
 * boxes and then hands it to the bar, whose onSelect writes each report to a list of calls. Taps
 * go through the harness in world coordinates. Movement needs stepped time, so a check on it
 * follows a harness step long enough for the part it looks at.
 */
#include <string>
#include <vector>

#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "framework/widgets/CheckBoxListView.h"
#include "tests/widgets/WidgetFixture.h"

namespace {

using kt::ui::CheckBox;

// Seven 80 x 80 check boxes 100 points apart in a bar 300 wide at (100, 700); the first
// three are in view, centred at world (150, 740), (250, 740), (350, 740).
class CategoryBarTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        const std::string off = picture("test/box", 80, 80);
        const std::string on = picture("test/box_on", 80, 80, {255, 216, 74, 255});
        panel = kt::ui::ScrollView::create({300, 80});
        panel->setDirection(kt::ui::ScrollView::Direction::HORIZONTAL);
        panel->setPosition(100, 700);
        panel->setInnerContainerSize({700, 80});
        for (int i = 0; i < 7; ++i) {
            CheckBox* box = CheckBox::create(off, on);
            box->setName("category" + std::to_string(i));
            // Centres run from 50 to 650, which leaves 50 points free at both ends of the 700 wide
            // container.
            box->setPosition(50 + 100.0f * i, 40);
            panel->addChild(box);
            boxes.push_back(box);
        }
        scene->addChild(panel);
        bar.onSelect = [this](CheckBox* box, int index) {
            calls.push_back("select " + box->getName() + " " + std::to_string(index));
        };
        // Comes after the boxes are in the panel, since the bar takes its boxes from there.
        bar.setContainer(panel);
    }
    // Reaches a box only while the bar is unscrolled and the box is in view, so i is 0 to 2: the
    // panel's 100 plus the box's 50 + 100 * i.
    void tapBox(int i) {
        harness().tap({150 + 100.0f * i, 740});
        // Lets the squash of the tapped box play out before the next touch or check.
        harness().step(0.6);
    }
    std::vector<bool> states() const {
        std::vector<bool> selected;
        for (CheckBox* box : boxes) selected.push_back(box->isSelected());
        return selected;
    }

    kt::ui::ScrollView* panel = nullptr;
    // Borrowed pointers: the panel holds the boxes as its children.
    std::vector<CheckBox*> boxes;
    CheckBoxListView bar;
    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

TEST_F(CategoryBarTest, OneBoxIsSelectedAtATime) {
    // The space is the distance between neighbouring centres, not the 20 point gap between the
    // boxes' edges.
    EXPECT_EQ(bar.getItemSpace(), 100);
    EXPECT_EQ(bar.getListView(), panel);
    EXPECT_EQ(bar.getBoxes().size(), 7u);
    // Turns on the gray tint for the selected box; the box that loses the selection must return to
    // white.
    bar.setUserGary(true);
    tapBox(0);
    tapBox(2);
    EXPECT_EQ(calls, (Calls{"select category0 0", "select category2 2"}));
    EXPECT_FALSE(boxes[0]->isSelected());
    EXPECT_TRUE(boxes[2]->isSelected());
    EXPECT_EQ(bar.getSelectedBox(), boxes[2]);
    EXPECT_EQ(boxes[2]->getColor(), (kt::Color3B{166, 166, 166})) << "the selected box is gray";
    EXPECT_EQ(boxes[0]->getColor(), (kt::Color3B{255, 255, 255}));
}

TEST_F(CategoryBarTest, ATappedBoxSquashesAndSettles) {
    harness().tap({150, 740});
    // Early enough to catch the box while it is still squashed.
    harness().step(0.12);
    EXPECT_LT(boxes[0]->getScaleY(), 0.85f);
    harness().step(0.6);
    EXPECT_FLOAT_EQ(boxes[0]->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(boxes[0]->getScaleY(), 1.0f);
}

TEST_F(CategoryBarTest, TheSelectedBoxTappedAgain) {
    // Without an unselect handler it stays selected.
    tapBox(1);
    // The repeated tap is not reported as a new selection either, so the list below still has one
    // call.
    tapBox(1);
    EXPECT_TRUE(boxes[1]->isSelected());
    EXPECT_EQ(bar.getSelectedBox(), boxes[1]);
    EXPECT_EQ(calls, (Calls{"select category1 1"}));

    // With one it is deselected and the handler hears of it.
    bar.onUnSelect = [this](CheckBox* box, int index) {
        calls.push_back("unselect " + box->getName() + " " + std::to_string(index));
    };
    tapBox(1);
    EXPECT_FALSE(boxes[1]->isSelected());
    EXPECT_EQ(bar.getSelectedBox(), nullptr);
    EXPECT_EQ(calls, (Calls{"select category1 1", "unselect category1 1"}));
    tapBox(1);
    EXPECT_TRUE(boxes[1]->isSelected()) << "and can be chosen again";
}

TEST_F(CategoryBarTest, ADisabledBarLeavesEveryBoxAsItWas) {
    tapBox(2);
    const std::vector<bool> before = states();
    calls.clear();
    // Disabling keeps the current selection; it only stops the bar from reacting to taps and
    // steps.
    bar.setEnable(false);
    for (int i = 0; i < 3; ++i) tapBox(i);
    EXPECT_EQ(states(), before);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(bar.getSelectedBox(), boxes[2]);
    // Stepping is off too.
    bar.nextScoll();
    harness().step(0.5);
    EXPECT_FLOAT_EQ(panel->getScrolledPercentHorizontal(), 0);
}

TEST_F(CategoryBarTest, CodeChoosesAndClearsWithoutCallbacks) {
    // Index 3 is out of view, which does not matter here: code chooses by index, without a finger
    // or a scroll.
    bar.chooseIndex(3);
    EXPECT_TRUE(boxes[3]->isSelected());
    EXPECT_EQ(bar.getSelectedBox(), boxes[3]);
    bar.chooseIndex(5);
    EXPECT_FALSE(boxes[3]->isSelected());
    EXPECT_TRUE(boxes[5]->isSelected());
    // Valid indices are 0 to 6. One beyond them leaves the earlier choice alone instead of
    // clearing it.
    bar.chooseIndex(7);  // past the end: nothing
    EXPECT_EQ(bar.getSelectedBox(), boxes[5]);
    bar.resetState();
    EXPECT_FALSE(boxes[5]->isSelected());
    EXPECT_EQ(bar.getSelectedBox(), nullptr);
    EXPECT_TRUE(calls.empty());
}

TEST_F(CategoryBarTest, TheBarStepsOneBoxAtATimeAndStopsAtItsEnds) {
    // 400 points to scroll, 100 per box: each step is 25 percent.
    bar.preScolll();
    harness().step(0.3);
    EXPECT_FLOAT_EQ(panel->getScrolledPercentHorizontal(), 0) << "the start stays at 0";
    bar.nextScoll();
    // Outlasts the scroll of one step, so the next step starts from a settled position.
    harness().step(0.3);
    EXPECT_NEAR(panel->getScrolledPercentHorizontal(), 25, 0.01);
    bar.nextScoll();
    harness().step(0.3);
    EXPECT_NEAR(panel->getScrolledPercentHorizontal(), 50, 0.01);
    bar.preScolll();
    harness().step(0.3);
    EXPECT_NEAR(panel->getScrolledPercentHorizontal(), 25, 0.01);

    // Goes straight to the end, so no scroll is under way when the next step is asked for.
    panel->jumpToPercentHorizontal(100);
    bar.nextScoll();
    harness().step(0.3);
    EXPECT_FLOAT_EQ(panel->getScrolledPercentHorizontal(), 100) << "the end stays at 100";
    bar.preScolll();
    harness().step(0.3);
    EXPECT_NEAR(panel->getScrolledPercentHorizontal(), 75, 0.01);
}

TEST_F(CategoryBarTest, ABarThatFitsItsPanelDoesNotStep) {
    // The container is now as wide as the view, so there are 0 points to scroll and no range to
    // take a percentage of. The test therefore reads the container's position.
    panel->setInnerContainerSize({300, 80});
    bar.nextScoll();
    harness().step(0.3);
    EXPECT_EQ(panel->getInnerContainer()->getPositionX(), 0);
}

}  // namespace
