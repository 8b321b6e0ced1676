/*
 * Loads scene descriptions into a StudioLayer and checks what the layer adds to them: the press
 * bounce, button sounds, click callbacks, lookups by name and timeline animations with an end
 * callback. show() puts a layer on the running scene, which wires its buttons, and collects the
 * names of clicked widgets in clicks. Events are sent straight to the widgets; the clock is then
 * stepped, and scale, requested sounds and collected names are compared.
 */
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "framework/StudioLayer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

// The entries are chosen for the tests below: one button with its own Audio child and one without,
// and two nodes called "inner" at different depths, the nested one coming first.
const char* const kButtons = R"(
  {"type": "Button", "name": "btn_plain", "normal": "hand.png", "position": [100, 100]},
  {"type": "Button", "name": "btn_sound", "normal": "hand.png", "position": [300, 100],
   "children": [{"type": "Audio", "name": "Audio", "file": "sound/general/pop_up_open.mp3"}]},
  {"type": "Node", "name": "twice", "children": [{"type": "Node", "name": "inner"}]},
  {"type": "Node", "name": "inner", "position": [5, 5]},
  {"type": "Sprite", "name": "picture", "image": "hand.png", "position": [400, 400]})";

class StudioLayerTest : public ShellFixture {
protected:
    // A layer for `file`, added to the running scene (so its buttons are wired).
    StudioLayer* show(const std::string& file) {
        // Not checked for null: a missing file still gives a layer, only an empty one.
        StudioLayer* layer = StudioLayer::create(file);
        scene->addChild(layer);
        // Set after the buttons have been wired by addChild(), so the layer has to look up the
        // callback when a click happens.
        layer->setClickCallback([this](kt::ui::Widget* w) { clicks.push_back(w->getName()); });
        return layer;
    }
    // Null when the name is missing or when the node is not a widget.
    kt::ui::Widget* widget(StudioLayer* layer, const std::string& name) {
        return dynamic_cast<kt::ui::Widget*>(layer->getNodeByName(name));
    }
    std::vector<std::string> effects() const {
        std::vector<std::string> paths;
        for (const auto& r : audio->getRequests())
            if (r.kind == kt::AudioRequestKind::PlayEffect) paths.push_back(r.path);
        return paths;
    }

    SceneFiles files;
    std::vector<std::string> clicks;
};

TEST_F(StudioLayerTest, PressBounceAlwaysEndsAtScaleOneAndRestarts) {
    StudioLayer* layer = show(files.write("buttons.csb", kButtons));
    kt::ui::Widget* button = widget(layer, "btn_plain");
    ASSERT_NE(button, nullptr);
    button->setScale(1.3f);
    button->pushDownEvent();
    director->step(kDt);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);  // the first step is instant
    run(0.3f);
    // Unequal x and y scales mean that the bounce is still running.
    EXPECT_NE(button->getScaleX(), button->getScaleY());
    button->pushDownEvent();  // a second press starts the sequence again
    run(0.4f);
    // Some 0.7 s after the first press the button is still moving, because the second press
    // restarted the sequence 0.4 s ago. Another 0.4 s brings it to rest.
    EXPECT_NE(button->getScaleX(), button->getScaleY());
    run(0.4f);
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->getScaleY(), 1.0f);
}

TEST_F(StudioLayerTest, ReleasePlaysTheButtonsOwnSoundOrTheGeneralOneThenCallsBack) {
    StudioLayer* layer = show(files.write("buttons.csb", kButtons));
    // No press comes before this: sound and callback depend on the release alone.
    widget(layer, "btn_sound")->releaseUpEvent();
    widget(layer, "btn_plain")->releaseUpEvent();
    EXPECT_EQ(effects(), (std::vector<std::string>{"sound/general/pop_up_open.mp3",
                                                   StudioLayer::generalBtnSound}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"btn_sound", "btn_plain"}));
}

