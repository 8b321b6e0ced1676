/*
 * Runs a step screen on small scene files that the tests write themselves, and checks what the
 * base class adds to them. Attaching the screen to the scene is the turning point: the corner
 * buttons start to slide then, and a click callback set before it is kept. Button releases go to a
 * handler registered for the whole process if there is one, otherwise to the screen's own
 * `touchEnd`. Later tests cover the fitted background, the pulsing next button, the prompt hand
 * and the large tablet picture.
 */
#include <filesystem>

#include "engine/actions/Actions.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Widget.h"
#include "framework/BaseStepLayer.h"
#include "framework/StudioLayer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

// A step screen on a scene file of the test's own, recording its own button handling.
class TestStep : public BaseStepLayer {
public:
    // The base class has to be set up first, since the scene file is added to it.
    bool init(const std::string& file) {
        if (!BaseStepLayer::init()) return false;
        addStudioLayer(file);
        return true;
    }
    // Keeps the names of the buttons that reached the screen itself, in order of release.
    void touchEnd(kt::ui::Widget* widget) override { released.push_back(widget->getName()); }
    std::vector<std::string> released;
};

class BaseStepLayerTest : public ShellFixture {
protected:
    // Builds and attaches in one go. Tests that need to act before the screen appears call
    // `kt::make` and `addChild` themselves.
    TestStep* show(const std::string& file) {
        TestStep* step = kt::make<TestStep>(file);
        scene->addChild(step);
        return step;
    }
    // Null if the name is missing or belongs to a node that is not a widget.
    kt::ui::Widget* widget(TestStep* step, const std::string& name) {
        return dynamic_cast<kt::ui::Widget*>(step->getStudioLayer()->getNodeByName(name));
    }
    SceneFiles files;
};

// The side follows from the button's place on the 640 wide screen: 560 is nearer the right edge,
// 80 the left. "btn_home" goes first although the scene file lists it second.
TEST_F(BaseStepLayerTest, CornerButtonsSlideInFromTheNearerSideOneAfterTheOther) {
    const std::string file = files.write("corners.csb", R"(
      {"type": "Button", "name": "btn_more", "normal": "hand.png", "position": [80, 880]},
      {"type": "Button", "name": "btn_home", "normal": "hand.png", "position": [560, 880]})");
    TestStep* step = kt::make<TestStep>(file);
    kt::ui::Widget* home = widget(step, "btn_home");
    scene->addChild(step);
    // Appeared: the first found ("btn_home") starts at once from the right.
    director->step(kDt);
    EXPECT_TRUE(home->isVisible());
    // One step in, the button is still beyond the right edge at 640.
    EXPECT_GT(home->getPositionX(), 640);
    run(1.3f);
    EXPECT_TRUE(home->getPosition().fuzzyEquals({560, 880}, 1e-3f));
    // "btn_more" slides too, 0.15 s later, but is never shown.
    kt::ui::Widget* more = widget(step, "btn_more");
    EXPECT_FALSE(more->isVisible());
    EXPECT_EQ(more->getScale(), 0.0f);
    EXPECT_TRUE(more->getPosition().fuzzyEquals({80, 880}, 1e-3f));
}

TEST_F(BaseStepLayerTest, ProcessWideHandlersComeFirstUnlessTheScreenWiredItsOwn) {
    const std::string file = files.write("buttons.csb", R"(
      {"type": "Button", "name": "btn_shared", "normal": "hand.png", "position": [100, 100]},
      {"type": "Button", "name": "btn_own", "normal": "hand.png", "position": [300, 100]})");
    std::vector<std::string> shared;
    BaseStepLayer::insertBtnClick("btn_shared",
                                  [&](kt::ui::Widget* w) { shared.push_back(w->getName()); });
    // A null handler leaves the name unregistered, which is why "btn_own" reaches `touchEnd`
    // below.
    BaseStepLayer::insertBtnClick("btn_own", nullptr);  // ignored
    TestStep* step = show(file);
    widget(step, "btn_shared")->releaseUpEvent();
    widget(step, "btn_own")->releaseUpEvent();
    EXPECT_EQ(shared, std::vector<std::string>{"btn_shared"});
    EXPECT_EQ(step->released, std::vector<std::string>{"btn_own"});

    // A screen that set its own callback before appearing keeps it.
    TestStep* own = kt::make<TestStep>(file);
    std::vector<std::string> mine;
    // Has to come before `addChild`, because the screen looks for an existing callback when it
    // appears.
    own->getStudioLayer()->setClickCallback(
        [&](kt::ui::Widget* w) { mine.push_back(w->getName()); });
    scene->addChild(own);
    widget(own, "btn_shared")->releaseUpEvent();
    EXPECT_EQ(mine, std::vector<std::string>{"btn_shared"});
    // Still the single entry from the first screen, so the process-wide handler was passed over.
    EXPECT_EQ(shared.size(), 1u);
    // Handlers outlast the test, and the earlier one refers to the local `shared`, so one that
    // captures nothing is registered under its name.
    BaseStepLayer::insertBtnClick("btn_shared", [](kt::ui::Widget*) {});
}

