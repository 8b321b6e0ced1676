// Touches on widgets through the real dispatcher: where a widget is hit, what it reports,
// when it stays out of the way, and swallowing.
#include "UiFixture.h"

#include "engine/input/EventListenerTouchOneByOne.h"

using kt::ui::TouchEventType;
using kt::ui::Widget;

namespace {

class WidgetTouchTest : public UiFixture {
protected:
    // Position and size are in the parent's coordinates, with the anchor at the widget's centre.
    // Events go to the journal under the same name the node carries.
    Widget* addWidget(kt::Node* parent, const std::string& name, kt::Vec2 position,
                      kt::Size size = {100, 50}) {
        Widget* widget = Widget::create();
        widget->setName(name);
        widget->setContentSize(size);
        widget->setPosition(position);
        widget->setTouchEnabled(true);
        parent->addChild(widget);
        watch(widget, name);
        return widget;
    }

    // A listener behind every widget that notes whether a finger got through.
    void addBackstop() {
        auto* listener = kt::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](kt::Touch*, kt::Event*) {
            journal.push_back("behind:began");
            return true;
        };
        // Priority 100 puts this after the widgets in the scene, so it hears only what they let
        // through. It reports the begin alone, so one tap that gets past adds exactly one entry.
        dispatcher->addEventListenerWithFixedPriority(listener, 100);
    }
};

TEST_F(WidgetTouchTest, ReleaseInsideEndsAndReleaseOutsideCancels) {
    Widget* button = addWidget(scene, "w", {200, 200});  // anchor centre: 150..250 x 175..225
    tap({240, 220});
    press({160, 180});
    EXPECT_TRUE(button->isHighlighted());
    // The widget keeps the finger it claimed even while the finger is outside. Each move is
    // reported, and the highlight follows whether the finger is over the widget at that moment.
    move({400, 400});
    EXPECT_FALSE(button->isHighlighted());
    move({200, 200});
    EXPECT_TRUE(button->isHighlighted());
    move({400, 400});
    // The last position decides how the touch ends: (400, 400) is outside 150..250 x 175..225, so
    // this is a cancel, although the finger had come back in between.
    release({400, 400});
    EXPECT_EQ(journal, (std::vector<std::string>{"w:began", "w:ended", "w:began", "w:moved",
                                                 "w:moved", "w:moved", "w:canceled"}));
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(WidgetTouchTest, TheContentRectangleIsHitUnderEveryTransform) {
    kt::Node* parent = kt::Node::create();
    parent->setPosition(300, 300);
    parent->setScale(2);
    parent->setRotation(90);  // clockwise: the widget's +x points down the screen
    scene->addChild(parent);
    // 80 x 40 points once scaled; turned, it stands 40 wide and 80 tall around (300, 300).
    addWidget(parent, "turned", {0, 0}, {40, 20});
    // The turned box covers 280..320 x 260..340. Here x 335 is outside it, while the unturned box,
    // 260..340 x 280..320, would contain (335, 315).
    tap({300 + 35, 300 + 15});  // would be inside if it were not turned
    // At (315, 335) both coordinates fit the turned box, but y 335 is past the unturned one's 320.
    tap({300 + 15, 300 + 35});  // inside only because it is turned
    tap({300, 300 - 45});       // beyond its lower end
    EXPECT_EQ(journal, (std::vector<std::string>{"turned:began", "turned:ended"}));
}

TEST_F(WidgetTouchTest, AWidgetThatIsOffDisabledHiddenOrClippedLetsTheTouchThrough) {
    // Added once for all cases: a fixed-priority listener belongs to no node, so clearing the
    // scene in the loop leaves it in place.
    addBackstop();
    struct Case {
        const char* title;
        // A plain function pointer is enough because the lambdas below capture nothing.
        void (*change)(Widget* widget, kt::Node* holder);
    };
    const Case cases[] = {
        {"touch off", [](Widget* w, kt::Node*) { w->setTouchEnabled(false); }},
        {"disabled", [](Widget* w, kt::Node*) { w->setEnabled(false); }},
        {"hidden parent", [](Widget*, kt::Node* holder) { holder->setVisible(false); }},
        {"paused", [](Widget* w, kt::Node*) { w->pause(); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.title);
        journal.clear();
        // Takes away the previous case's widget, so that only the one changed here could claim the
        // tap.
        scene->removeAllChildren();
        kt::Node* holder = kt::Node::create();
        scene->addChild(holder);
        Widget* widget = addWidget(holder, "w", {200, 200});
        test.change(widget, holder);
        tap({200, 200});
        EXPECT_EQ(journal, (std::vector<std::string>{"behind:began"}));
    }
}

class ClippingWidget : public Widget {
public:
    static ClippingWidget* create() { return kt::make<ClippingWidget>(); }
    bool clipsChildren() const override { return true; }
};

TEST_F(WidgetTouchTest, AClippingParentHidesThePartsOfChildrenOutsideIt) {
    ClippingWidget* window = ClippingWidget::create();
    window->setAnchorPoint({0, 0});
    window->setContentSize({100, 100});
    scene->addChild(window);
    // The item covers 60..140 x 10..90 and the window ends at x 100. The tap at x 80 lies in both;
    // the one at x 120 is on the item but outside the window, so it adds nothing.
    addWidget(window, "item", {100, 50}, {80, 80});  // half inside, half outside
    tap({80, 50});
    tap({120, 50});
    EXPECT_EQ(journal, (std::vector<std::string>{"item:began", "item:ended"}));
}

TEST_F(WidgetTouchTest, AClaimedTouchIsSwallowedUnlessTheWidgetSaysOtherwise) {
    addBackstop();
    Widget* widget = addWidget(scene, "w", {200, 200});
    tap({200, 200});
    // The first tap ran with the default, which swallows, so the backstop stayed silent. Now the
    // widget still hears first, the backstop second, and the release is again reported by the
    // widget alone.
    widget->setSwallowTouches(false);
    tap({200, 200});
    EXPECT_EQ(journal, (std::vector<std::string>{"w:began", "w:ended", "w:began", "behind:began",
                                                 "w:ended"}));
}

TEST_F(WidgetTouchTest, PressByCodeReportsLikeAFinger) {
    Widget* widget = addWidget(scene, "w", {200, 200});
    // No finger is involved: each call reports its own event, and the cancel is reported even
    // after a release.
    widget->pushDownEvent();
    widget->releaseUpEvent();
    widget->cancelUpEvent();
    EXPECT_EQ(journal, (std::vector<std::string>{"w:began", "w:ended", "w:canceled"}));
}

TEST_F(WidgetTouchTest, AListenerMayRemoveItsWidgetAndAWidgetHearsAgainAfterComingBack) {
    Widget* widget = addWidget(scene, "w", {200, 200});
    // The listener takes the widget out of its parent, so this extra reference keeps it alive to
    // be added again. The release below balances it.
    widget->retain();
    // Takes the place of the journal listener set by addWidget, which is why no "w:began" shows up
    // in the result.
    widget->addTouchEventListener([this](kt::Ref* sender, TouchEventType type) {
        if (type != TouchEventType::ENDED) return;
        journal.push_back("removed");
        static_cast<Widget*>(sender)->removeFromParent();
    });
    tap({200, 200});
    // Hits nothing, as the first tap removed the widget. Three taps therefore give two entries.
    tap({200, 200});
    scene->addChild(widget);
    tap({200, 200});
    widget->release();
    EXPECT_EQ(journal, (std::vector<std::string>{"removed", "removed"}));
}

}  // namespace
