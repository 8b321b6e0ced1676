/*
 * Covers two separate things: a panel stretched from a small picture, and an action that swaps a
 * sprite's frames over time. The panel is rendered and probed on both sides of its borders. The
 * animation needs no rendering: the Director is stepped and the sprite's current texture is read
 * after each step.
 */
#include "engine/render/Animate.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Scale9Sprite.h"
#include "engine/render/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class Scale9AnimateTest : public RenderFixture {};

TEST_F(Scale9AnimateTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 12 x 12: a 4-pixel red frame around a green centre.
    writePicture("panel.png", 12, 12,
                 [](int x, int y) { return (x < 4 || x >= 8 || y < 4 || y >= 8) ? kRed : kGreen; });
    kt::Scale9Sprite* panel = kt::Scale9Sprite::create("panel.png", kt::Rect(4, 4, 4, 4));
    ASSERT_NE(panel, nullptr);
    panel->setPreferredSize({60, 40});
    // With the anchor at the corner the panel covers x 20 to 80 and y 30 to 70, so its green
    // centre must run from x 24 to 76 and y 34 to 66.
    panel->setAnchorPoint({0, 0});
    panel->setPosition(20, 30);
    kt::Scene* scene = newScene();
    scene->addChild(panel);
    const kt::Image& frame = renderer.renderScene(scene);
    // Borders stay 4 points thick; the centre fills the rest.
    expectColour(at(frame, 21.5f, 31.5f), kRed);
    // 23.5 and 24.5 are the middles of neighbouring pixels, so a border off by one point fails.
    expectColour(at(frame, 23.5f, 50), kRed);
    expectColour(at(frame, 24.5f, 50), kGreen);
    expectColour(at(frame, 75.5f, 50), kGreen);
    expectColour(at(frame, 76.5f, 50), kRed);
    expectColour(at(frame, 50, 34.5f), kGreen);
    expectColour(at(frame, 50, 33.5f), kRed);
    expectColour(at(frame, 50, 66.5f), kRed);
    expectColour(at(frame, 81, 50), {0, 0, 0, 255});

    // Without insets the whole picture stretches: the frame grows with it.
    panel->setCapInsets(kt::Rect());
    const kt::Image& stretched = renderer.renderScene(scene);
    // This point was green with the insets, when the centre began at x 24. The border now ends at
    // 20 + 20 = 40, between the two probes.
    expectColour(at(stretched, 36, 50), kRed);  // 4/12 of 60 = 20 points of border
    expectColour(at(stretched, 42, 50), kGreen);
}

TEST_F(Scale9AnimateTest, AnimateShowsEachFrameInTurn) {
    writeSolid("r.png", 4, 4, kRed);
    writeSolid("g.png", 4, 4, kGreen);
    writeSolid("b.png", 4, 4, kBlue);
    kt::Animation* animation = kt::Animation::create();
    for (const char* file : {"r.png", "g.png", "b.png"})
        ASSERT_TRUE(animation->addSpriteFrameWithFile(file));
    animation->setDelayPerUnit(0.1f);
    animation->setLoops(2);
    animation->setRestoreOriginalFrame(true);
    kt::AnimationCache::getInstance()->addAnimation(animation, "blink");
    ASSERT_EQ(kt::AnimationCache::getInstance()->getAnimation("blink"), animation);

    kt::Scene* scene = newScene();
    kt::Director::getInstance()->runWithScene(scene);
    kt::Director::getInstance()->step(1 / 60.0f);
    // A grey used by none of the three frames, so the return to the original can be told from
    // another turn of the loop.
    kt::Sprite* sprite = kt::Sprite::create(writeSolid("start.png", 4, 4, {9, 9, 9, 255}));
    kt::SpriteFrame* original = sprite->getSpriteFrame();
    scene->addChild(sprite);
    kt::Animate* animate = kt::Animate::create(animation);
    // 3 frames of 0.1 s, played twice.
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    // Reads the texture the sprite holds now, so it must be called again after every step.
    auto shown = [&] { return sprite->getTexture()->getImage().getPixel(0, 0); };
    std::vector<Color4B> seen;
    // 40 steps last about 0.67 s, enough for the 0.6 s of animation and the restoring at its end.
    for (int frame = 0; frame < 40; ++frame) {
        kt::Director::getInstance()->step(1 / 60.0f);
        // Each frame stays for about 6 steps, so only changes are kept. The list must begin with
        // red, which means the first step already replaces the grey.
        if (seen.empty() || seen.back() != shown()) seen.push_back(shown());
    }
    // r g b r g b, then back to the original frame.
    const std::vector<Color4B> expected = {kRed,   kGreen, kBlue,         kRed,
                                           kGreen, kBlue,  {9, 9, 9, 255}};
    EXPECT_EQ(seen, expected);
    // Compares pointers: the very same frame object must be back, not just one that looks alike.
    EXPECT_EQ(sprite->getSpriteFrame(), original);
    // The fixture does not clear this cache, so the test has to empty it itself.
    kt::AnimationCache::getInstance()->removeAllAnimations();
}

}  // namespace