TEST_F(StudioLayerTest, WhileInTransitionNothingReacts) {
    StudioLayer* layer = show(files.write("buttons.csb", kButtons));
    kt::ui::Widget* button = widget(layer, "btn_plain");
    layer->setIsChange(true);
    button->setScale(1.3f);
    button->pushDownEvent();
    button->releaseUpEvent();
    run(0.8f);
    // Still the 1.3 set above: not even the first step of the bounce, which would set 1 at once,
    // has run.
    EXPECT_FLOAT_EQ(button->getScaleX(), 1.3f);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(clicks.empty());

    // Not yet on a running scene: not wired, in transition.
    StudioLayer* offstage = StudioLayer::create(files.write("buttons.csb", kButtons));
    EXPECT_TRUE(offstage->getIsChange());
}

TEST_F(StudioLayerTest, LookupsAreDepthFirstAndMissingNamesAreHarmless) {
    StudioLayer* layer = show(files.write("buttons.csb", kButtons));
    kt::Node* inner = layer->getNodeByName("inner");
    ASSERT_NE(inner, nullptr);
    // Two nodes bear this name. The search goes down into "twice" before it reaches the later
    // sibling at (5, 5), so the nested node is found.
    EXPECT_EQ(inner->getParent()->getName(), "twice");
    // A missing name gives (0, 0), which a caller cannot tell from a node that really stands
    // there.
    EXPECT_EQ(layer->getPosinWord("missing"), kt::Vec2(0, 0));
    EXPECT_EQ(layer->getPosinWord("picture"), kt::Vec2(400, 400));
    // A node without an Audio child gives 4294967295, the largest 32-bit unsigned value, in place
    // of a sound id.
    EXPECT_EQ(layer->playNodeSound("picture"), 4294967295u);
    EXPECT_NE(layer->playNodeSound("btn_sound"), 4294967295u);
    EXPECT_EQ(layer->playNodeSound("twice"), 4294967295u);
    layer->playAction("in", [] { FAIL(); });  // no timeline animations

    auto* picture = dynamic_cast<kt::Sprite*>(layer->getNodeByName("picture"));
    kt::SpriteFrame* before = picture->getSpriteFrame();
    // A picture that cannot be loaded leaves the old one in place instead of blanking the sprite.
    layer->changeNode("picture", std::string("no/such/picture.png"));
    EXPECT_EQ(picture->getSpriteFrame(), before);
    layer->changeNode("picture", std::string("ui/buttons/btn_yes.png"));
    EXPECT_NE(picture->getSpriteFrame(), before);
    EXPECT_EQ(picture->getContentSize(), kt::Size(150, 150));
}

TEST_F(StudioLayerTest, AMissingFileGivesAnEmptyLayer) {
    StudioLayer* layer = show("no/such/scene.csb");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getSceneRoot(), nullptr);
    EXPECT_EQ(layer->getAction(), nullptr);
    EXPECT_EQ(layer->getNodeByName("bg"), nullptr);
    // The missing file leaves a single log line, and the lookups on the empty layer add none.
    EXPECT_EQ(logLines.size(), 1u);
}

TEST_F(StudioLayerTest, OnlyTheLastEndCallbackRunsAndOnlyOnce) {
    // The dialog file has "in" (frames 0-24) and "out" (30-48).
    StudioLayer* layer = show("popLayer/pop_yesno.csb");
    ASSERT_NE(layer->getAction(), nullptr);
    int first = 0, second = 0;
    layer->playAction("in", [&] { ++first; });
    run(0.1f);
    // Replaces "in" while it is still running, and its end callback with it: the first callback is
    // dropped, not called early.
    layer->playAction("out", [&] { ++second; });
    run(1.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
    // Also clears the earlier end callback, which would otherwise run a second time and raise
    // second to 2.
    layer->playAction("in");  // no callback: nothing left to call
    run(1.0f);
    EXPECT_EQ(second, 1);

    // A callback that plays the next animation itself.
    std::vector<std::string> order;
    layer->playAction("in", [&] {
        order.push_back("in");
        // Sets a new end callback while the old one is still being called. A layer that cleared
        // its callback after the call, not before, would lose "out".
        layer->playAction("out", [&] { order.push_back("out"); });
    });
    run(1.5f);
    EXPECT_EQ(order, (std::vector<std::string>{"in", "out"}));
}

}  // namespace
