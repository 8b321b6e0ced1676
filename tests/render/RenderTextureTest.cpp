/*
 * Draws nodes into an off-screen picture and checks what comes out by each route: the image read
 * back, a sprite in a scene, and a saved file. World y runs up while image rows run down, so the
 * two-band node has a different colour in each half and an upside-down result shows at once. The
 * remaining tests cover sizes that give no picture and a texture redrawn after it was shown.
 */
#include "engine/render/LayerColor.h"
#include "engine/render/RenderTexture.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

class RenderTextureTest : public RenderFixture {
public:
    // 30 x 20 points: red on top (y 10..20), blue below.
    kt::Node* twoBands() {
        kt::Node* node = kt::Node::create();
        node->setContentSize({30, 20});
        kt::LayerColor* bottom = kt::LayerColor::create(kBlue, 30, 10);
        kt::LayerColor* top = kt::LayerColor::create(kRed, 30, 10);
        // y runs up, so this band lands in rows 0 to 9 of a picture 20 high.
        top->setPosition(0, 10);
        node->addChild(bottom);
        node->addChild(top);
        return node;
    }
};

TEST_F(RenderTextureTest, ReadBackRowsRunTopToBottom) {
    kt::RenderTexture* rt = kt::RenderTexture::create(30, 20);
    ASSERT_FALSE(rt->isEmpty());
    kt::Node* node = twoBands();
    // The node's own position counts inside the picture; a parent's would not.
    kt::Node* parent = kt::Node::create();
    parent->setPosition(500, 500);
    parent->addChild(node);
    rt->beginWithClear(0, 0, 0, 0);
    rt->drawNode(node);
    rt->end();
    const kt::Image image = rt->newImage();
    ASSERT_EQ(image.width(), 30);
    ASSERT_EQ(image.height(), 20);
    EXPECT_EQ(image.getPixel(5, 0), kRed);
    // Rows 9 and 10 lie on either side of the colour change, so a shift of a single row would
    // fail.
    EXPECT_EQ(image.getPixel(5, 9), kRed);
    EXPECT_EQ(image.getPixel(5, 10), kBlue);
    EXPECT_EQ(image.getPixel(29, 19), kBlue);

    node->setPosition(0, -10);  // moved down by half: the top half of the picture is red
    rt->render(node);
    const kt::Image moved = rt->newImage();
    // This pixel was red in the first picture. Finding it transparent shows that render() clears
    // the old content before it draws; red now fills rows 10 to 19.
    EXPECT_EQ(moved.getPixel(5, 5), Color4B(0, 0, 0, 0));
    EXPECT_EQ(moved.getPixel(5, 15), kRed);
}

TEST_F(RenderTextureTest, ItsSpriteShowsThePictureUpright) {
    kt::RenderTexture* rt = kt::RenderTexture::create(30, 20);
    rt->render(twoBands());
    rt->setPosition(50, 50);
    kt::Scene* scene = newScene();
    scene->addChild(rt);
    const kt::Image& frame = renderer.renderScene(scene);
    // The picture is centred on y 50 and reaches from 40 to 60, so 55 and 45 are the middles of
    // the two bands.
    expectColour(at(frame, 50, 55), kRed);
    expectColour(at(frame, 50, 45), kBlue);
    // A plain sprite of the texture needs the vertical flip, like getSprite() has.
    kt::Sprite* plain = kt::Sprite::createWithTexture(rt->getTexture());
    plain->setFlippedY(true);
    plain->setPosition(50, 50);
    kt::Scene* other = newScene();
    other->addChild(plain);
    const kt::Image& second = renderer.renderScene(other);
    expectColour(at(second, 50, 55), kRed);
    expectColour(at(second, 50, 45), kBlue);
}

TEST_F(RenderTextureTest, SavesPngWithAlphaAndJpegWithout) {
    kt::RenderTexture* rt = kt::RenderTexture::create(30, 20);
    kt::LayerColor* half = kt::LayerColor::create({255, 0, 0, 128}, 30, 10);
    rt->render(half);  // bottom half: half transparent red; top half: nothing
    ASSERT_TRUE(rt->saveToFile(folder.file("shot.png")));
    ASSERT_TRUE(rt->saveToFile(folder.file("shot.jpg")));
    const kt::Image png = kt::loadImageFile(folder.file("shot.png"));
    const kt::Image jpeg = kt::loadImageFile(folder.file("shot.jpg"));
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    EXPECT_EQ(png.getPixel(3, 2).a, 0);
    // Red comes back as 255 and not 128, so the file holds the colour without alpha multiplied in.
    expectColour(png.getPixel(3, 17), {255, 0, 0, 128});
    EXPECT_EQ(jpeg.getPixel(3, 2).a, 255);
    EXPECT_EQ(jpeg.getPixel(3, 17).a, 255);
    // The file keeps no alpha, so the half transparent red is blended with black: 255 * 128 / 255
    // = 128. The wide margin allows for lossy compression.
    EXPECT_NEAR(jpeg.getPixel(3, 17).r, 128, 12);  // red over black
    // Saving does not create the folders in the path; it reports failure.
    EXPECT_FALSE(rt->saveToFile(folder.file("missing/folder/shot.png")));
}

// A zero, negative or huge size still yields an object, with one log line at creation. Drawing
// into it must do no harm, reading gives an empty image, saving fails, and the sprite is null, so
// a caller has to check that one before use.
TEST_F(RenderTextureTest, ZeroOrAbsurdSizesGiveAnEmptyPicture) {
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -3}, std::pair{100000, 100000}}) {
        logLines.clear();
        kt::RenderTexture* rt = kt::RenderTexture::create(w, h);
        ASSERT_NE(rt, nullptr);
        EXPECT_TRUE(rt->isEmpty());
        EXPECT_EQ(logLines.size(), 1u);
        rt->render(twoBands());
        EXPECT_TRUE(rt->newImage().empty());
        EXPECT_FALSE(rt->saveToFile(folder.file("empty.png")));
        EXPECT_EQ(rt->getSprite(), nullptr);
    }
}

TEST_F(RenderTextureTest, RedrawnPicturesAreNotServedStale) {
    // A turned sprite of the render texture, drawn twice (kept as a transformed picture), must
    // show new content after the texture is drawn again.
    kt::RenderTexture* rt = kt::RenderTexture::create(20, 20);
    rt->render(kt::LayerColor::create(kRed, 20, 20));
    kt::Sprite* shown = kt::Sprite::createWithTexture(rt->getTexture());
    // The sprite turns about its centre, so this point stays inside the square at any angle and
    // can be probed.
    shown->setPosition(50, 50);
    shown->setRotation(30);
    kt::Scene* scene = newScene();
    scene->addChild(shown);
    renderer.renderScene(scene);
    expectColour(at(renderer.renderScene(scene), 50, 50), kRed);
    // The texture object and the sprite's angle are the same as before; only the content differs.
    // A kept picture looked up by those two alone would still be red.
    rt->render(kt::LayerColor::create(kBlue, 20, 20));
    expectColour(at(renderer.renderScene(scene), 50, 50), kBlue);
}

}  // namespace
