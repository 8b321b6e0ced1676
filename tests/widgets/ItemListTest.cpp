/*
 * Builds icon strips from flat pictures and checks where the icons lie, who gets a finger and what
 * is drawn. A test makes its strip with makeList, sends touches through the harness in world
 * points, then reads the list's state or what the click handler stored in the fixture. Positions
 * are exact because the picture sizes, the spacing and the view's corner are fixed here. A scroll
 * shifts the icons under those fixed touch points, so tests that touch again after a swipe first
 * let time pass.
 */
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyBaseAdapter.h"
#include "framework/widgets/MyScollView.h"
#include "tests/widgets/WidgetFixture.h"

namespace {

using Zub::EventSprite;
using Zub::MyBaseAdapter;
using Zub::MyScollView;

// A strip 300 x 100 at (100, 400) with six 80 x 80 icons, space 10: icon i is centred at
// world (140 + 100 i, 450) until the strip scrolls.
class ItemListTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // The strings are texture cache keys that picture hands back, so the adapter loads these
        // icons without any file on disk.
        for (int i = 0; i < 6; ++i)
            paths.push_back(picture("test/icon" + std::to_string(i), 80, 80));
    }

    MyScollView* makeList(kt::ui::ScrollView::Direction direction, kt::Size view, kt::Vec2 at,
                          std::vector<std::string> icons) {
        MyScollView* list = MyScollView::create(view.width, view.height);
        list->setDirection(direction);
        list->setSpace(10);
        list->setPosition(at);
        MyBaseAdapter* adapter = MyBaseAdapter::create(std::move(icons));
        // The handler writes into the fixture through `this`. Tests that bring in another adapter
        // must install their own handler to see clicks.
        adapter->setItemClick([this](EventSprite* icon, std::size_t index, MyScollView* from) {
            clicks.push_back(int(index));
            clickedIcon = icon;
            clickedList = from;
        });
        list->setAdapter(adapter);
        scene->addChild(list);
        return list;
    }
    MyScollView* horizontal() {
        return makeList(kt::ui::ScrollView::Direction::HORIZONTAL, {300, 100}, {100, 400}, paths);
    }
    // Converts the middle of the node's own box, so the result includes the strip's scroll offset
    // and does not depend on the node's anchor point.
    static kt::Vec2 worldCentre(const kt::Node* node) {
        const kt::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

    std::vector<std::string> paths;
    // Grows with each click and is emptied only by an explicit clear, so a later expectation in
    // the same test must list the earlier clicks too.
    std::vector<int> clicks;
    EventSprite* clickedIcon = nullptr;
    MyScollView* clickedList = nullptr;
};

TEST_F(ItemListTest, HorizontalIconsAreTwiceTheSpaceApartInAdapterOrder) {
    MyScollView* list = horizontal();
    ASSERT_EQ(list->getItems().size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const kt::Vec2 centre = worldCentre(list->getItems()[i].get());
        EXPECT_FLOAT_EQ(centre.x, 140 + 100.0f * i);
        EXPECT_FLOAT_EQ(centre.y, 450);
    }
    // The gap between two neighbours' edges is twice the space.
    const kt::Rect first = list->getItems()[0]->getBoundingBox();
    const kt::Rect second = list->getItems()[1]->getBoundingBox();
    EXPECT_FLOAT_EQ(second.getMinX() - first.getMaxX(), 20);
    // Six icons of 80 and five gaps of 20 make 580. The other 10 lies after the last icon, because
    // the first one starts at the strip's left edge.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().width, 590);
    EXPECT_EQ(list->getContentOffset(), (kt::Vec2{0, 0}));
    EXPECT_EQ(list->getAdapter()->getMyScollView(), list);
}

