/*
 * Drives a headless app through its Harness the way a scripted player would, and checks what the
 * game sees and what the trace records. Each scene is described in delegate.build before launch(),
 * and time moves only when the harness steps frames. Calls such as drag and rub step those frames
 * themselves, while startDrag and startRub only begin a gesture and leave the stepping to the
 * caller. The harness keeps the app's clock; the director keeps the game's, which stands still in
 * the background. Results come back through touch logs, trace lines, recorded sounds and saved
 * pictures.
 */
#include <regex>

#include "PlatformFixture.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/input/Device.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/render/ImageFile.h"
#include "engine/render/LayerColor.h"

namespace {

using kt::Vec2;

class HarnessTest : public PlatformTest {};

TEST_F(HarnessTest, TapNodeReachesTheListenerAtTheNodesWorldCentre) {
    TouchLog log;
    delegate.build = [&](kt::Scene* scene) {
        // The named node sits in a moved parent: its world centre is (150 + 50, 220 + 30).
        kt::Node* parent = kt::Node::create();
        parent->setPosition({100, 200});
        parent->addChild(makeTouchNode("target", {50, 20}, {100, 60}, log));
        scene->addChild(parent);
    };
    kt::Harness& harness = launch();
    harness.stepFrame();  // the scene starts running at the end of the first frame

    EXPECT_EQ(harness.getNodeCentre("target"), Vec2(200, 250));
    EXPECT_TRUE(harness.tapNode("target"));
    // Both events are there as soon as tapNode returns, so no further stepping is needed after a
    // tap.
    ASSERT_EQ(log.events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(log.locations[0], Vec2(200, 250));
    EXPECT_FALSE(harness.tapNode("nobody")) << "a missing node is reported, not tapped";
}

// The twin inside the branch lies deeper but is added with the first branch. A search level by
// level would return the shallow one, tag 2, instead.
TEST_F(HarnessTest, FindsTheFirstNodeOfANameDepthFirst) {
    delegate.build = [](kt::Scene* scene) {
        kt::Node* branch = kt::Node::create();
        kt::Node* deep = kt::Node::create();
        deep->setName("twin");
        deep->setTag(1);
        branch->addChild(deep);
        kt::Node* shallow = kt::Node::create();
        shallow->setName("twin");
        shallow->setTag(2);
        scene->addChild(branch);
        scene->addChild(shallow);
    };
    kt::Harness& harness = launch();
    harness.stepFrame();
    ASSERT_NE(harness.findNode("twin"), nullptr);
    EXPECT_EQ(harness.findNode("twin")->getTag(), 1) << "the first branch is searched first";
}

TEST_F(HarnessTest, ADragMovesTheFingerEveryFrameInAStraightLine) {
    TouchLog log;
    delegate.build = [&](kt::Scene* scene) {
        scene->addChild(makeTouchNode("pad", {0, 0}, {640, 960}, log));
    };
    kt::Harness& harness = launch();
    harness.stepFrame();
    // Taken after the first frame, so that the time spent on starting the scene is not counted as
    // part of the drag.
    const double start = harness.getTime();
    harness.drag({100, 100}, {400, 700}, 0.5);

    EXPECT_NEAR(harness.getTime() - start, 0.5 + 1.0 / 60, 1e-4)
        << "the drag, and the frame that saw the finger lift";
    ASSERT_EQ(log.events.front(), "began");
    ASSERT_EQ(log.events.back(), "ended");
    EXPECT_EQ(log.count("moved"), 30) << "0.5 s at 60 frames a second";
    EXPECT_EQ(log.locations.front(), Vec2(100, 100));
    EXPECT_EQ(log.locations.back(), Vec2(400, 700));
    // Halfway in time is halfway along the line.
    EXPECT_NEAR(log.locations[15].x, 250, 0.01);
    EXPECT_NEAR(log.locations[15].y, 400, 0.01);
}

TEST_F(HarnessTest, ARubGoesBackAndForthAcrossThePoint) {
    TouchLog log;
    delegate.build = [&](kt::Scene* scene) {
        scene->addChild(makeTouchNode("pad", {0, 0}, {640, 960}, log));
    };
    kt::Harness& harness = launch();
    harness.stepFrame();
    harness.rub({300, 300}, 1.0);

    float left = 300, right = 300;
    int turns = 0;
    float previousStep = 0;
    for (std::size_t i = 1; i < log.locations.size(); ++i) {
        EXPECT_FLOAT_EQ(log.locations[i].y, 300);
        left = std::min(left, log.locations[i].x);
        right = std::max(right, log.locations[i].x);
        const float step = log.locations[i].x - log.locations[i - 1].x;
        // A turn is a change of sign between two steps. Steps of zero are not remembered, so +8,
        // 0, -8 still counts as one turn even if the finger rests at the end of its stroke.
        if (step * previousStep < 0) ++turns;
        if (step != 0) previousStep = step;
    }
    // Positions are sampled once a frame and may miss the exact end of a stroke, hence the
    // tolerance of one point.
    EXPECT_NEAR(left, 300 - kt::Harness::kRubAmplitude, 1);
    EXPECT_NEAR(right, 300 + kt::Harness::kRubAmplitude, 1);
    // Two and a half strokes there and back have five ends; asking for four leaves room for where
    // the last one falls.
    EXPECT_GE(turns, 4) << "2.5 strokes there and back in a second";
    EXPECT_EQ(log.events.back(), "ended");
}

TEST_F(HarnessTest, GesturesAtTheSameTimeUseDifferentFingers) {
    std::vector<int> fingers;
    delegate.build = [&](kt::Scene* scene) {
        auto* listener = kt::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [&](kt::Touch* touch, kt::Event*) {
            fingers.push_back(touch->getID());
            return true;
        };
        // A fixed priority listener belongs to no node, so the scene's end does not remove it. The
        // exit callback does, because its lambda refers to the local list of fingers.
        kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(
            listener, 1);
        scene->setOnExitCallback([listener] {
            kt::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
        });
    };
    kt::Harness& harness = launch();
    harness.touchDown(0, {10, 10});
    // Each gesture picks an id that is not in use. Finger 0 is held down by hand, so the drag gets
    // 1 and the rub gets 2.
    harness.startDrag({100, 100}, {200, 200}, 0.2);
    harness.startRub({300, 300}, 0.2);
    EXPECT_TRUE(harness.isGesturing());
    harness.step(0.25);
    // Finger 0 is still down at this point, so only started gestures count as gesturing, not
    // fingers held by touchDown.
    EXPECT_FALSE(harness.isGesturing());
    EXPECT_EQ(fingers, (std::vector<int>{0, 1, 2}));
}

TEST_F(HarnessTest, BackgroundStopsTheGameClockAndCancelsFingers) {
    TouchLog log;
    delegate.build = [&](kt::Scene* scene) {
        scene->addChild(makeTouchNode("pad", {0, 0}, {640, 960}, log));
    };
    kt::Harness& harness = launch();
    kt::Director* director = kt::Director::getInstance();
    harness.step(1.0);
    harness.touchDown(0, {50, 50});
    const double gameTime = director->getTotalTime();

    harness.enterBackground();
    harness.enterBackground();  // a second minimise changes nothing
    EXPECT_EQ(delegate.backgrounds, 1);
    // The finger is cancelled rather than ended, so a game can tell an interruption from a real
    // release.
    EXPECT_EQ(log.events.back(), "cancelled");
    harness.step(2.0);
    EXPECT_DOUBLE_EQ(director->getTotalTime(), gameTime) << "no game time in the background";
    EXPECT_NEAR(harness.getTime(), 3.0, 1e-3) << "the app's clock goes on";

    harness.enterForeground();
    EXPECT_EQ(delegate.foregrounds, 1);
    harness.step(0.5);
    // The two seconds away are not made up on return: the game clock gains 0.5 s, not 2.5 s.
    EXPECT_NEAR(director->getTotalTime(), gameTime + 0.5, 1e-3);
}

TEST_F(HarnessTest, BackKeyAndTiltReachTheirListeners) {
    std::vector<std::string> heard;
    delegate.build = [&](kt::Scene* scene) {
        auto* keys = kt::EventListenerKeyboard::create();
        keys->onKeyReleased = [&](kt::KeyCode code, kt::Event*) {
            heard.push_back("key " + std::to_string(static_cast<int>(code)));
        };
        kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            keys, scene);
        auto* tilt = kt::EventListenerAcceleration::create([&](kt::Acceleration* a, kt::Event*) {
            heard.push_back("tilt " + std::to_string(a->x));
        });
        kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
            tilt, scene);
    };
    kt::Harness& harness = launch();
    harness.stepFrame();
    harness.pressBack();
    // The key is logged as its number in the enum, so a change to that numbering would show up
    // here.
    EXPECT_EQ(heard, (std::vector<std::string>{"key 6"}));

