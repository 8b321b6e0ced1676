/*
 * Covers behaviour that screens share: swapping a node's picture, the reaction of a check box,
 * stopping a looping sound, and a title that comes in, bobs and leaves. Most tests write a small
 * scene description through SceneFiles, load it into a layer and add that to the running scene.
 * They then step the clock and read the outcome from node properties or from the list of audio
 * requests.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "framework/ActionHelper.h"
#include "framework/BaseStepLayer.h"
#include "framework/SoundPlayer.h"
#include "framework/StudioLayer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

class ScreenHelpersTest : public ShellFixture {
protected:
    // Keeps the paths of started effects in request order and leaves out other audio requests,
    // such as stops.
    std::vector<std::string> effects() const {
        std::vector<std::string> paths;
        for (const auto& r : audio->getRequests())
            if (r.kind == kt::AudioRequestKind::PlayEffect) paths.push_back(r.path);
        return paths;
    }
    SceneFiles files;
};

TEST_F(ScreenHelpersTest, ChangeNodeGivesEachKindOfNodeTheNewPicture) {
    StudioLayer* layer = StudioLayer::create(files.write("change.csb", R"(
      {"type": "Sprite", "name": "sprite", "image": "hand.png", "position": [100, 100]},
      {"type": "Button", "name": "button", "normal": "hand.png", "position": [300, 100]},
      {"type": "ImageView", "name": "image", "image": "hand.png", "position": [500, 100]})"));
    scene->addChild(layer);
    auto* image = dynamic_cast<kt::ui::ImageView*>(layer->getNodeByName("image"));
    ASSERT_NE(image, nullptr);
    kt::Texture* texture = kt::TextureCache::getInstance()->addImage("ui/buttons/btn_yes.png");
    ASSERT_NE(texture, nullptr);

    // A texture is a whole new picture: the stretch insets of the old one go with it.
    image->setScale9Enabled(true);
    image->setCapInsets({5, 5, 5, 5});
    layer->changeNode("image", texture);
    EXPECT_TRUE(image->getCapInsets().empty());
    EXPECT_EQ(image->getPicture().getSize(), kt::Size(150, 150));

    // These two kinds take their content size from the picture, so both must end up at the
    // texture's 150 x 150.
    for (const char* name : {"sprite", "button"}) {
        SCOPED_TRACE(name);
        layer->changeNode(name, texture);
        EXPECT_EQ(layer->getNodeByName(name)->getContentSize(), kt::Size(150, 150));
    }
}

TEST_F(ScreenHelpersTest, ACheckBoxBouncesAndReportsButMakesNoSound) {
    StudioLayer* layer = StudioLayer::create(files.write("check.csb", R"(
      {"type": "CheckBox", "name": "check", "background": "hand.png", "cross": "hand.png",
       "position": [100, 100]})"));
    scene->addChild(layer);
    std::vector<std::string> clicks;
    layer->setClickCallback([&](kt::ui::Widget* w) { clicks.push_back(w->getName()); });
    auto* check = dynamic_cast<kt::ui::Widget*>(layer->getNodeByName("check"));
    ASSERT_NE(check, nullptr);
    // A starting scale other than 1 makes the bounce visible: its first step sets the scale to 1
    // within one frame.
    check->setScale(1.4f);
    check->pushDownEvent();
    director->step(kDt);
    EXPECT_FLOAT_EQ(check->getScaleX(), 1.0f);
    check->releaseUpEvent();
    // The release reaches the click callback, yet no effect is requested, unlike the release of a
    // button.
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(clicks, std::vector<std::string>{"check"});
}

// A screen that keeps a looping sound going, as the pouring screens do.
class LoopingStep : public BaseStepLayer {
public:
    // Gives up when the base class fails, before any sound starts. The id goes into the inherited
    // loopSoundId, which is how the base class knows what to stop when the screen goes; without it
    // the loop would play on.
    bool init(const std::string& file) {
        if (!BaseStepLayer::init()) return false;
        addStudioLayer(file);
        loopSoundId =
            static_cast<int>(SoundPlayer::getInstance()->playEffectLoop("sound/general/pour.mp3"));
        return true;
    }
    int getLoopSoundId() const { return loopSoundId; }
};

TEST_F(ScreenHelpersTest, AScreenStopsItsLoopingSoundWhenItGoes) {
    auto* step = kt::make<LoopingStep>(files.write("loop.csb", R"(
      {"type": "Button", "name": "btn_home", "normal": "hand.png", "position": [80, 880]})"));
    ASSERT_NE(step, nullptr);
    // Read now, because the screen no longer exists when the stop requests are counted.
    const unsigned id = static_cast<unsigned>(step->getLoopSoundId());
    scene->addChild(step);
    // The home button on the left half comes in from the left at once.
    kt::Node* home = step->getStudioLayer()->getNodeByName("btn_home");
    director->step(kDt);
    EXPECT_TRUE(home->isVisible());
    // Its place in the scene is x = 80, so a negative x means that it is still on its way in from
    // beyond the left edge.
    EXPECT_LT(home->getPositionX(), 0);

    // Drops the requests made while the screen was set up, so that only those caused by its
    // removal are counted.
    audio->clearRequests();
    step->removeFromParent();
    director->step(kDt);  // the pool lets it go
    int stops = 0;
    for (const auto& r : audio->getRequests())
        if (r.kind == kt::AudioRequestKind::StopEffect && r.id == id) ++stops;
    // One stop for this id: zero would leave the loop playing, and two would mean that it is
    // stopped twice.
    EXPECT_EQ(stops, 1);
}

TEST_F(ScreenHelpersTest, ATitleBobsAndTheFirstTouchSendsItAwayWhileReachingWhatIsBelow) {
    auto* below = kt::Node::create();
    below->setContentSize({640, 960});
    scene->addChild(below);
    int reachedBelow = 0;
    auto* listener = kt::EventListenerTouchOneByOne::create();
    // Returns true to claim the touch. The title lies above this node, so the counter rises only
    // if the title lets touches through.
    listener->onTouchBegan = [&](kt::Touch*, kt::Event*) {
        ++reachedBelow;
        return true;
    };
    director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, below);

    auto* title = kt::Node::create();
    title->setContentSize({200, 60});
    title->setAnchorPoint({0.5f, 0.5f});
    title->setPosition(320, 800);
    title->setVisible(false);
    scene->addChild(title, 5);
    // The title removes itself in the end; this reference keeps it valid for the last check.
    kt::RefPtr<kt::Node> keep(title);
    ActionHelper::showTitle(title, ActionHelper::kShowFromTop);
    EXPECT_TRUE(title->isVisible());
    // The entrance begins above the top edge of the 960-high screen.
    EXPECT_GT(title->getPositionY(), 960);
    run(1.15f);
    EXPECT_TRUE(title->getPosition().fuzzyEquals({320, 800}, 1e-2f));
    // At 1.15 + 4.9 = 6.05 s the title still rests at 800; 0.15 s later, at 6.2 s, it has moved by
    // more than 1.
    run(4.9f);
    EXPECT_NEAR(title->getPositionY(), 800, 1e-2);
    run(0.15f);  // the bob after 5 s
    EXPECT_GT(std::abs(title->getPositionY() - 800), 1);

    director->getEventDispatcher()->handleTouchesBegin({{1, {10, 10}}});
    director->getEventDispatcher()->handleTouchesEnd({{1, {10, 10}}});
    // The second tap comes while the title is already leaving and must reach the node below as
    // well.
    director->getEventDispatcher()->handleTouchesBegin({{2, {10, 10}}});
    director->getEventDispatcher()->handleTouchesEnd({{2, {10, 10}}});
    EXPECT_EQ(reachedBelow, 2);
    // The first touch ends the repeating bob, so it cannot pull against the movement that takes
    // the title away.
    EXPECT_EQ(title->getActionByTag(ActionHelper::titleActionTag), nullptr);
    run(0.85f);
    EXPECT_EQ(title->getParent(), nullptr);
}

}  // namespace
