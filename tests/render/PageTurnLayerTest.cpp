// A page turn drawn from the renderer's own pictures (the scene below kept in a layer drawn only
// where it changed, the page taken from the frame it leaves, each frame written only where it
// differs) shows, frame by frame, what the same turn drawn whole shows, while both scenes move.
#include <cmath>
#include <string>

#include "engine/render/ClippingNode.h"
#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Transition.h"
#include "tests/render/WholeRedrawFixture.h"

namespace {

using kt::Color4B;

class PageTurnLayerTest : public WholeRedrawFixture {
public:
    void SetUp() override {
        WholeRedrawFixture::SetUp();
        writePicture("grass.png", 100, 100, [](int x, int y) {
            return Color4B{uint8_t(40 + y), uint8_t(160 + x / 2), uint8_t(60 + x), 255};
        });
    }

    // A screen: a background, a sprite that drifts, one that turns and a stencil that slides;
    // maybe under a pop-up that dims it, with a card that grows.
    struct Screen {
        kt::RefPtr<kt::Scene> scene;
        kt::Sprite* drifting = nullptr;
        kt::Sprite* turning = nullptr;
        kt::Sprite* stencil = nullptr;
        kt::Sprite* card = nullptr;
    };
    Screen screen(const char* background, bool popUp) {
        Screen s;
        s.scene = kt::Scene::create();
        kt::Sprite* bg = kt::Sprite::create(background);
        bg->setPosition(50, 50);
        s.scene->addChild(bg);
        s.drifting = kt::Sprite::create("blob.png");
        s.scene->addChild(s.drifting);
        s.turning = kt::Sprite::create("blob.png");
        s.turning->setPosition(70, 30);
        s.scene->addChild(s.turning);
        s.stencil = kt::Sprite::create("blob.png");
        kt::ClippingNode* clip = kt::ClippingNode::create(s.stencil);
        clip->setAlphaThreshold(0.5f);
        clip->setPosition(40, 75);
        kt::Sprite* inside = kt::Sprite::create(background);
        inside->setScale(0.3f);
        inside->setRotation(90);
        clip->addChild(inside);
        s.scene->addChild(clip);
        if (popUp) {
            kt::Node* cover = kt::Node::create();
            cover->setCoversBelow(true);
            cover->addChild(kt::LayerColor::create({20, 10, 40, 120}));
            s.card = kt::Sprite::create("blob.png");
            s.card->setPosition(55, 60);
            cover->addChild(s.card);
            s.scene->addChild(cover, 10);
        }
        return s;
    }
    static void move(Screen& s, int frame) {
        s.drifting->setPosition(15 + frame * 0.9f, 20 + frame * 0.6f);
        s.turning->setRotation(frame * 9.0f);
        s.stencil->setPosition(frame * 0.4f - 10, 0);
        if (s.card) s.card->setScale(1 + frame * 0.02f);
    }
};

TEST_F(PageTurnLayerTest, EveryFrameMatchesTheTurnDrawnWholeWhileBothScenesMove) {
    struct Case {
        bool backwards, popUps;
    };
    for (const Case c :
         {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.backwards ? "backwards" : "forwards") +
                     (c.popUps ? " under pop-ups" : ""));
        const bool backwards = c.backwards;
        kt::Director* director = kt::Director::getInstance();
        director->reset();
        useFrame(150, 220);
        Screen old = screen("sky.png", c.popUps);
        director->runWithScene(old.scene.get());
        int frame = 0;
        for (; frame < 4; ++frame) {
            move(old, frame);
            director->step(1 / 60.0f);
            drawBoth(director->getRunningScene(), frame);
        }
        Screen next = screen("grass.png", c.popUps);
        director->replaceScene(kt::TransitionPageTurn::create(0.5f, next.scene.get(), backwards));
        // Through the turn and a few frames on the new screen, both screens moving every frame
        // (the old one too before the turn's first frame, so the page is not the kept frame).
        for (int end = frame + 40; frame < end; ++frame) {
            move(old, frame);
            move(next, frame);
            director->step(1 / 60.0f);
            drawBoth(director->getRunningScene(), frame);
        }
        EXPECT_EQ(director->getRunningScene(), next.scene.get());
    }
}

}  // namespace