    heard.clear();
    // The reading is set while the sensor is off. It is kept, and it is what arrives once the
    // sensor is switched on, without a second call to tilt.
    harness.tilt(0.5f, 0, -0.8f);
    harness.step(0.1);
    EXPECT_TRUE(heard.empty()) << "the accelerometer is off until the game turns it on";

    kt::Device::setAccelerometerEnabled(true);
    harness.step(0.05);
    // 0.05 s at 60 frames a second is three frames, hence three readings.
    ASSERT_EQ(heard.size(), 3u) << "one reading a frame, as a device reports them";
    EXPECT_EQ(heard[0], "tilt 0.500000");
}

TEST_F(HarnessTest, ThePlatformsMultiTouchSwitchKeepsSecondFingersOut) {
    TouchLog log;
    delegate.build = [&](kt::Scene* scene) {
        scene->addChild(makeTouchNode("pad", {0, 0}, {640, 960}, log));
    };
    kt::Harness& harness = launch();
    harness.stepFrame();
    kt::Application::setMultipleTouchEnabled(false);
    harness.touchDown(0, {10, 10});
    // This point lies inside the pad too and would be claimed like the first, so only the switch
    // can keep it out.
    harness.touchDown(1, {20, 20});
    EXPECT_EQ(log.count("began"), 1);
    EXPECT_EQ(harness.getTraceFacts("multi-touch"), (std::vector<std::string>{"multi-touch off"}));
}