TEST_F(BaseStepLayerTest, BackgroundIsFittedAndTheNextButtonPulses) {
    // A 320 x 480 background on a 640 x 960 screen is scaled by 2.
    const std::string file = files.write("next.csb", R"(
      {"type": "Node", "name": "bg", "size": [320, 480], "anchor": [0.5, 0.5], "position": [320, 480]},
      {"type": "Button", "name": "btn_next", "normal": "hand.png", "position": [560, 100], "scale": 0.8},
      {"type": "Node", "name": "btn_next_light", "position": [560, 100]})");
    TestStep* step = show(file);
    EXPECT_FLOAT_EQ(step->getStudioLayer()->getNodeByName("bg")->getScale(), 2.0f);
    kt::Node* next = step->getStudioLayer()->getNodeByName("btn_next");
    kt::Node* light = step->getStudioLayer()->getNodeByName("btn_next_light");
    // 2.65 s brings the button to its largest, 0.9, and another 0.5 s back to the 0.8 of the scene
    // file, the scale it started from.
    run(2.0f + 0.65f);
    EXPECT_NEAR(next->getScale(), 0.9f, 1e-3);
    run(0.5f);
    EXPECT_NEAR(next->getScale(), 0.8f, 1e-3);  // one cycle: 3.15 s
    // The light turns 90 degrees a second, so 3.15 s gives 283.5 degrees. `fmod` drops full turns.
    EXPECT_NEAR(std::fmod(light->getRotation(), 360.0f), 90.0f * 3.15f, 1.0);
}

TEST_F(BaseStepLayerTest, PromptHandIsTheHandPictureAndStopPromptResetsIt) {
    // An empty scene file shows that the hand does not come from the scene.
    TestStep* step = show(files.write("empty.csb", ""));
    kt::Node* hand = step->getPromptHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ(hand->getLocalZOrder(), 300);
    EXPECT_FALSE(hand->isVisible());
    // Disturbs visibility, opacity and rotation, so the values checked afterwards must have been
    // put back by `stopPrompt`.
    hand->setVisible(true);
    hand->setOpacity(40);
    hand->setRotation(30);
    hand->runAction(kt::RepeatForever::create(kt::RotateBy::create(1, 90)));
    step->stopPrompt();
    EXPECT_FALSE(hand->isVisible());
    EXPECT_EQ(hand->getOpacity(), 255);
    EXPECT_EQ(hand->getRotation(), 0);
}

TEST_F(BaseStepLayerTest, BigTabletsGetTheHighResolutionBackground) {
    namespace fs = std::filesystem;
    const std::string hand = kt::FileUtils::getInstance()->fullPathForFilename("hand.png");
    // One picture under two names: the scene file asks for the plain one, and the "_h" one beside
    // it is there for large screens to find.
    fs::copy_file(hand, files.folder / "hdbg.png");
    fs::copy_file(hand, files.folder / "hdbg_h.png");
    const std::string file = files.write("hd.csb", R"(
      {"type": "Sprite", "name": "bg", "image": "hdbg.png", "position": [320, 480]})");
    struct Case {
        float width, height;
        std::size_t children;
    };
    // The larger frame gets one extra child, at half scale in the middle of the background; 1920 x
    // 1080 gets none.
    for (const Case c : {Case{2048, 1536, 1}, Case{1920, 1080, 0}}) {
        // Set before the screen is built, since the choice of picture depends on the frame size.
        director->setFrameSize(c.width, c.height);
        TestStep* step = show(file);
        kt::Node* bg = step->getStudioLayer()->getNodeByName("bg");
        ASSERT_EQ(bg->getChildrenCount(), c.children) << c.width;
        if (c.children) {
            EXPECT_EQ(bg->getChildren()[0]->getScale(), 0.5f);
            EXPECT_EQ(bg->getChildren()[0]->getPosition(),
                      kt::Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
        }
        // Takes this case's screen away before the next frame size is set.
        step->removeFromParent();
    }
}

}  // namespace
