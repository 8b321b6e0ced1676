// A frame drawn again only where its draws changed shows, pixel for pixel, what a frame drawn
// whole shows, whatever the scene does from frame to frame.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/render/ClipRectNode.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TransformCache.h"
#include "engine/scene/Transition.h"
#include "tests/render/WholeRedrawFixture.h"

namespace {

using kt::Color4B;

class DamageRedrawTest : public WholeRedrawFixture {
public:
    void SetUp() override {
        WholeRedrawFixture::SetUp();
        writeSolid("dot.png", 6, 6, {255, 255, 255, 255});
        folder.write(
            "sparks.plist",
            "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
            "<key>texture</key><string>dot.png</string>"
            "<key>totalParticles</key><integer>30</integer>"
            "<key>emissionRate</key><real>40</real><key>duration</key><real>-1</real>"
            "<key>life</key><real>0.6</real><key>angle</key><real>90</real>"
            "<key>angleVariance</key><real>60</real><key>speed</key><real>60</real>"
            "<key>startSize</key><real>5</real><key>startSpin</key><real>0</real>"
            "<key>endSpin</key><real>180</real>"
            "<key>startColor</key><array><real>1</real><real>0.8</real><real>0.2</real>"
            "<real>1</real></array><key>endColor</key><array><real>1</real><real>0.2</real>"
            "<real>0.6</real><real>0</real></array></dict></plist>");
    }

    kt::Sprite* sprite(kt::Node* parent, const char* file, float x, float y) {
        kt::Sprite* s = kt::Sprite::create(file);
        s->setPosition(x, y);
        parent->addChild(s);
        return s;
    }

    // The sky, scaled, seen through `stencil` where its alpha passes the threshold, at (x, y)
    // of `parent`.
    kt::ClippingNode* skyThrough(kt::Node* parent, kt::Node* stencil, float threshold, float x,
                                 float y, float skyScale) {
        kt::ClippingNode* clip = kt::ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        clip->setPosition(x, y);
        sprite(clip, "sky.png", 0, 0)->setScale(skyScale);
        parent->addChild(clip);
        return clip;
    }
};

TEST_F(DamageRedrawTest, EveryFrameMatchesAWholeRedrawWhileTheSceneChanges) {
    kt::Scene* scene = newScene();
    kt::Director::getInstance()->runWithScene(scene);
    sprite(scene, "sky.png", 50, 50);
    kt::Sprite* mover = sprite(scene, "blob.png", 10, 20);
    kt::Sprite* turner = sprite(scene, "blob.png", 70, 70);
    kt::Sprite* grower = sprite(scene, "blob.png", 30, 80);
    kt::Sprite* fader = sprite(scene, "blob.png", 80, 25);

    // Content seen through a moving stencil, and a panel a child slides out of.
    kt::Sprite* stencil = kt::Sprite::create("blob.png");
    skyThrough(scene, stencil, 0.5f, 50, 45, 0.3f);
    kt::ClipRectNode* panel = kt::ClipRectNode::create();
    panel->setContentSize({30, 20});
    panel->setClippingRegion({0, 0, 30, 20});
    panel->setPosition(5, 55);
    kt::Sprite* sliding = sprite(panel, "blob.png", 5, 10);
    scene->addChild(panel);

    kt::ParticleSystem* sparks = kt::ParticleSystem::create("sparks.plist");
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(60, 10);
    scene->addChild(sparks);

    kt::RenderTexture* canvas = kt::RenderTexture::create(20, 20);
    canvas->setPosition(85, 85);
    canvas->clear(1, 0.5f, 0, 1);
    scene->addChild(canvas);

    kt::Sprite* visitor = nullptr;
    for (int frame = 0; frame < 48; ++frame) {
        mover->setPosition(10 + frame * 0.37f, 20 + frame * 0.21f);
        turner->setRotation(frame * 7.3f);
        grower->setScale(1 + frame * 0.013f);
        fader->setOpacity(uint8_t(255 - frame * 5));
        fader->setColor({255, uint8_t(255 - frame * 3), 200});
        stencil->setPosition(frame * 0.5f - 10, 0);
        sliding->setPosition(5 + frame * 0.8f, 10);
        if (frame == 6) sparks->resetSystem();
        if (frame == 12) {
            canvas->begin();
            kt::Sprite* ink = kt::Sprite::create("blob.png");
            ink->setPosition(10, 10);
            canvas->drawNode(ink);
            canvas->end();
        }
        if (frame == 16) visitor = sprite(scene, "blob.png", 40, 30);
        if (frame == 20) visitor->setLocalZOrder(-1);
        if (frame == 24) turner->setVisible(false);
        if (frame == 28) visitor->removeFromParent();
        if (frame == 32)
            renderer.setClearColor({40, 0, 0, 255}), whole.setClearColor({40, 0, 0, 255});
        kt::Director::getInstance()->step(1 / 60.0f);
        ASSERT_GE(drawBoth(scene, frame), 0);
    }
}

TEST_F(DamageRedrawTest, AStillFrameDrawsNothingAndASmallMoveLittle) {
    kt::Scene* scene = newScene();
    sprite(scene, "sky.png", 50, 50);
    kt::Sprite* mover = sprite(scene, "blob.png", 20, 20);
    kt::Sprite* turned = sprite(scene, "blob.png", 70, 70);
    turned->setRotation(30);
    const long long all = 150LL * 220;
    EXPECT_EQ(drawBoth(scene, 0), all);  // nothing kept yet
    EXPECT_EQ(drawBoth(scene, 1), 0);
    mover->setPosition(21.5f, 20);
    const long long moved = drawBoth(scene, 2);
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, all / 5);
    EXPECT_EQ(drawBoth(scene, 3), 0);
    // Drifting by a small fraction of a pixel, upright or turned, lands on the same whole
    // pixels: nothing to draw.
    mover->setPosition(21.5f, 20.002f);
    turned->setPosition(70.002f, 70);
    EXPECT_EQ(drawBoth(scene, 31), 0);
    // Off, every frame is drawn whole.
    renderer.setDamageTracking(false);
    EXPECT_EQ(drawBoth(scene, 4), all);
    renderer.setDamageTracking(true);
    EXPECT_EQ(drawBoth(scene, 5), all);
    EXPECT_EQ(drawBoth(scene, 6), 0);
}

