// Scroll views and list views under a stepped clock: dragging, the ends, flicks, scrolling
// to a percentage over time, and buttons inside a list.
#include "UiFixture.h"

#include "engine/ui/ListView.h"
#include "engine/ui/ScrollView.h"

using kt::ui::ListView;
using kt::ui::ScrollView;
using kt::ui::Widget;

namespace {

class ScrollViewTest : public UiFixture {
protected:
    // A 200 x 300 window at (100, 100) onto a container `inner` big.
    ScrollView* addView(ScrollView::Direction direction, kt::Size inner) {
        ScrollView* view = ScrollView::create({200, 300});
        view->setDirection(direction);
        view->setPosition(100, 100);
        view->setInnerContainerSize(inner);
        scene->addChild(view);
        return view;
    }

    // A finger dragged in small steps with a frame between each, as a real one would be.
    void drag(kt::Vec2 from, kt::Vec2 to, int moves) {
        press(from);
        for (int i = 1; i <= moves; ++i) {
            steps(1);
            move(from + (to - from) * (float(i) / float(moves)));
        }
    }
};

TEST_F(ScrollViewTest, AVerticalListStartsAtTheTopAndFollowsTheFinger) {
    ScrollView* view = addView(ScrollView::Direction::VERTICAL, {200, 1000});
    EXPECT_EQ(view->getContentOffset(), (kt::Vec2{0, -700}));  // the container's top at the view's
    EXPECT_EQ(view->getScrolledPercentVertical(), 0);
    press({200, 200});
    move({203, 205});  // within the slop: still a press
    EXPECT_FALSE(view->isTouchMoved());
    move({210, 305});  // up by 100: only the vertical part counts
    EXPECT_TRUE(view->isTouchMoved());
    EXPECT_TRUE(view->isDragging());
    EXPECT_EQ(view->getContentOffset(), (kt::Vec2{0, -600}));
    release({210, 305});
    EXPECT_FALSE(view->isDragging());
    steps(60);  // released without speed (no frame passed): it stays
    EXPECT_EQ(view->getContentOffset(), (kt::Vec2{0, -600}));
    EXPECT_NEAR(view->getScrolledPercentVertical(), 100.0f / 7, 1e-3);
}

TEST_F(ScrollViewTest, PastAnEndItBouncesBackOrStops) {
    ScrollView* view = addView(ScrollView::Direction::HORIZONTAL, {800, 300});
    drag({200, 200}, {300, 200}, 10);  // pulling right at the left end
    EXPECT_GT(view->getContentOffset().x, 0);
    EXPECT_LT(view->getContentOffset().x, 100);  // at half speed past the end
    release({300, 200});
    steps(30);
    EXPECT_EQ(view->getContentOffset(), (kt::Vec2{0, 0}));

    view->setBounceEnabled(false);
    drag({200, 200}, {300, 200}, 10);
    EXPECT_EQ(view->getContentOffset(), (kt::Vec2{0, 0}));
    release({300, 200});
}

TEST_F(ScrollViewTest, AFlickGlidesOnAfterTheFingerLiftsAndStopsAtTheEnd) {
    ScrollView* view = addView(ScrollView::Direction::HORIZONTAL, {2000, 300});
    drag({250, 200}, {150, 200}, 4);
    const float atRelease = view->getContentOffset().x;
    release({150, 200});
    EXPECT_TRUE(view->isAutoScrolling());
    steps(60);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_LT(view->getContentOffset().x, atRelease - 50);
    EXPECT_GE(view->getContentOffset().x, view->getMinContentOffset().x);

    drag({150, 200}, {300, 200}, 2);  // a fast flick back towards the start stops at the start
    release({300, 200});
    steps(60);
    EXPECT_EQ(view->getContentOffset().x, 0);
}

TEST_F(ScrollViewTest, ScrollingToAPercentageTakesItsTimeWithEasing) {
    ScrollView* view = addView(ScrollView::Direction::HORIZONTAL, {1200, 300});
    view->scrollToPercentHorizontal(50, 1.0f, true);
    steps(30);
    // Halfway through the time an eased-out scroll is well past half of its way.
    EXPECT_LT(view->getContentOffset().x, -250 - 100);
    steps(30);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_NEAR(view->getContentOffset().x, -500, 1e-3);
    EXPECT_NEAR(view->getScrolledPercentHorizontal(), 50, 1e-3);
    view->scrollToPercentHorizontal(100, 0.5f, false);
    steps(15);
    EXPECT_NEAR(view->getContentOffset().x, -750, 1);  // linear: half the way at half the time
    view->scrollToPercentHorizontal(250, 0, false);    // beyond the range: the end, at once
    EXPECT_EQ(view->getContentOffset().x, -1000);
    view->jumpToLeft();
    EXPECT_EQ(view->getContentOffset().x, 0);

    ScrollView* column = addView(ScrollView::Direction::VERTICAL, {200, 900});
    column->jumpToBottom();
    EXPECT_EQ(column->getContentOffset().y, 0);
    column->jumpToPercentVertical(50);
    EXPECT_EQ(column->getContentOffset().y, -300);
}

TEST_F(ScrollViewTest, AButtonInAListIsTappedOrScrolledOver) {
    ScrollView* view = addView(ScrollView::Direction::HORIZONTAL, {1000, 300});
    Widget* item = Widget::create();
    item->setContentSize({100, 100});
    item->setPosition(100, 150);  // in view space: 50..150 x 100..200 -> world 150..250 x 200..300
    item->setTouchEnabled(true);
    view->addChild(item);
    ASSERT_EQ(item->getParent(), view->getInnerContainer());
    watch(item, "item");

    tap({200, 250});
    EXPECT_EQ(view->getContentOffset().x, 0);
    drag({200, 250}, {120, 250}, 4);
    EXPECT_FALSE(item->isHighlighted());
    release({120, 250});
    EXPECT_LT(view->getContentOffset().x, -50);
    EXPECT_EQ(journal, (std::vector<std::string>{"item:began", "item:ended", "item:began",
                                                 "item:moved", "item:moved", "item:moved",
                                                 "item:moved", "item:canceled"}));
    // Scrolled out of the window, the item cannot be touched there.
    view->jumpToRight();
    journal.clear();
    tap({item->convertToWorldSpace({50, 50})});
    EXPECT_TRUE(journal.empty());
}

TEST_F(ScrollViewTest, AListLaysItsItemsOutInAStrip) {
    ListView* list = ListView::create();
    list->setContentSize({200, 300});
    list->setDirection(ScrollView::Direction::VERTICAL);
    list->setItemsMargin(10);
    scene->addChild(list);
    for (int i = 0; i < 4; ++i) {
        kt::Node* item = kt::Node::create();
        item->setContentSize({100, 100});
        item->setAnchorPoint({0.5f, 0.5f});
        item->setName("item" + std::to_string(i));
        list->pushBackCustomItem(item);
    }
    EXPECT_EQ(list->getInnerContainerSize().height, 430);
    EXPECT_EQ(list->getItem(0)->getPosition(), (kt::Vec2{100, 380}));
    EXPECT_EQ(list->getItem(3)->getPosition(), (kt::Vec2{100, 50}));
    EXPECT_EQ(list->getContentOffset().y, -130);  // showing the first item at the top
    list->removeItem(0);
    EXPECT_EQ(list->getItemCount(), 3u);
    EXPECT_EQ(list->getItem(0)->getName(), "item1");
    EXPECT_EQ(list->getInnerContainerSize().height, 320);
    kt::Node* first = kt::Node::create();
    first->setContentSize({50, 20});
    list->insertCustomItem(first, 0);
    EXPECT_EQ(list->getIndex(first), 0);
    EXPECT_EQ(list->getIndex(list->getItem(1)), 1);
    EXPECT_EQ(list->getItem(1)->getName(), "item1");
    EXPECT_EQ(first->getPosition(), (kt::Vec2{75, 330}));  // anchor (0, 0): its corner
}

}  // namespace
