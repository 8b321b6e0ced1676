// Text widgets and button titles drawn by the real renderer: the ink lands in the widget's
// box, follows the alignment, wraps, and the font is found through the search paths.
#include <unistd.h>

#include "UiFixture.h"

#include "engine/files/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

#include <filesystem>

using kt::ui::Text;
using kt::ui::TextHAlignment;
using kt::ui::TextVAlignment;

namespace {

namespace fs = std::filesystem;

// Frame pixels (rows top down) that are clearly darker than the white clear colour.
struct Ink {
    int count = 0, minX = 1 << 20, maxX = -1, minY = 1 << 20, maxY = -1;
    int outside = 0;  // dark pixels outside the box that was asked about
    double centreX() const { return (minX + maxX) / 2.0; }
};

class TextTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        folder = fs::temp_directory_path() /
                 ("kt_ui_text_" + std::to_string(::getpid()) + "_" +
                  std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder / "fonts");
        fs::copy_file("/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                      folder / "fonts" / "ComicNeue-Bold.otf");
        savedRoot = files->getAssetRoot();
        files->setAssetRoot(folder.string());
        // One pixel per point: a 300 x 200 design area on a 300 x 200 frame.
        director->setFrameSize(300, 200);
        director->setDesignResolutionSize(300, 200, kt::ResolutionPolicy::NO_BORDER);
        ASSERT_TRUE(renderer.init(300, 200));
        renderer.setClearColor({255, 255, 255, 255});
    }
    void TearDown() override {
        files->setAssetRoot(savedRoot);
        fs::remove_all(folder);
        UiFixture::TearDown();
    }

    // A dark text in a box whose bottom-left corner is at (x, y).
    Text* boxedText(const std::string& string, kt::Size box, float x, float y) {
        Text* text = Text::create(string, "", 20);
        EXPECT_NE(text, nullptr);
        text->setTextAreaSize(box);
        text->setAnchorPoint({0, 0});
        text->setPosition(x, y);
        text->setColor({20, 20, 60});
        scene->addChild(text);
        return text;
    }

    // The ink of the frame; `outside` counts dark pixels outside the box (design points).
    Ink inkOf(const kt::Rect& box) {
        const kt::Image& frame = renderer.renderScene(scene);
        Ink ink;
        for (int row = 0; row < frame.height(); ++row)
            for (int x = 0; x < frame.width(); ++x) {
                if (frame.getPixel(x, row).r > 128) continue;
                const float px = x + 0.5f, py = frame.height() - row - 0.5f;  // y up
                const bool inside = px >= box.getMinX() && px <= box.getMaxX() &&
                                    py >= box.getMinY() && py <= box.getMaxY();
                if (!inside) ++ink.outside;
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, row);
                ink.maxY = std::max(ink.maxY, row);
            }
        return ink;
    }

    kt::FileUtils* files = kt::FileUtils::getInstance();
    kt::Renderer renderer;
    fs::path folder;
    std::string savedRoot;
};

TEST_F(TextTest, DrawsItsStringInsideItsBoxAndNothingOutside) {
    Text* text = boxedText("Hello", {200, 60}, 50, 70);
    ASSERT_NE(text->getLabel(), nullptr) << "the default font is found through the search paths";
    EXPECT_EQ(text->getContentSize(), kt::Size(200, 60));
    const Ink ink = inkOf({50, 70, 200, 60});
    EXPECT_GT(ink.count, 100);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_TRUE(logLines.empty()) << logLines.front();

    // Hidden, transparent or empty: no ink at all.
    text->setOpacity(0);
    EXPECT_EQ(inkOf({50, 70, 200, 60}).count, 0);
    text->setOpacity(255);
    text->setString("");
    EXPECT_EQ(inkOf({50, 70, 200, 60}).count, 0);
}

TEST_F(TextTest, HorizontalAlignmentMovesTheInkAcrossTheBox) {
    Text* text = boxedText("Hi", {240, 60}, 30, 70);
    struct Case {
        TextHAlignment alignment;
        double expectedCentre;  // in frame columns
        double tolerance;
    };
    // The word is about 20 points wide; its ink sits against the left edge, in the middle, or
    // against the right edge of the box (30 .. 270).
    const Case cases[] = {{TextHAlignment::LEFT, 30 + 12, 12},
                          {TextHAlignment::CENTER, 150, 4},
                          {TextHAlignment::RIGHT, 270 - 12, 12}};
    for (const Case& c : cases) {
        text->setTextHorizontalAlignment(c.alignment);
        const Ink ink = inkOf({30, 70, 240, 60});
        ASSERT_GT(ink.count, 20);
        EXPECT_EQ(ink.outside, 0);
        EXPECT_NEAR(ink.centreX(), c.expectedCentre, c.tolerance) << int(c.alignment);
    }
}