// A screen held still keeps the filtered pictures of what it shows, though the kept frame
// shows them without drawing them: a pop-up's backdrop drawn over it then copies them rather
// than filtering the whole screen again in one frame. What leaves the screen is let go.
TEST_F(DamageRedrawTest, AStillScreenKeepsTheFilteredPicturesItShowsUntilTheyLeave) {
    kt::Scene* scene = newScene();
    kt::Sprite* grown = sprite(scene, "sky.png", 60, 80);
    grown->setScale(1.37f);
    kt::TransformCache& cache = kt::TransformCache::shared();
    cache.clear();
    // Sliding in, it is drawn at one size for a few frames: its filtered picture is kept.
    for (int frame = 0; frame < 6; ++frame) {
        grown->setPositionX(60.0f + float(frame));
        renderer.renderScene(scene);
    }
    const std::size_t kept = cache.bytes();
    ASSERT_GT(kept, 0u);
    for (int frame = 0; frame < 20; ++frame) renderer.renderScene(scene);
    EXPECT_TRUE(renderer.getDamage().empty());
    EXPECT_EQ(cache.bytes(), kept);
    grown->removeFromParent();
    for (int frame = 0; frame < 3; ++frame) renderer.renderScene(scene);
    EXPECT_EQ(cache.bytes(), 0u);
}

// A fade keeps the scene it shows in a layer of its own: it starts as the frame, and the frame
// takes it back when the fade is over. Both scenes move all along.
TEST_F(DamageRedrawTest, AFadeMatchesAWholeRedrawFromBeforeItBeginsToAfterItEnds) {
    kt::Director* director = kt::Director::getInstance();
    kt::Scene* before = newScene();
    sprite(before, "sky.png", 50, 50);
    kt::Sprite* walker = sprite(before, "blob.png", 20, 30);
    const kt::RefPtr<kt::Scene> keepBefore(before);  // it moves on after the fade lets it go
    director->runWithScene(before);
    director->step(1 / 60.0f);
    const long long all = 150LL * 220;
    int frame = 0;
    for (; frame < 3; ++frame) drawBoth(director->getRunningScene(), frame);
    kt::Scene* after = newScene();
    sprite(after, "sky.png", 60, 40)->setScale(1.5f);
    kt::Sprite* turner = sprite(after, "blob.png", 70, 70);
    director->replaceScene(kt::TransitionFade::create(0.3f, after, {255, 240, 200}));
    bool faded = false;
    for (; frame < 40; ++frame) {
        walker->setPosition(20 + frame * 0.7f, 30);
        turner->setRotation(float(frame * 7));
        director->step(1 / 60.0f);
        const bool fading = dynamic_cast<kt::TransitionFade*>(director->getRunningScene());
        const long long changed = drawBoth(director->getRunningScene(), frame);
        ASSERT_GE(changed, 0);
        // The window last showed the colour: the first frame after sends everything.
        if (faded && !fading) {
            EXPECT_EQ(changed, all) << "frame " << frame;
        }
        if (!fading && frame > 35) {
            EXPECT_LT(changed, all / 3) << "frame " << frame;
        }
        faded = fading;
    }
}

