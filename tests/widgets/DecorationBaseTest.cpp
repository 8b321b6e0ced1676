/*
 * Runs the shared decoration screen through a minimal subclass whose overrides write to a journal,
 * so the tests can see when the base calls them. SetUp makes the pictures, writes a small scene
 * file and puts the layer into the running scene. From there a strip is filled by creatIcon,
 * brought in by showCatagore, tapped, and sent away by hideCatagore, with the harness stepping the
 * clock between these. The reset question, the selection mark and the prompt are checked on the
 * same layer.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "framework/MyDialog.h"
#include "framework/StudioLayer.h"
#include "framework/widgets/BaseDecorationLayer.h"
#include "framework/widgets/EventSprite.h"
#include "tests/widgets/WidgetFixture.h"

namespace {

// The smallest decoration screen: two categories of three icons each, a strip 400 x 114 at
// (120, 100), a reset button, a next button and the "down" prompt; it writes what the base
// asks of it to a journal.
class TestDecoration : public BaseDecorationLayer {
public:
    // Two-step creation: a layer whose initWith fails is deleted and null comes back, otherwise it
    // is autoreleased. The journal is borrowed and set before initWith, so an override called
    // during set-up could already write to it. It must outlive the layer.
    static TestDecoration* create(const std::string& file, std::vector<std::string>* journal) {
        auto* layer = new (std::nothrow) TestDecoration();
        layer->journal = journal;
        if (layer->initWith(file)) return static_cast<TestDecoration*>(layer->autorelease());
        delete layer;
        return nullptr;
    }
    bool initWith(const std::string& file) {
        // The base comes first, then the scene file; if either fails, nothing below is built.
        if (!BaseStepLayer::init() || !addStudioLayer(file)) return false;
        // creatIcon's index counts into this list: 0 is "hats", 1 is "stars", and 2 is out of
        // range.
        categoryNames = {"hats", "stars"};
        itemList = Zub::MyScollView::create(400, 114);
        itemList->setDirection(kt::ui::ScrollView::Direction::HORIZONTAL);
        itemList->setSpace(10);
        itemList->setPosition(120, 100);
        addChild(itemList);
        // Left without a parent: it joins an icon only when one is tapped.
        selectionMark = kt::Sprite::create("test/mark");
        return true;
    }
    Zub::MyBaseAdapter* createAdapter(const std::string& category) override {
        journal->push_back("adapter " + category);
        return Zub::MyBaseAdapter::create({"test/item", "test/item", "test/item"});
    }
    void freeClick(Zub::EventSprite*, std::size_t index, Zub::MyScollView* list) override {
        // Text is added only for a wrong list, so an entry such as "free hats 1" also shows that
        // the strip itself was passed.
        journal->push_back("free " + currentCategory + " " + std::to_string(index) +
                           (list == itemList ? "" : " (another list)"));
    }
    void showEnd() override { journal->push_back("showEnd"); }
    void hideEnd() override { journal->push_back("hideEnd"); }
    void reset() override { journal->push_back("reset"); }
    kt::Node* node(const std::string& name) const { return studioLayer->getNodeByName(name); }

    std::vector<std::string>* journal = nullptr;
};

// The icon_bg timeline holds two movements in a row: frames 0 to 20 raise it from y -20 to 100,
// and frames 21 to 40 lower it again.
constexpr const char* kNodes = R"(
    {"type": "Button", "name": "btn_reset", "normal": "ui/buttons/btn_no.png", "position": [80, 880]},
    {"type": "Button", "name": "btn_next", "normal": "ui/buttons/btn_play.png", "position": [560, 880]},
    {"type": "Sprite", "name": "down", "image": "hand.png", "position": [320, 480]},
    {"type": "Node", "name": "icon_bg", "size": [400, 114], "position": [120, 100],
     "timeline": {"position": [{"frame": 0, "value": [120, -20]}, {"frame": 20, "value": [120, 100]},
                               {"frame": 21, "value": [120, 100]}, {"frame": 40, "value": [120, -20]}]}}
)";
// Names the two frame ranges of that timeline. They must keep matching the key frames above, or
// showing and hiding would play the wrong part.
constexpr const char* kAnimations =
    R"([{"name": "showIcon", "start": 0, "end": 20}, {"name": "hideIcon", "start": 21, "end": 40}])";

class DecorationBaseTest : public WidgetFixture {
protected:
    void SetUp() override {
        WidgetFixture::SetUp();
        // Both pictures must exist before the layer is created, as initWith already loads the
        // mark.
        picture("test/item", 90, 90);
        picture("test/mark", 110, 110, {255, 216, 74, 255});
        layer = TestDecoration::create(writeScene("Decoration.csb", kNodes, kAnimations), &journal);
        ASSERT_NE(layer, nullptr);
        scene->addChild(layer);
        harness().step(0.2);
    }
    kt::Node* container() const { return layer->getItemList()->getInnerContainer(); }
    // Opens the reset question by the button, as a finger would.
    MyDialog* askReset() {
        harness().tapNode("btn_reset");
        harness().step(0.6);
        // The dialog is looked for among the scene's children, beside the layer and not inside it.
        // Null means that none opened.
        for (kt::Node* child : scene->getChildren())
            if (auto* dialog = dynamic_cast<MyDialog*>(child)) return dialog;
        return nullptr;
    }
    std::size_t clickSounds() const {
        std::size_t count = 0;
        for (const auto& request : harness().getAudioRecord()->getRequests())
            count += request.path == BaseDecorationLayer::kClickSound;
        return count;
    }

    TestDecoration* layer = nullptr;
    std::vector<std::string> journal;
};

using Journal = std::vector<std::string>;

TEST_F(DecorationBaseTest, CreatIconFillsTheStripAndParksItOutOfView) {
    layer->creatIcon(1);
    EXPECT_EQ(layer->getCurrentCategory(), "stars");
    EXPECT_EQ(journal, (Journal{"adapter stars"}));
    EXPECT_EQ(layer->getItemList()->getItems().size(), 3u);
    // Parked 400 points, the strip's width, to the left of its resting place at x 0.
    EXPECT_EQ(container()->getPosition(), (kt::Vec2{-400, 0}));
    EXPECT_THROW(layer->creatIcon(2), std::out_of_range);

    // A vertical strip waits above instead.
    layer->getItemList()->setDirection(kt::ui::ScrollView::Direction::VERTICAL);
    layer->creatIcon(0);
    // Taking the 400 points of parking distance off again gives the resting place. The distance is
    // 400 here too, not the strip's height of 114.
    const kt::Vec2 rest = layer->getItemList()->getContentOffset() - kt::Vec2{0, 400};
    EXPECT_FLOAT_EQ(container()->getPositionX(), 0);
    EXPECT_FLOAT_EQ(rest.y, layer->getItemList()->getViewSize().height -
                                layer->getItemList()->getInnerContainerSize().height);
}

TEST_F(DecorationBaseTest, ShowCatagoreSlidesTheStripInAfterTheTimeline) {
    layer->creatIcon(0);
    layer->showCatagore();
    harness().step(0.2);  // the timeline (20 frames) is not over yet
    EXPECT_EQ(container()->getPositionX(), -400);
    EXPECT_EQ(journal, (Journal{"adapter hats"}));
    // Now 0.45 s in: the timeline is over and the slide has begun, but the strip has not arrived
    // yet.
    harness().step(0.25);
    EXPECT_EQ(journal, (Journal{"adapter hats", "showEnd"})) << "right as the slide starts";
    EXPECT_LT(container()->getPositionX(), 0);
    harness().step(0.6);
    EXPECT_FLOAT_EQ(container()->getPositionX(), 0);
    // The icons pulse once they are in.
    EXPECT_GT(layer->getItemList()->getItems()[0]->getNumberOfRunningActions(), 0u);
    harness().step(1.0);

    layer->hideCatagore();
    // At 0.2 s the hiding timeline still runs, so the last entry is the old one; by 0.5 s it has
    // ended.
    harness().step(0.2);
    EXPECT_EQ(journal.back(), "showEnd");
    harness().step(0.3);
    EXPECT_EQ(journal.back(), "hideEnd");
}

TEST_F(DecorationBaseTest, ATappedIconGetsTheMarkAndTheClick) {
    layer->creatIcon(0);
    layer->showCatagore();
    harness().step(2.0);
    // Drops the entries from filling and showing, so that only the tap's own remain.
    journal.clear();
    const auto& icons = layer->getItemList()->getItems();
    // Icon 1 is the second of three 90-point icons 20 apart from x 120.
    harness().tap({120 + 45 + 110, 157});
    // The tap was at x 275: the strip's edge at 120, half an icon, then one step of 90 + 20. Its y
    // of 157 is the middle of the strip, 100 + 57.
    EXPECT_EQ(journal, (Journal{"free hats 1"}));
    kt::Node* mark = layer->getSelectionMark();
    ASSERT_EQ(mark->getParent(), icons[1].get());
    // A negative order draws the mark before its parent, so behind the icon.
    EXPECT_EQ(mark->getLocalZOrder(), -1);
    // The centre of a 90 x 90 icon. The 110 point mark thus shows 10 points on each side.
    EXPECT_EQ(mark->getPosition(), (kt::Vec2{45, 45}));
    EXPECT_EQ(clickSounds(), 1u);

    harness().tap({120 + 45, 157});
    EXPECT_EQ(mark->getParent(), icons[0].get()) << "one mark, behind the last tapped icon";
    // A new category takes the mark away.
    layer->creatIcon(1);
    // The mark is taken off its icon and not destroyed along with it, so the pointer is still
    // good.
    EXPECT_EQ(mark->getParent(), nullptr);
}

TEST_F(DecorationBaseTest, TheResetQuestionResetsOnlyOnYes) {
    struct Case {
        std::string button;
        bool resets;
    };
    // "No" goes first, which also shows that the question can be asked again after it was
    // declined.
    for (const Case& c : {Case{MyDialog::noName, false}, Case{MyDialog::yesName, true}}) {
        SCOPED_TRACE(c.button);
        journal.clear();
        // Keeps the dialog alive after it closes, so that its parent can still be read below.
        kt::RefPtr<MyDialog> dialog(askReset());
        ASSERT_NE(dialog.get(), nullptr);
        EXPECT_EQ(dialog->getText(), "Are you sure you want to reset?");
        ASSERT_TRUE(harness().tapNode(c.button));
        harness().step(0.6);
        EXPECT_EQ(journal, c.resets ? Journal{"reset"} : Journal{});
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
    // Other buttons are left to the screen.
    journal.clear();
    harness().tapNode("btn_next");
    harness().step(0.6);
    EXPECT_TRUE(journal.empty());
}

TEST_F(DecorationBaseTest, EntryStillsTheNextButtonAndStopPromptHidesDown) {
    EXPECT_EQ(layer->node("btn_next")->getNumberOfRunningActions(), 0u);
    kt::Node* down = layer->node("down");
    // This action would never end by itself, so a count of 0 afterwards means that stopPrompt
    // stopped it.
    down->runAction(kt::RepeatForever::create(kt::ScaleTo::create(0.5f, 1.2f)));
    layer->getPromptHand()->setVisible(true);
    layer->stopPrompt();
    EXPECT_EQ(down->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(down->isVisible());
    EXPECT_FALSE(layer->getPromptHand()->isVisible());
}

}  // namespace
