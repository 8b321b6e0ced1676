/*
 * Drives the whole game headless from launch through loading, title and food choice, and judges it
 * mostly by its trace: timed lines such as "screen HomeLayer" or "input off". A test steps the
 * clock, taps a node by name, waits for a fact, then compares the times or counts of facts. The
 * trace builds up from launch, so a repeated event is waited for by its count, and timeOf gives
 * the first match unless told to look later. Waits come before reads, because timeOf is empty
 * until the fact has been traced.
 */
#include <sys/wait.h>

#include <fstream>

#include "GameFixture.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/Transition.h"
#include "engine/ui/Widget.h"
#include "framework/SoundPlayer.h"
#include "game/FoodData.h"

namespace {

class ScreenFlowTest : public GameFixture {};

TEST_F(ScreenFlowTest, LoadingHandsOverAfterSixSecondsOfGameTimeEvenAcrossABackgroundPause) {
    harness().step(2.0);
    harness().enterBackground();
    harness().step(3.0);  // the app clock runs on, the game's stands still
    harness().enterForeground();
    // 5 s of the expected 10.2 s have passed by now, so the default limit of 15 s leaves ample
    // room.
    ASSERT_TRUE(waitForFact("screen HomeLayer"));
    // 6 s of game time, 3 s in the background, then the 1.2 s page turn.
    EXPECT_NEAR(*timeOf("screen HomeLayer"), 6.0 + 3.0 + 1.2, 0.05);
}

TEST_F(ScreenFlowTest, TheMusicPausesInTheBackgroundAndTheScreenCarriesOn) {
    reachHome();
    harness().enterBackground();
    harness().step(1.0);
    harness().enterForeground();
    harness().step(0.1);
    EXPECT_EQ(countOf("music-pause"), 1);
    EXPECT_EQ(countOf("music-resume"), 1);
    // A single start beside the pause and the resume shows that the track carried on and was not
    // played afresh.
    EXPECT_EQ(countOf("music sound/bg/music MAKE-ML16.mp3"), 1);
    ASSERT_TRUE(harness().tapNode("btn_play"));
    EXPECT_TRUE(waitForFact("screen ChooseLayer"));
}

TEST_F(ScreenFlowTest, BackDuringLoadingDoesNothing) {
    harness().step(1.0);
    harness().pressBack();
    harness().step(1.0);
    EXPECT_EQ(countOf("dialog "), 0);
    // Only 2 s of the 6 s of loading have passed, so a title screen here would mean that the back
    // key had cut loading short.
    EXPECT_EQ(countOf("screen HomeLayer"), 0);
}

TEST_F(ScreenFlowTest, TitleScreenAsksToExitAndYesEndsTheApp) {
    reachHome();
    EXPECT_EQ(harness().getTraceFacts("music sound/bg/music MAKE-ML16.mp3").size(), 1u);
    harness().pressBack();
    ASSERT_TRUE(waitForFact("dialog \"Are you sure you want to exit this game?\""));
    // A second back key closes it with "no", and the title screen stays.
    harness().step(0.6);
    harness().pressBack();
    ASSERT_TRUE(waitForFact("dialog-closed 1"));
    harness().step(0.5);
    EXPECT_TRUE(harness().isRunning());

    harness().pressBack();
    // The first dialog's line is still in the trace, so a wait for one would succeed at once; the
    // new dialog needs a count of 2.
    ASSERT_TRUE(waitForFact("dialog \"Are you sure you want to exit this game?\"", 2));
    harness().step(0.6);
    ASSERT_TRUE(harness().tapNode("btn_yes"));
    ASSERT_TRUE(waitForFact("dialog-closed 0"));
    // timeOf wants a time strictly later than its second argument. Going back 1e-6 s lets in an
    // "input off" traced at the very moment of closing, while earlier ones stay out.
    EXPECT_TRUE(timeOf("input off", *timeOf("dialog-closed 0") - 1e-6).has_value());
    harness().step(1.0);
    EXPECT_FALSE(harness().isRunning());
}

TEST_F(ScreenFlowTest, PlayOpensTheChoiceAndStartOverComesBackWithoutRestartingTheMusic) {
    reachChoice();
    const double choice = *timeOf("screen ChooseLayer");
    const double tapped = *timeOf("sound sound/start.mp3");
    EXPECT_NEAR(choice - tapped, 0.8, 0.05);  // the white fade

    harness().pressBack();
    ASSERT_TRUE(waitForFact("dialog \"Do you want to start over with a new game?\""));
    harness().step(0.6);
    ASSERT_TRUE(harness().tapNode("btn_yes"));
    ASSERT_TRUE(waitForFact("screen HomeLayer", 2));
    harness().step(3.0);
    // The same track all along: started once, never stopped again.
    EXPECT_EQ(harness().getTraceFacts("music sound/bg/music MAKE-ML16.mp3").size(), 1u);
    // The intro ran again: the play button is back and pulsing.
    kt::Node* play = harness().findNode("btn_play");
    ASSERT_NE(play, nullptr);
    EXPECT_TRUE(play->isVisible());
}

TEST_F(ScreenFlowTest, TheTitleHoldsStillUnderTheFadeToTheChoice) {
    reachHome();
    harness().step(4.0);  // the logo bobs and the play button pulses by now
    // Counted references keep both nodes alive for the later reads, even if the change of screen
    // lets go of them.
    const kt::RefPtr<kt::Node> logo(harness().findNode("logo"));
    const kt::RefPtr<kt::Node> play(harness().findNode("btn_play"));
    ASSERT_TRUE(logo && play);
    ASSERT_TRUE(harness().tapNode("btn_play"));
    ASSERT_TRUE(harness().waitFor(
        [] {
            return dynamic_cast<kt::TransitionFade*>(
                kt::Director::getInstance()->getRunningScene());
        },
        1.0));
    // Read only once the fade is the running scene, so movement between the tap and its start does
    // not matter. The exact comparison below then catches even one small step of the bob or the
    // pulse.
    const kt::Vec2 at = logo->getPosition();
    const float scale = play->getScale();
    for (int i = 0; i < 15; ++i) harness().stepFrame();
    EXPECT_EQ(logo->getPosition(), at);
    EXPECT_EQ(play->getScale(), scale);
}

TEST_F(ScreenFlowTest, ASecondTapOnPlayDoesNothing) {
    reachHome();
    // The spot is looked up once, so the second tap lands on the same point whatever the first did
    // to the button.
    const kt::Vec2 play = *harness().getNodeCentre("btn_play");
    harness().tap(play);
    harness().tap(play);
    ASSERT_TRUE(waitForFact("screen ChooseLayer"));
    EXPECT_EQ(countOf("sound sound/start.mp3"), 1);
}

TEST_F(ScreenFlowTest, ChoosingSodaTakesTwoPointSevenSecondsWithInputOff) {
    reachChoice();
    harness().step(2.0);
    // timeOf returns the first match, so an "input off" left from an earlier screen change would
    // spoil the 2.7 s measured below. The counts at the end also start from here.
    harness().clearTrace();
    ASSERT_TRUE(harness().tapNode("Soda"));
    const double off = *timeOf("input off");
    // Taps and the back key during the animation reach nothing.
    harness().step(0.5);
    // True here means that the tap was sent, not that the food answered; the module name checked
    // below shows that it had no effect.
    ASSERT_TRUE(harness().tapNode("Popcorn"));
    harness().pressBack();
    ASSERT_TRUE(waitForFact("input on"));
    EXPECT_NEAR(*timeOf("input on") - off, 2.7, 0.05);
    EXPECT_EQ(countOf("dialog "), 0);
    EXPECT_EQ(FoodData::getModuleName(), "Soda");
    EXPECT_EQ(SoundPlayer::getInstance()->getCurrentMusic(), "sound/bg/ice cream soda.mp3");
    EXPECT_EQ(countOf("sound sound/general/celebrate.mp3"), 1);
}

TEST_F(ScreenFlowTest, TheSodaOpensTheFlavourChoiceUnderAPageTurn) {
    reachChoice();
    harness().step(2.0);
    ASSERT_TRUE(harness().tapNode("Soda"));
    ASSERT_TRUE(waitForFact("screen SodaChooseLayer"));
    // The page turn starts with the soda's music and lasts 1.8 s.
    EXPECT_NEAR(*timeOf("screen SodaChooseLayer") - *timeOf("music sound/bg/ice cream soda.mp3"),
                1.8, 0.05);
    EXPECT_EQ(countOf("log ChooseLayer:"), 0) << "no missing-screen line any more";
}

TEST_F(ScreenFlowTest, TheHomeButtonSlidesInFromTheLeftAndAsksToStartOver) {
    reachChoice();
    kt::Node* button = harness().findNode("btn_home");
    ASSERT_NE(button, nullptr);
    harness().step(1.2);
    EXPECT_TRUE(button->isVisible());
    // The design is 640 points wide, so below 320 means the left half.
    EXPECT_LT(button->getPositionX(), 320);
    ASSERT_TRUE(harness().tapNode("btn_home"));
    ASSERT_TRUE(waitForFact("dialog \"Do you want to start over with a new game?\""));
    harness().step(0.6);
    ASSERT_TRUE(harness().tapNode("btn_no"));
    ASSERT_TRUE(waitForFact("dialog-closed 1"));
    harness().step(0.5);
    // The one title screen is that of the launch; a second would mean that "no" had started over.
    EXPECT_EQ(countOf("screen HomeLayer"), 1);
}

TEST_F(ScreenFlowTest, ThePrivacyButtonOpensThePrivacyPageInTheBrowser) {
    // A stand-in browser opener that writes down what it was asked to open.
    const std::filesystem::path bin = folder / "bin";
    std::filesystem::create_directories(bin);
    std::ofstream(bin / "xdg-open")
        << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (bin / "url").string() << "'\n";
    // The script needs its execute permission, or the search through PATH would pass it over.
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    reachHome();
    ASSERT_TRUE(harness().tapNode("btn_privacy"));
    // The grown-up check comes first.
    ASSERT_TRUE(harness().answerParentGate());
    ASSERT_TRUE(waitForFact("open-url "));
    // wait blocks until a child process ends and returns -1 when none is left, so the opener has
    // finished writing its file before it is read.
    while (::wait(nullptr) > 0) {
    }
    ::setenv("PATH", path.c_str(), 1);
    std::ifstream opened(bin / "url");
    std::string url;
    std::getline(opened, url);
    // rfind from position 0 can match only at the start, so this is a prefix test; an empty file
    // fails it too.
    EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_TRUE(harness().isRunning());
}

TEST_F(ScreenFlowTest, TheMoreGamesButtonIsNeverShown) {
    reachHome();
    kt::Node* more = harness().findNode("btn_more");
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->isVisible());
    // With a scale of 0, making the node visible would not be enough to show it.
    EXPECT_EQ(more->getScale(), 0.0f);
}

}  // namespace