// A pop-up over an animating screen: a dim that fades in and a card that grows, with a
// picture seen through a stencil on it. The screen under it is kept as a backdrop, which must
// follow every change under the pop-up, the dim's and the card's included.
TEST_F(DamageRedrawTest, ACoverOverAnAnimatingSceneMatchesAWholeRedraw) {
    kt::Scene* scene = newScene();
    kt::Director::getInstance()->runWithScene(scene);
    sprite(scene, "sky.png", 50, 50);
    kt::Sprite* mover = sprite(scene, "blob.png", 10, 20);
    kt::Sprite* turner = sprite(scene, "blob.png", 70, 70);
    kt::Sprite* under = kt::Sprite::create("blob.png");
    skyThrough(scene, under, 0.5f, 30, 30, 0.4f);

    auto popUp = [&](float x, float y) {
        kt::Node* cover = kt::Node::create();
        cover->setCoversBelow(true);
        kt::LayerColor* dim = kt::LayerColor::create({20, 10, 40, 160});
        dim->setOpacity(0);
        cover->addChild(dim);
        kt::Node* card = kt::Node::create();
        card->setPosition(x, y);
        card->setScale(0.3f);
        card->setRotation(-8);
        cover->addChild(card);
        skyThrough(card, kt::Sprite::create("blob.png"), 0.01f, 0, 0, 0.5f);
        sprite(card, "blob.png", 0, -12);
        return std::pair{cover, card};
    };
    auto [cover, card] = popUp(50, 55);
    kt::RefPtr<kt::Node> keep(cover);  // added on the third frame
    kt::Node* dim = cover->getChildren()[0];
    kt::Node* second = nullptr;
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == 2) scene->addChild(cover, 10);
        // The screen under the pop-up goes on changing now and then, the pop-up every frame.
        if (frame % 3 == 0) mover->setPosition(10 + frame * 0.9f, 20 + frame * 0.4f);
        if (frame % 5 == 0) turner->setRotation(frame * 4.5f);
        if (frame == 20) under->setPosition(4, 2);
        dim->setOpacity(uint8_t(std::min(255, frame * 20)));
        card->setScale(std::min(1.0f, 0.3f + frame * 0.04f));
        card->setRotation(std::min(0.0f, -8 + frame * 0.5f));
        if (frame == 30) {
            // A second pop-up over the first, and a new colour under everything.
            second = popUp(40, 40).first;
            scene->addChild(second, 20);
            renderer.setClearColor({0, 40, 0, 255}), whole.setClearColor({0, 40, 0, 255});
        }
        if (frame == 38) second->removeFromParent();
        if (frame == 44) cover->setVisible(false);
        if (frame == 46) cover->setVisible(true);
        if (frame == 52) cover->removeFromParent();
        kt::Director::getInstance()->step(1 / 60.0f);
        ASSERT_GE(drawBoth(scene, frame), 0);
        const bool shown = frame >= 2 && frame < 52 && (frame < 44 || frame >= 46);
        EXPECT_EQ(renderer.keepsBackdrop(), shown) << "frame " << frame;
    }
}