TEST_F(HarnessTest, TheTraceTellsWhatHappenedWithTheTimeFirst) {
    kt::AudioId id = 0;  // ids are never reused, so it depends on what ran before
    delegate.build = [&id](kt::Scene* scene) {
        kt::Node* cob = kt::Node::create();
        cob->setName("cob");
        cob->setPosition({100, 50});
        cob->setScale(0.5f, 2);
        cob->setRotation(-30);
        cob->setOpacity(128);
        kt::Node* parent = kt::Node::create();
        parent->setPosition({10, 20});
        parent->addChild(cob);
        scene->addChild(parent);
        scene->scheduleOnce(
            [&id](float) {
                auto& audio = kt::AudioEngine::getInstance();
                audio.playBackgroundMusic("no/such/music.mp3");
                id = audio.playEffect("no/such/pop.mp3", true);
                audio.stopEffect(id);
                kt::Director::getInstance()->getEventDispatcher()->setEnabled(false);
                kt::Director::getInstance()->getEventDispatcher()->setEnabled(true);
                kt::trace("screen HomeLayer");
                kt::trace("dialog " + kt::quoteForTrace("Start \"over\"?\nYes"));
            },
            0.5f, "noise");
    };
    kt::Harness& harness = launch();
    // The scene starts running at the end of the first frame, so the 0.5 s timer fires 30 frames
    // after that, at 31/60 = 0.517 s. The dumps come after the full second and are stamped 1.000.
    harness.step(1.0);
    harness.dump("cob");
    harness.dump("ghost");
    // Shutting down writes the final exit line, so it has to come before the trace is read.
    app->shutdown();

    // A dot in this pattern does not match a line break and the whole line must match. Text with a
    // raw line break would fail, which is why the dialog text goes through quoteForTrace.
    const std::regex stamped(R"(t=\d+\.\d{3} \S.*)");
    for (const std::string& line : app->getTrace())
        EXPECT_TRUE(std::regex_match(line, stamped)) << line;

    // A missing file is logged first and the request is traced after it, marked missing. The
    // effect still gets an id, so stopping it is traced like any other. The world position of cob
    // is its own (100, 50) plus the parent's (10, 20).
    const std::vector<std::string> expected = {
        "t=0.000 launch frame=640x960 seed=7 headless",
        "t=0.000 scene-push depth=1",
        "t=0.517 log audio: music file 'no/such/music.mp3' not found",
        "t=0.517 music no/such/music.mp3 missing",
        "t=0.517 log audio: sound file 'no/such/pop.mp3' not found",
        "t=0.517 sound no/such/pop.mp3 id=" + std::to_string(id) + " loop missing",
        "t=0.517 sound-stop " + std::to_string(id),
        "t=0.517 input off",
        "t=0.517 input on",
        "t=0.517 screen HomeLayer",
        R"(t=0.517 dialog "Start \"over\"?\nYes")",
        "t=1.000 node cob visible=true pos=(100.00,50.00) world=(110.00,70.00) "
        "scale=(0.50,2.00) rot=-30.00 opacity=128",
        "t=1.000 node ghost missing",
    };
    const auto& trace = app->getTrace();
    // Fatal, since the loop indexes the trace by the expected lines. More lines may follow them,
    // and the last is checked on its own.
    ASSERT_GE(trace.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(trace[i], expected[i]);
    EXPECT_EQ(trace.back(), "t=1.000 exit");
}

