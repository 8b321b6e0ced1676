#include <filesystem>

#include "engine/render/Font.h"
#include "engine/render/Label.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

// The game's font from its Debian package (scripts/setup installs fonts-comic-neue).
const char* kFont = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";

class LabelTest : public RenderFixture {
public:
    // Full paths are read only inside the folders the game reads from: the font's is one here.
    void SetUp() override {
        RenderFixture::SetUp();
        kt::FileUtils::getInstance()->addSearchPath(
            std::filesystem::path(kFont).parent_path().string());
    }

    // Rows and columns of the frame holding text-coloured pixels.
    static kt::PixelRect inked(const kt::Image& frame) {
        int minX = frame.width(), minY = frame.height(), maxX = -1, maxY = -1;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.getPixel(x, y).r > 128) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        if (maxX < 0) return {};
        return {minX, minY, maxX - minX + 1, maxY - minY + 1};
    }
};

TEST_F(LabelTest, DrawsTextInItsColourInsideItsBox) {
    kt::Label* label = kt::Label::createWithTTF("Hi", kFont, 20);
    ASSERT_NE(label, nullptr);
    label->setTextColor({255, 0, 0, 255});
    label->setPosition(50, 50);
    EXPECT_GT(label->getContentSize().width, 10);
    EXPECT_GT(label->getContentSize().height, 15);
    kt::Scene* scene = newScene();
    scene->addChild(label);
    const kt::Image& frame = renderer.renderScene(scene);
    const kt::PixelRect ink = inked(frame);
    ASSERT_FALSE(ink.empty());
    // Centred on (50, 50) and inside the label's box.
    EXPECT_NEAR(ink.x + ink.width / 2.0, 50, 4);
    EXPECT_GE(ink.x, 50 - label->getContentSize().width / 2 - 1);
    EXPECT_LE(ink.right(), 50 + label->getContentSize().width / 2 + 1);
    for (int y = ink.y; y < ink.bottom(); ++y)
        for (int x = ink.x; x < ink.right(); ++x) EXPECT_LT(frame.getPixel(x, y).g, 40);
}

TEST_F(LabelTest, WrapsLinesAndAlignsThemInTheBox) {
    kt::Label* label =
        kt::Label::createWithTTF("one two three four", kFont, 12, {50, 90},
                                 kt::TextHAlignment::RIGHT, kt::TextVAlignment::BOTTOM);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize(), kt::Size(50, 90));
    EXPECT_GE(label->getLineCount(), 2);
    label->setAnchorPoint({0, 0});
    label->setPosition(25, 5);
    kt::Scene* scene = newScene();
    scene->addChild(label);
    kt::PixelRect ink = inked(renderer.renderScene(scene));
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.right(), 75, 3);   // right edge of the box
    EXPECT_NEAR(ink.bottom(), 95, 5);  // bottom of the box (rows run down; y = 5 is row 95)
    EXPECT_GT(ink.height, 20);         // more than one line

    label->setAlignment(kt::TextHAlignment::LEFT, kt::TextVAlignment::TOP);
    ink = inked(renderer.renderScene(scene));
    EXPECT_NEAR(ink.x, 25, 3);
    EXPECT_NEAR(ink.y, 5, 5);
    label->setString("one\ntwo\nthree");
    EXPECT_EQ(label->getLineCount(), 3);
}

TEST_F(LabelTest, BadFontsLogOnceAndGiveNoLabel) {
    folder.write("broken.ttf", std::string("definitely not a font"));
    EXPECT_EQ(kt::Label::createWithTTF("x", "broken.ttf", 12), nullptr);
    EXPECT_EQ(kt::Label::createWithTTF("x", "no-such-font.ttf", 12), nullptr);
    EXPECT_EQ(kt::Label::createWithTTF("x", "no-such-font.ttf", 12), nullptr);
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("broken.ttf"), std::string::npos);
    EXPECT_NE(logLines[1].find("no-such-font.ttf"), std::string::npos);
}

TEST_F(LabelTest, TextStaysSharpOnAScaledUpFrame) {
    // Twice the pixels per point: the text is rasterised at that density, not stretched.
    useFrame(200, 200);
    kt::Label* label = kt::Label::createWithTTF("l", kFont, 20);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getTexture()->getPixelsHigh(),
              int(std::ceil(label->getContentSize().height * 2)));
}

}  // namespace
