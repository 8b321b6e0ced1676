/*
 * Runs a fade and a page turn between two plain coloured scenes in fixed steps of 1/60 second, and
 * samples pixels part way through and after the end. Each test makes the red scene current with
 * one step, asks for the transition, and takes one more step before it starts timing. Every frame
 * is drawn from the scene the director reports as running at that moment.
 */
#include "engine/render/LayerColor.h"
#include "engine/scene/Transition.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class TransitionTest : public RenderFixture {
public:
    kt::Scene* coloured(Color4B c) {
        kt::Scene* scene = kt::Scene::create();
        scene->addChild(kt::LayerColor::create(c, 100, 100));
        return scene;
    }
    // Advances by this much from now, not up to an absolute time. Rounding to whole frames gives
    // 15 steps for 0.25 and 18 for 0.3, even if the float product falls just short.
    void stepTo(float seconds) {
        const int frames = int(seconds * 60 + 0.5f);
        for (int i = 0; i < frames; ++i) kt::Director::getInstance()->step(1 / 60.0f);
    }
};

TEST_F(TransitionTest, FadeGoesThroughTheColour) {
    kt::Director* director = kt::Director::getInstance();
    director->runWithScene(coloured(kRed));
    director->step(1 / 60.0f);
    director->replaceScene(kt::TransitionFade::create(1.0f, coloured(kBlue), {255, 255, 255}));
    director->step(1 / 60.0f);
    stepTo(0.25f);  // old scene half way into white
    Color4B c = at(renderer.renderScene(director->getRunningScene()), 50, 50);
    EXPECT_NEAR(c.r, 255, 3);
    // One frame is 1/30 of the half-second way into white, about 8.5 levels, so 12 allows one
    // frame either way.
    EXPECT_NEAR(c.g, 128, 12);
    stepTo(0.25f);  // all white
    c = at(renderer.renderScene(director->getRunningScene()), 50, 50);
    EXPECT_GT(c.g, 240);
    EXPECT_GT(c.b, 240);
    stepTo(0.25f);  // new scene half way out of white
    c = at(renderer.renderScene(director->getRunningScene()), 50, 50);
    EXPECT_NEAR(c.b, 255, 3);
    EXPECT_NEAR(c.r, 128, 12);
    stepTo(0.3f);
    c = at(renderer.renderScene(director->getRunningScene()), 50, 50);
    EXPECT_EQ(c, kBlue);
}

TEST_F(TransitionTest, PageTurnRevealsTheNewSceneFromTheLowerRightCorner) {
    kt::Director* director = kt::Director::getInstance();
    director->runWithScene(coloured(kRed));
    director->step(1 / 60.0f);
    director->replaceScene(kt::TransitionPageTurn::create(1.0f, coloured(kBlue)));
    director->step(1 / 60.0f);
    stepTo(0.4f);
    const kt::Image& frame = renderer.renderScene(director->getRunningScene());
    EXPECT_EQ(at(frame, 99, 1), kBlue);  // the lifted corner shows the new scene
    EXPECT_EQ(at(frame, 1, 99), kRed);   // the far corner is still the old page
    // The page's pale back lies folded over the old page.
    int pale = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const Color4B c = frame.getPixel(x, y);
            // Plain red and plain blue both have channels at 0, so neither counts.
            pale += c.r > 150 && c.g > 150 && c.b > 150;
        }
    EXPECT_GT(pale, 500);
    stepTo(0.7f);
    EXPECT_EQ(at(renderer.renderScene(director->getRunningScene()), 1, 99), kBlue);
}

}  // namespace