TEST_F(HarnessTest, LogLinesAndSoundsAreReadableInProcess) {
    delegate.build = [](kt::Scene* scene) {
        scene->scheduleOnce([](float) { kt::AudioEngine::getInstance().playEffect("a.mp3"); }, 0.1f,
                            "sound");
    };
    kt::Harness& harness = launch();
    kt::log("hello from the game");
    // Long enough for the 0.1 s timer, including the first frame in which the scene is not yet
    // running.
    harness.step(0.2);
    // Facts are picked by how they begin and come back without their time stamp.
    EXPECT_EQ(harness.getTraceFacts("log hello"),
              (std::vector<std::string>{"log hello from the game"}));
    ASSERT_NE(harness.getAudioRecord(), nullptr) << "headless runs record their sounds";
    const auto& requests = harness.getAudioRecord()->getRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "a.mp3");
}

TEST_F(HarnessTest, AScreenshotIsTheFrameAtTheDeviceSize) {
    delegate.build = [](kt::Scene* scene) {
        kt::LayerColor* square = kt::LayerColor::create({255, 0, 0, 255}, 100, 100);
        square->setPosition({0, 0});
        scene->addChild(square);
    };
    kt::LaunchOptions options = headless();
    options.width = 320;
    options.height = 480;  // half the canvas: each design point is half a pixel
    kt::Harness& harness = launch(options);
    kt::Director::getInstance()->setDesignResolutionSize(640, 960, kt::ResolutionPolicy::NO_BORDER);
    harness.stepFrame();

    const std::string path = ::testing::TempDir() + "platform_shot/frame.png";
    ASSERT_TRUE(harness.screenshot(path)) << "missing folders are made";
    // Read back from disk, so the check covers the written file as well as the rendering.
    const kt::Image image = kt::loadImageFile(path);
    ASSERT_EQ(image.width(), 320);
    ASSERT_EQ(image.height(), 480);
    // Rows count from the top: row 470 of 480 is 10 pixels above the bottom. The 100 point square
    // covers 50 pixels at this scale, so column 10 is inside it and column 60 is outside.
    EXPECT_EQ(image.getPixel(10, 470).r, 255) << "the square is at the bottom left";
    EXPECT_EQ(image.getPixel(60, 470).r, 0) << "and 50 pixels wide";
    // Folders cannot be made under /proc, so the shot reports failure instead of a file.
    EXPECT_FALSE(harness.screenshot("/proc/no/such/place.png"));
}

TEST_F(HarnessTest, AFailedLaunchIsReported) {
    delegate.launchSucceeds = false;
    // Built by hand here so that the results of launch() and run() can be read directly. A refused
    // launch makes run() return 1, apart from the 2 that runApplication gives for a bad command
    // line.
    app = std::make_unique<kt::Application>(delegate, headless());
    EXPECT_FALSE(app->launch());
    EXPECT_EQ(app->run(), 1);
}

}  // namespace