TEST_F(ItemListTest, AVerticalListShowsItsFirstIconOnTop) {
    std::vector<std::string> three = {picture("test/tall0", 80, 60), picture("test/tall1", 80, 60),
                                      picture("test/tall2", 80, 60)};
    MyScollView* list =
        makeList(kt::ui::ScrollView::Direction::VERTICAL, {100, 300}, {100, 100}, three);
    ASSERT_EQ(list->getItems().size(), 3u);
    const float top0 = list->getItems()[0]->getBoundingBox().getMaxY();
    const float y0 = worldCentre(list->getItems()[0].get()).y;
    const float y1 = worldCentre(list->getItems()[1].get()).y;
    const float y2 = worldCentre(list->getItems()[2].get()).y;
    EXPECT_GT(y0, y1);
    EXPECT_GT(y1, y2);
    EXPECT_FLOAT_EQ(y0 - y1, 70);  // a vertical gap is the space once
    // The content (200 high) is pushed up so its top meets the view's top.
    EXPECT_FLOAT_EQ(list->getInnerContainerSize().height, 200);
    EXPECT_FLOAT_EQ(list->getContentOffset().y, 100);
    EXPECT_FLOAT_EQ(list->getInnerContainer()->convertToWorldSpace({0, top0}).y, 400);
    EXPECT_FLOAT_EQ(worldCentre(list->getItems()[0].get()).x, 150);
}

TEST_F(ItemListTest, ATapSelectsTheIconUnderTheFinger) {
    MyScollView* list = horizontal();
    harness().tap({240, 450});
    ASSERT_EQ(clicks, (std::vector<int>{1}));
    EXPECT_EQ(clickedIcon, list->getItems()[1].get());
    EXPECT_EQ(clickedList, list);
    EXPECT_EQ(list->getTouchedItem(), nullptr);
    // A wobble of the finger below the travel threshold is still a tap.
    harness().drag({340, 450}, {347, 452}, 0.2);
    EXPECT_EQ(clicks, (std::vector<int>{1, 2}));
}

