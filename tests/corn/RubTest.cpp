// Rubbing the held cob: when kernels come off, the rubbing sound, the cob's four pictures
// and the count of kernels per cob.
#include <map>

#include "StripCornFixture.h"

namespace {

using kt::AudioRequestKind;

class RubTest : public StripCornTest {
protected:
    void SetUp() override {
        StripCornTest::SetUp();
        waitForPlate();
        dropCob(2, overBowl());
        ASSERT_TRUE(node(held(0))->isVisible());
    }
};

TEST_F(RubTest, AFingerHeldStillStopsKernelsAtTheNextTickAndMovingAgainGivesOneAtOnce) {
    startRub(0);
    rubFrames(1);
    EXPECT_EQ(screen->getStripCount(), 1);  // the first move gives a kernel at once
    rubFrames(23);                          // 0.4 s more: a kernel every 0.2 s
    EXPECT_EQ(screen->getStripCount(), 3);

    holdStill(30);  // moves of 2 points are no rubbing
    EXPECT_EQ(screen->getStripCount(), 3);
    EXPECT_FALSE(screen->isRubbing());
    EXPECT_FALSE(screen->isScheduled("addCorn"));

    rubFrames(1);
    EXPECT_EQ(screen->getStripCount(), 4);
    lift();
}

TEST_F(RubTest, RubbingOutsideTheCobGivesNothing) {
    const kt::Rect area = screen->getStripArea();
    harness().touchDown(kRubFinger, {area.getMidX(), area.getMinY() - 60});
    for (int i = 1; i <= 60; ++i) {
        harness().touchMove(kRubFinger,
                            {area.getMidX() + (i % 2 ? 30.0f : -30.0f), area.getMinY() - 60});
        harness().stepFrame();
    }
    harness().touchUp(kRubFinger, {area.getMidX(), area.getMinY() - 60});
    EXPECT_EQ(screen->getStripCount(), 0);
    EXPECT_TRUE(kernels().empty());
    EXPECT_EQ(soundRequests(AudioRequestKind::PlayEffect, kRubSound), 0);
}

TEST_F(RubTest, LiftingTheFingerStopsTheSoundAtOnceAndTheNextRubStartsItAgain) {
    startRub(0);
    rubFrames(3);
    ASSERT_EQ(soundRequests(AudioRequestKind::PlayEffect, kRubSound), 1);
    const int id = screen->getLoopSoundId();
    ASSERT_NE(id, -1);

    lift();  // no frame passes
    ASSERT_GE(soundRequests(AudioRequestKind::StopEffect), 1);
    EXPECT_EQ(harness().getAudioRecord()->getRequests().back().kind, AudioRequestKind::StopEffect);
    EXPECT_EQ(harness().getAudioRecord()->getRequests().back().id, static_cast<unsigned>(id));
    EXPECT_EQ(screen->getLoopSoundId(), -1);

    startRub(0);
    rubFrames(2);
    EXPECT_EQ(soundRequests(AudioRequestKind::PlayEffect, kRubSound), 2);
    lift();
}

TEST_F(RubTest, ACobGivesNineteenKernelsGettingBarerAfterTheFirstSeventhThirteenthAndLast) {
    std::map<int, std::string> pictureAt;  // strip count -> picture of the held cob
    startRub(0);
    for (int frame = 0; frame < 600 && screen->getCobIndex() == 0; ++frame) {
        rubFrames(1);
        pictureAt[screen->getStripCount()] = pictureOf(held(0));
    }
    const std::string stage = "PNG/popcorn_make_1/corn";
    for (int count = 1; count <= 19; ++count) {
        const int expected = count >= 19 ? 4 : count >= 13 ? 3 : count >= 7 ? 2 : 1;
        EXPECT_NE(pictureAt[count].find(stage + std::to_string(expected) + ".png"),
                  std::string::npos)
            << "after kernel " << count << ": " << pictureAt[count];
    }
    EXPECT_EQ(screen->getStripCount(), 19);
    EXPECT_EQ(kernels().size(), 19u);

    // The bare cob takes no more kernels however long the finger goes on.
    rubFrames(60);
    lift();
    EXPECT_EQ(kernels().size(), 19u);
    EXPECT_EQ(screen->getLoopSoundId(), -1);
}

TEST_F(RubTest, ThreeCobsGiveFiftySevenKernels) {
    rubBare(0);
    harness().step(2.1);
    stripOneCob();
    harness().step(2.1);
    stripOneCob();
    EXPECT_EQ(screen->getCobIndex(), 3);
    EXPECT_EQ(kernels().size(), 57u);
}

}  // namespace