TEST_F(TextTest, VerticalAlignmentAndSeveralLinesStayInTheBox) {
    Text* text = boxedText("Hi", {200, 150}, 50, 20);
    text->setTextVerticalAlignment(TextVAlignment::TOP);
    const Ink top = inkOf({50, 20, 200, 150});
    text->setTextVerticalAlignment(TextVAlignment::BOTTOM);
    const Ink bottom = inkOf({50, 20, 200, 150});
    EXPECT_LT(top.maxY, 200 - 170 + 40);     // near the box's top (row 30)
    EXPECT_GT(bottom.minY, 200 - 20 - 40);   // near the box's bottom (row 180)

    text->setString("one\ntwo");
    EXPECT_EQ(text->getLineCount(), 2);
    // A sentence too wide for the box wraps onto more lines and keeps within it.
    text->setString("a sentence much wider than the box it must stay in");
    EXPECT_GE(text->getLineCount(), 3);
    const Ink wrapped = inkOf({50, 20, 200, 150});
    EXPECT_EQ(wrapped.outside, 0);
    EXPECT_GT(wrapped.maxY - wrapped.minY, 50);
}

TEST_F(TextTest, WithoutABoxTheWidgetIsAsBigAsItsText) {
    Text* text = Text::create("Hello", "", 20);
    ASSERT_NE(text, nullptr);
    const kt::Size one = text->getContentSize();
    EXPECT_GT(one.width, 30);
    EXPECT_GT(one.height, 15);
    text->setString("Hello Hello");
    EXPECT_GT(text->getContentSize().width, one.width * 1.7f);
    // A layout stretch of a boxed text moves its box with it.
    text->setTextAreaSize({100, 40});
    text->setContentSize({180, 40});
    EXPECT_EQ(text->getTextAreaSize(), kt::Size(180, 40));
}

TEST_F(TextTest, AnUnreadableFontDrawsNothingAndLogsOnce) {
    Text* text = boxedText("Hello", {200, 60}, 50, 70);
    text->setFontName("fonts/missing.ttf");
    EXPECT_EQ(text->getLabel(), nullptr);
    EXPECT_EQ(text->getString(), "Hello");
    text->setFontSize(30);  // settings still change without a font
    EXPECT_EQ(inkOf({50, 70, 200, 60}).count, 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("fonts/missing.ttf"), std::string::npos) << logLines[0];
    // Back to a good font: drawn again, at the size set meanwhile.
    text->setFontName(Text::kDefaultFont);
    ASSERT_NE(text->getLabel(), nullptr);
    EXPECT_EQ(text->getLabel()->getFontSize(), 30);
    EXPECT_GT(inkOf({50, 70, 200, 60}).count, 100);
}

TEST_F(TextTest, AButtonDrawsItsTitleCentredOnItself) {
    kt::ui::Button* button = kt::ui::Button::create();
    ASSERT_NE(button, nullptr);
    button->setScale9Enabled(true);  // no picture: the size is the button's own
    button->setContentSize({160, 60});
    button->setAnchorPoint({0, 0});
    button->setPosition(20, 40);
    scene->addChild(button);
    EXPECT_EQ(inkOf({20, 40, 160, 60}).count, 0);  // no title yet

    button->setTitleText("OK");
    button->setTitleColor({30, 30, 30});
    const Ink ink = inkOf({20, 40, 160, 60});
    ASSERT_GT(ink.count, 30);
    EXPECT_EQ(ink.outside, 0);
    EXPECT_NEAR(ink.centreX(), 100, 4);                    // centre of the button
    EXPECT_NEAR((ink.minY + ink.maxY) / 2.0, 200 - 70, 8);  // rows run down: y = 70 is row 130

    button->setTitleColor({255, 255, 255});  // white on white: no dark ink
    EXPECT_EQ(inkOf({20, 40, 160, 60}).count, 0);
    button->setTitleColor({30, 30, 30});
    button->setTitleText("");
    EXPECT_EQ(inkOf({20, 40, 160, 60}).count, 0);
}

}  // namespace