TEST_F(ItemListTest, ASwipeAlongTheListScrollsAndSelectsNothing) {
    MyScollView* list = horizontal();
    harness().drag({340, 450}, {240, 450}, 0.3);
    EXPECT_TRUE(clicks.empty());
    EXPECT_LT(list->getContentOffset().x, -50);
    // A short swipe past ten points is a scroll too, even when it ends on the same icon.
    clicks.clear();
    // Gives the strip time to come to rest, so that the next stroke is judged by itself.
    harness().step(1.0);
    harness().drag({240, 450}, {252, 450}, 0.2);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ItemListTest, TheAngleOfTheFirstEightPointsDecidesWhoKeepsTheFinger) {
    MyScollView* list = horizontal();
    struct Case {
        float degrees;
        bool iconKept;
    };
    // What counts is the angle to the strip's axis, in either direction: below 30 degrees the list
    // takes the finger, above it the icon keeps it. So 149 is 31 degrees off the axis and stays
    // with the icon, while 151 and -160 are 29 and 20 off and go to the list.
    const Case cases[] = {{0, false},  {20, false},  {29, false},  {31, true},  {90, true},
                          {149, true}, {151, false}, {180, false}, {-90, true}, {-160, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees");
        const kt::Vec2 start{240, 450};
        const float radians = c.degrees * 3.14159265f / 180;
        harness().touchDown(0, start);
        ASSERT_EQ(list->getTouchedItem(), list->getItems()[1].get());
        EXPECT_TRUE(list->getTouchedItem()->isLockMove()) << "the list holds the icon at first";
        // 9.5 points is past the eight that decide the direction but below the ten that make a
        // scroll, so the angle alone settles the case.
        harness().touchMove(0, start + kt::Vec2{std::cos(radians), std::sin(radians)} * 9.5f);
        EXPECT_EQ(list->getTouchedItem() != nullptr, c.iconKept);
        if (c.iconKept) {
            EXPECT_FALSE(list->getTouchedItem()->isLockMove());
        }
        harness().touchUp(0, start);
        harness().step(0.5);
    }
}

TEST_F(ItemListTest, IconsScrolledOutOfTheViewTakeNoTaps) {
    horizontal();
    // Icon 4 covers x from 500 to 580, while the view ends at 400.
    harness().tap({540, 450});  // icon 4 lies right of the view
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ItemListTest, ChangeAdapterEmptiesTheStripAndStartsOver) {
    MyScollView* list = horizontal();
    harness().drag({340, 450}, {200, 450}, 0.3);
    harness().step(1.0);
    ASSERT_LT(list->getContentOffset().x, 0);
    // With the strip scrolled and the overlay filled, the checks below can tell a real reset from
    // a list that was untouched.
    list->getOverlay()->addChild(kt::Sprite::create(paths[0]));

    list->changeAdapter(MyBaseAdapter::create({paths[0], paths[1]}));
    EXPECT_EQ(list->getContentOffset(), (kt::Vec2{0, 0}));
    EXPECT_EQ(list->getInnerContainer()->getChildrenCount(), 2u);
    EXPECT_EQ(list->getItems().size(), 2u);
    EXPECT_TRUE(list->getOverlay()->getChildren().empty());
    EXPECT_FALSE(list->getAdapter()->getItemClick()) << "a new adapter, a new click handler";

    list->getAdapter()->setItemClick(
        [this](EventSprite*, std::size_t index, MyScollView*) { clicks.push_back(int(index)); });
    // This point hits icon 0 only if the offset is back at zero.
    harness().tap({140, 450});
    EXPECT_EQ(clicks, (std::vector<int>{0}));
    // Updating a strip that already has its icons must not append a second set.
    list->updateButton();
    EXPECT_EQ(list->getItems().size(), 2u);
}

TEST_F(ItemListTest, TheOverlayIsDrawnOverTheStripAndOutsideItsClip) {
    MyScollView* list = horizontal();
    // Anything but the container and the overlay goes into the container.
    kt::Node* extra = kt::Node::create();
    list->addChild(extra, 3, "extra");
    EXPECT_EQ(extra->getParent(), list->getInnerContainer());
    EXPECT_EQ(list->getOverlay()->getParent(), list);
    EXPECT_EQ(list->getOverlay()->getLocalZOrder(), 20);

    // A blue sprite in the overlay reaching 60 points above the view, and the same in the
    // container: only the overlay's part outside the view shows.
    const std::string blue = picture("test/blue", 40, 100, {40, 90, 230, 255});
    kt::Sprite* lifted = kt::Sprite::create(blue);
    lifted->setPosition(30, 110);  // 60..160 in list space, the view is 0..100
    list->getOverlay()->addChild(lifted);
    kt::Sprite* clipped = kt::Sprite::create(blue);
    clipped->setPosition(130, 110);
    // This goes through the same redirect into the container, so the view's clip applies to it.
    list->addChild(clipped, 50);
    harness().stepFrame();
    const std::string shot = ::testing::TempDir() + "overlay_shot.png";
    ASSERT_TRUE(harness().screenshot(shot));
    const kt::Image frame = kt::loadImageFile(shot);
    ASSERT_EQ(frame.height(), 960);
    // Turns world points, y up, into image rows counted from the top. The height check above
    // ensures one pixel per point.
    const auto at = [&](float x, float y) { return frame.getPixel(int(x), 960 - int(y)); };
    // World y 540 is 140 in list space, above the view's 100 but within both sprites. Comparing
    // blue is enough, since the icons have 120 there and the sprites 230.
    EXPECT_EQ(at(130, 540).b, 230) << "overlay above the view";
    EXPECT_NE(at(230, 540).b, 230) << "container child clipped";
    EXPECT_EQ(at(130, 470).b, 230) << "overlay over the icons inside the view";
}

TEST_F(ItemListTest, AnAdapterMakesOneIconPerPathAndRefusesOthers) {
    MyBaseAdapter* adapter = MyBaseAdapter::create({paths[0], paths[1]});
    EXPECT_EQ(adapter->getCount(), 2u);
    EXPECT_EQ(adapter->getFilePath(), (std::vector<std::string>{paths[0], paths[1]}));
    EventSprite* icon = adapter->getItem(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getContentSize(), (kt::Size{80, 80}));
    // Two paths allow indices 0 and 1, so 2 is the first past the end and must throw.
    EXPECT_THROW(adapter->getItem(2), std::out_of_range);
}

}  // namespace