// Inside a clip or a stencil the cover does not lie over everything drawn before it: those
// frames are drawn in one layer, and nothing is kept for them.
TEST_F(DamageRedrawTest, ACoverInsideAClipIsDrawnWithTheRestOfTheFrame) {
    kt::Scene* scene = newScene();
    kt::Director::getInstance()->runWithScene(scene);
    sprite(scene, "sky.png", 50, 50);
    kt::Sprite* mover = sprite(scene, "blob.png", 10, 20);
    kt::ClipRectNode* panel = kt::ClipRectNode::create();
    panel->setContentSize({60, 60});
    panel->setClippingRegion({0, 0, 60, 60});
    panel->setClippingEnabled(true);
    panel->setPosition(20, 20);
    scene->addChild(panel);
    kt::ClippingNode* stencilled = kt::ClippingNode::create(kt::Sprite::create("blob.png"));
    stencilled->setPosition(70, 20);
    scene->addChild(stencilled);
    kt::Node* parents[] = {panel, stencilled};
    for (kt::Node* parent : parents) {
        kt::LayerColor* cover = kt::LayerColor::create({0, 0, 0, 120});
        cover->setCoversBelow(true);
        kt::Sprite* card = sprite(cover, "blob.png", 30, 30);
        parent->addChild(cover);
        for (int frame = 0; frame < 8; ++frame) {
            mover->setPosition(10 + frame * 1.5f, 20);
            card->setScale(1 + frame * 0.1f);
            cover->setOpacity(uint8_t(100 + frame * 15));
            kt::Director::getInstance()->step(1 / 60.0f);
            ASSERT_GE(drawBoth(scene, frame), 0);
            EXPECT_FALSE(renderer.keepsBackdrop());
        }
        cover->removeFromParent();
    }
}

// A bite taken out of a big picture through an inverted stencil (food eaten bite by bite)
// changes the frame around the bite alone: the stencil's own draws count where they reach.
TEST_F(DamageRedrawTest, ABiteOutOfAStencilledPictureRedrawsAroundTheBite) {
    kt::Scene* scene = newScene();
    sprite(scene, "sky.png", 75, 110)->setScale(1.6f);
    kt::Node* bites = kt::Node::create();
    kt::ClippingNode* food = kt::ClippingNode::create(bites);
    food->setInverted(true);
    food->setAlphaThreshold(0.05f);
    kt::Sprite* picture = sprite(food, "sky.png", 75, 110);
    picture->setScale(1.3f);
    scene->addChild(food);
    const long long all = 150LL * 220;
    EXPECT_EQ(drawBoth(scene, 0), all);
    EXPECT_EQ(drawBoth(scene, 1), 0);
    // Each bite stretches the stencil's picture past the bites before it: their soft edges
    // must not change with it.
    const struct {
        float x, y, degrees;
    } taken[] = {{40, 60, 0}, {60, 85, 15}, {30, 40, 30}, {62, 45, 50}};
    for (const auto& bite : taken) {
        sprite(bites, "blob.png", bite.x, bite.y)->setRotation(bite.degrees);
        const long long drawn = drawBoth(scene, 2);
        SCOPED_TRACE("bite at " + std::to_string(bite.x) + "," + std::to_string(bite.y));
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, all / 3);
    }
    // The picture itself moving under its bites redraws all of it, as ever.
    picture->setPositionX(76);
    EXPECT_GT(drawBoth(scene, 9), all / 3);
}

// A stencil's mask is made for the part of the frame being drawn: the stencil must land on the
// same pixels as when the frame is drawn whole, wherever that part starts. A picture of odd
// size centred on a whole point lies half a pixel off the grid, the case to get right.
TEST_F(DamageRedrawTest, AStencilDrawnForPartOfTheFrameLandsAsForTheWhole) {
    useFrame(100, 100);
    ASSERT_TRUE(whole.init(100, 100));
    writePicture("odd.png", 45, 33, [](int x, int y) {
        const float dx = (x + 0.5f - 22.5f) / 22.5f, dy = (y + 0.5f - 16.5f) / 16.5f;
        return kt::Color4B{255, 255, 255, dx * dx + dy * dy < 1 ? uint8_t(255) : uint8_t(0)};
    });
    kt::Scene* scene = newScene();
    sprite(scene, "sky.png", 50, 50);
    kt::Sprite* shape = kt::Sprite::create("odd.png");
    kt::ClippingNode* clip = skyThrough(scene, shape, 0.5f, 50, 50, 0.6f);
    kt::Sprite* spot = sprite(clip, "blob.png", 0, 0);
    spot->setScale(0.3f);
    drawBoth(scene, 0);
    for (int step = 1; step <= 12; ++step) {
        // A spot inside the stencil redraws a small part of the frame around its middle, and
        // now and then the stencil steps by a whole point.
        if (step % 4 == 0) shape->setPosition(float(step / 4), 0);
        spot->setPosition(2.0f * float(step % 3) - 2, 0);
        ASSERT_GE(drawBoth(scene, step), 0);
    }
}

}  // namespace
