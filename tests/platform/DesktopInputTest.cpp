/*
 * Feeds raw desktop events, in window pixels with y pointing down, into DesktopInput and checks
 * what the game receives. Mouse, modifier and touch screen calls travel through the director's
 * event dispatcher to a listener on the running scene, which writes each touch as a line of text.
 * The tests compare that log whole, so order, ids and positions are all checked. Tilt takes
 * another path: arrow keys set a direction, updateTilt advances the angle by elapsed time, and
 * getReading gives the resulting vector.
 */
#include <cmath>

#include "PlatformFixture.h"
#include "engine/platform/DesktopInput.h"

namespace {

using kt::Vec2;

// What every finger did, by id.
struct FingerLog {
    std::vector<std::string> events;  // "began 0 (x,y)" ...
};

// Rounds coordinates to whole points, so the expected logs stay short and tiny float errors do not
// show.
std::string describe(const char* what, kt::Touch* touch) {
    char text[96];
    std::snprintf(text, sizeof text, "%s %d (%.0f,%.0f)", what, touch->getID(),
                  touch->getLocation().x, touch->getLocation().y);
    return text;
}

class DesktopInputTest : public ::testing::Test {
protected:
    // The frame stepped after runWithScene lets the scene start running before the listener is
    // attached to it and touches arrive.
    void SetUp() override {
        director->reset();
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(1.0f / 60);
        listener = kt::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](kt::Touch* t, kt::Event*) {
            log.events.push_back(describe("began", t));
            // Claiming the touch is what makes its later moves and its end reach this listener.
            return true;
        };
        listener->onTouchMoved = [this](kt::Touch* t, kt::Event*) {
            log.events.push_back(describe("moved", t));
        };
        listener->onTouchEnded = [this](kt::Touch* t, kt::Event*) {
            log.events.push_back(describe("ended", t));
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, scene);
    }
    void TearDown() override { director->reset(); }

    kt::Director* director = kt::Director::getInstance();
    kt::Scene* scene = nullptr;
    kt::EventListenerTouchOneByOne* listener = nullptr;
    FingerLog log;
    kt::DesktopInput input;
};

TEST_F(DesktopInputTest, WindowPixelsBecomeDesignPointsOfTheFittedCanvas) {
    // A frame twice the canvas: two pixels a point, y flipped.
    director->setFrameSize(1280, 1920);
    director->setDesignResolutionSize(640, 960, kt::ResolutionPolicy::NO_BORDER);
    EXPECT_EQ(kt::DesktopInput::pixelToDesign({0, 1920}), Vec2(0, 0));
    EXPECT_EQ(kt::DesktopInput::pixelToDesign({1280, 0}), Vec2(640, 960));
    // A wider frame under no-border: the canvas is cropped top and bottom.
    director->setFrameSize(960, 960);
    // The scale is the larger of 960/640 and 960/960, so 1.5. Only 960 / 1.5 = 640 points of
    // height fit, which hides 160 at the top and 160 at the bottom; the window's lower edge is
    // therefore design y 160.
    EXPECT_EQ(kt::DesktopInput::pixelToDesign({480, 480}), Vec2(320, 480));
    EXPECT_EQ(kt::DesktopInput::pixelToDesign({0, 960}), Vec2(0, 160));
}

// No frame size is set here and one pixel is one point, so pixel y 900 becomes 960 - 900 = 60.
TEST_F(DesktopInputTest, TheLeftButtonIsOneFinger) {
    input.mouseMove({5, 5});  // hovering touches nothing
    input.mouseDown({100, 900});
    input.mouseMove({110, 890});
    input.mouseUp({120, 880});
    EXPECT_EQ(log.events, (std::vector<std::string>{"began 0 (100,60)", "moved 0 (110,70)",
                                                    "ended 0 (120,80)"}));
}

// The twin sits at (640 - x, 960 - y) in design points. When the button goes up with the modifier
// still held, the twin ends first and the mouse finger second.
TEST_F(DesktopInputTest, AHeldModifierAddsAFingerMirroredAroundTheCentre) {
    input.setMirrorHeld(true);
    input.mouseDown({100, 860});  // design (100, 100); the twin at (540, 860)
    input.mouseMove({200, 760});
    input.setMirrorHeld(false);  // letting go lifts the twin, the mouse finger stays
    input.mouseMove({210, 760});
    input.setMirrorHeld(true);  // and pressing again mid-drag brings it back
    input.mouseUp({210, 760});
    EXPECT_EQ(log.events, (std::vector<std::string>{
                              "began 0 (100,100)", "began 1 (540,860)", "moved 0 (200,200)",
                              "moved 1 (440,760)", "ended 1 (440,760)", "moved 0 (210,200)",
                              "began 1 (430,760)", "ended 1 (430,760)", "ended 0 (210,200)"}));
}

// The mouse holds id 0 and the twin's id 1 is skipped even though no twin is down, so screen
// fingers start at 2. The system's own finger numbers serve only to match later events to the
// right finger.
TEST_F(DesktopInputTest, TouchScreenFingersGetTheirOwnIds) {
    input.mouseDown({0, 960});
    input.fingerDown(987654321, {10, 950});
    input.fingerDown(42, {20, 940});
    input.fingerUp(987654321, {10, 950});
    input.fingerDown(7, {30, 930});  // takes the id that was freed
    input.fingerMove(99, {1, 1});    // unknown fingers are ignored
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"began 0 (0,0)", "began 2 (10,10)", "began 3 (20,20)",
                                        "ended 2 (10,10)", "began 2 (30,30)"}));
}

TEST_F(DesktopInputTest, HoldingAnArrowTiltsTheDeviceAndLettingGoLevelsIt) {
    EXPECT_EQ(input.getReading(), kt::Vec3(0, 0, -1)) << "lying flat, face up";
    input.arrowKey(kt::DesktopInput::Arrow::Right, true);
    // At an angle a to the right the reading is (sin a, 0, -cos a), so 30 degrees gives x = 0.5
    // and z = -0.866.
    EXPECT_TRUE(input.updateTilt(0.25f));  // 30 degrees of the 60
    EXPECT_NEAR(input.getReading().x, 0.5, 1e-5);
    EXPECT_NEAR(input.getReading().z, -std::sqrt(3.0) / 2, 1e-5);
    input.updateTilt(1.0f);
    EXPECT_NEAR(input.getReading().x, std::sqrt(3.0) / 2, 1e-5) << "at most 60 degrees";
    EXPECT_FALSE(input.updateTilt(0.1f)) << "held at the limit nothing changes";

    input.arrowKey(kt::DesktopInput::Arrow::Right, false);
    input.arrowKey(kt::DesktopInput::Arrow::Up, true);
    // One update both levels the released axis and tilts the held one; a full second is long
    // enough for each to reach its goal.
    input.updateTilt(1.0f);
    EXPECT_NEAR(input.getReading().x, 0, 1e-5);
    EXPECT_NEAR(input.getReading().y, std::sqrt(3.0) / 2, 1e-5) << "up tips the top edge down";
    input.arrowKey(kt::DesktopInput::Arrow::Up, false);
    input.arrowKey(kt::DesktopInput::Arrow::Left, true);
    input.updateTilt(1.0f);
    EXPECT_NEAR(input.getReading().x, -std::sqrt(3.0) / 2, 1e-5);
}

}  // namespace
