#include "engine/render/LayerColor.h"
#include "engine/render/Sprite.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class SpriteTest : public RenderFixture {};

// 20 x 10: left half red, right half blue.
std::string halves(SpriteTest& t) {
    return t.writePicture("halves.png", 20, 10, [](int x, int) { return x < 10 ? kRed : kBlue; });
}

TEST_F(SpriteTest, UprightSpriteLandsOnItsAnchor) {
    kt::Scene* scene = newScene();
    kt::Sprite* sprite = kt::Sprite::create(halves(*this));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->getContentSize(), kt::Size(20, 10));
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    const kt::Image& frame = renderer.renderScene(scene);
    expectColour(at(frame, 42, 52), kRed);
    expectColour(at(frame, 58, 48), kBlue);
    expectColour(at(frame, 50, 57), kBlack);  // above the picture: clear colour
    expectColour(at(frame, 61, 50), kBlack);
}

TEST_F(SpriteTest, QuarterTurnClockwiseTurnsTheRightSideDown) {
    kt::Scene* scene = newScene();
    kt::Sprite* sprite = kt::Sprite::create(halves(*this));
    sprite->setPosition(50, 50);
    sprite->setRotation(90);
    scene->addChild(sprite);
    const kt::Image& frame = renderer.renderScene(scene);
    expectColour(at(frame, 50, 57), kRed);    // the left half is now on top
    expectColour(at(frame, 50, 43), kBlue);   // the right half below
    expectColour(at(frame, 57, 50), kBlack);  // 10 wide now: x 45..55
    expectColour(at(frame, 50, 61), kBlack);
}

TEST_F(SpriteTest, NoBorderFitMapsDesignPointsToPixels) {
    // 200 x 100 pixels for a 100 x 100 design: scale 2, the top and bottom quarters are cut.
    useFrame(200, 100);
    kt::Scene* scene = newScene();
    kt::Sprite* sprite = kt::Sprite::create(halves(*this));
    sprite->setPosition(50, 50);
    scene->addChild(sprite);
    const kt::Image& frame = renderer.renderScene(scene);
    ASSERT_EQ(frame.width(), 200);
    // The design centre is the frame centre; the picture is 40 x 20 pixels.
    expectColour(frame.getPixel(81, 50), kRed);
    expectColour(frame.getPixel(118, 50), kBlue);
    expectColour(frame.getPixel(79, 50), kBlack);
    expectColour(frame.getPixel(100, 61), kBlack);
    expectColour(frame.getPixel(85, 40), kRed);  // design y 45..55 is pixel rows 40..59
    expectColour(frame.getPixel(85, 59), kRed);
    expectColour(frame.getPixel(85, 39), kBlack);
    expectColour(frame.getPixel(85, 60), kBlack);
}

TEST_F(SpriteTest, FlipsOpacityAndTint) {
    kt::Scene* scene = newScene();
    scene->addChild(kt::LayerColor::create({255, 255, 255, 255}));
    kt::Sprite* flipped = kt::Sprite::create(halves(*this));
    flipped->setPosition(50, 80);
    flipped->setFlippedX(true);
    scene->addChild(flipped);
    kt::Sprite* faded = kt::Sprite::create("halves.png");
    faded->setPosition(50, 50);
    faded->setOpacity(128);
    scene->addChild(faded);
    kt::Sprite* tinted = kt::Sprite::create("halves.png");
    tinted->setPosition(50, 20);
    tinted->setColor({128, 255, 0});
    scene->addChild(tinted);

    const kt::Image& frame = renderer.renderScene(scene);
    expectColour(at(frame, 42, 80), kBlue);
    expectColour(at(frame, 58, 80), kRed);
    // Half of red over white.
    expectColour(at(frame, 42, 50), {255, 127, 127, 255});
    // Red scaled by 128/255 on the red channel; blue by 0 on blue.
    expectColour(at(frame, 42, 20), {128, 0, 0, 255});
    expectColour(at(frame, 58, 20), {0, 0, 0, 255});
}

TEST_F(SpriteTest, CascadedOpacityReachesChildren) {
    kt::Scene* scene = newScene();
    scene->addChild(kt::LayerColor::create({0, 0, 0, 255}));
    kt::Node* group = kt::Node::create();
    group->setCascadeOpacityEnabled(true);
    group->setOpacity(51);
    scene->addChild(group);
    kt::Sprite* sprite = kt::Sprite::create(writeSolid("white.png", 10, 10, {255, 255, 255, 255}));
    sprite->setPosition(50, 50);
    group->addChild(sprite);
    expectColour(at(renderer.renderScene(scene), 50, 50), {51, 51, 51, 255});
}

TEST_F(SpriteTest, BadPicturesGiveNoSpriteAndOneLogLine) {
    folder.write("broken.png", std::string("\x89PNG\r\n\x1a\n garbage"));
    for (const char* name : {"nothing-here.png", "broken.png"}) {
        logLines.clear();
        EXPECT_EQ(kt::Sprite::create(name), nullptr);
        ASSERT_EQ(logLines.size(), 1u) << name;
        EXPECT_NE(logLines[0].find(name), std::string::npos);
    }
    EXPECT_EQ(kt::Sprite::createWithSpriteFrameName("no-such-frame.png"), nullptr);
    // A sprite that cannot take a new picture keeps its old one.
    kt::Sprite* sprite = kt::Sprite::create(halves(*this));
    sprite->setTexture("nothing-here.png");
    EXPECT_EQ(sprite->getContentSize(), kt::Size(20, 10));
}

TEST_F(SpriteTest, TextureCacheSharesAndDropsUnused) {
    kt::TextureCache* cache = kt::TextureCache::getInstance();
    writeSolid("a.png", 4, 4, kRed);
    writeSolid("b.png", 4, 4, kBlue);
    kt::Texture* a = cache->getOrLoad("a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cache->getOrLoad("a.png"), a);
    EXPECT_EQ(cache->getOrLoad(folder.file("a.png")), a);  // full path finds the same
    EXPECT_EQ(a->getPath(), folder.file("a.png"));
    kt::RefPtr<kt::Sprite> user = kt::Sprite::create("b.png");
    kt::AutoreleasePool::current().drain();
    EXPECT_EQ(cache->getTextureCount(), 2u);
    cache->removeUnusedTextures();  // a.png is held by nothing but the cache
    EXPECT_EQ(cache->getTextureCount(), 1u);
    EXPECT_EQ(cache->getTextureForKey("a.png"), nullptr);
    EXPECT_NE(cache->getTextureForKey("b.png"), nullptr);
    cache->removeTextureForKey(folder.file("b.png"));
    EXPECT_EQ(cache->getTextureCount(), 0u);
    // The sprite keeps its own reference and still draws.
    EXPECT_NE(user->getTexture(), nullptr);

    kt::Image picture(2, 2);
    picture.fill(kRed);
    kt::Texture* added = cache->addImage(std::move(picture), "memory:red");
    EXPECT_EQ(cache->getTextureForKey("memory:red"), added);
}

}  // namespace
