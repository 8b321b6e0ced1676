/*
 * Loads sprite sheets, where a property list names rectangles in one picture, and checks the
 * frames that come out: their size, place and turning, when they are dropped, and that a bad sheet
 * adds none. The lists are put together from strings, written to the temp folder and loaded
 * through the shared frame cache, which finds the picture by the name in the metadata. The fixture
 * empties that cache before each test, so frame counts start from zero.
 */
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "tests/render/RenderFixture.h"

namespace {

using kt::Color4B;

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// The rectangle, offset and size go in as raw text, so a test can also plant a broken one. For a
// rotated frame the rectangle gives the size as shown: {20,10} takes up 10 x 20 in the sheet.
std::string frameEntry(const std::string& name, const std::string& rect, const std::string& offset,
                       const std::string& size, bool rotated = false) {
    return "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
           "</string><key>offset</key><string>" + offset + "</string><key>rotated</key>" +
           (rotated ? "<true/>" : "<false/>") + "<key>sourceSize</key><string>" + size +
           "</string></dict>";
}

std::string sheet(const std::string& frames, const std::string& picture = "sheet.png") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" + frames +
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>" +
           picture + "</string></dict></dict></plist>";
}

class SpriteSheetTest : public RenderFixture {
public:
    void SetUp() override {
        RenderFixture::SetUp();
        // 40 x 20 sheet: red square at (0,0) 10x10, blue bar at (20,0) 20x10, and a 10x20
        // red-top/blue-bottom bar at (10, 0) stored turned.
        writePicture("sheet.png", 40, 20, [](int x, int y) {
            if (x < 10 && y < 10) return kRed;
            if (x >= 20 && y < 10) return kBlue;
            // This block takes all 20 rows, while the red and blue pieces beside it use only the
            // upper 10 and leave the rest transparent.
            if (x >= 10 && x < 20) return x < 15 ? kBlue : kRed;  // turned: top (red) is right
            return Color4B{0, 0, 0, 0};
        });
    }
};

TEST_F(SpriteSheetTest, TrimmedFramesKeepTheirPlaceInTheOriginalPicture) {
    // The offset runs from the centre of the source size, y up. A 10 x 10 piece centred in 20 x 20
    // spans 5 to 15 each way; {-5,5} moves it to x 0 to 10 and y 10 to 20, the top-left quarter.
    folder.write("sheet.plist",
                 sheet(frameEntry("red.png", "{{0,0},{10,10}}", "{-5,5}", "{20,20}") +
                       frameEntry("blue.png", "{{20,0},{20,10}}", "{0,0}", "{20,10}") +
                       frameEntry("turned.png", "{{10,0},{20,10}}", "{0,0}", "{20,10}", true)));
    kt::SpriteFrameCache* cache = kt::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));  // again: nothing changes
    EXPECT_EQ(cache->getSpriteFrameCount(), 3u);

    // The red frame is the top-left quarter of a 20 x 20 picture.
    kt::Sprite* red = kt::Sprite::createWithSpriteFrameName("red.png");
    ASSERT_NE(red, nullptr);
    // The content size is that of the untrimmed picture, not of the 10 x 10 piece kept in the
    // sheet.
    EXPECT_EQ(red->getContentSize(), kt::Size(20, 20));
    red->setPosition(50, 50);
    kt::Scene* scene = newScene();
    scene->addChild(red);
    const kt::Image& frame = renderer.renderScene(scene);
    expectColour(at(frame, 45, 55), kRed);
    // The trimmed parts draw nothing, so the black background shows there.
    expectColour(at(frame, 55, 55), kBlack);
    expectColour(at(frame, 45, 45), kBlack);

    // The turned frame is stored a quarter turn clockwise: 10 wide and 20 high in the sheet,
    // shown 20 wide and 10 high, the sheet's right column (red) being its top row.
    kt::Sprite* turned = kt::Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->getContentSize(), kt::Size(20, 10));
    turned->setPosition(50, 50);
    kt::Scene* second = newScene();
    second->addChild(turned);
    const kt::Image& shown = renderer.renderScene(second);
    expectColour(at(shown, 50, 53), kRed);
    expectColour(at(shown, 50, 47), kBlue);
    // Near the right end the top row must still be red, so the colours are split along the whole
    // width and not at one corner.
    expectColour(at(shown, 59, 53), kRed);

    // Swapping frames on a sprite changes its picture and size.
    red->setSpriteFrame("blue.png");
    EXPECT_EQ(red->getContentSize(), kt::Size(20, 10));
    EXPECT_TRUE(red->isFrameDisplayed(cache->getSpriteFrameByName("blue.png")));
}

TEST_F(SpriteSheetTest, UnusedFramesCanBeDropped) {
    folder.write("sheet.plist",
                 sheet(frameEntry("red.png", "{{0,0},{10,10}}", "{0,0}", "{10,10}") +
                       frameEntry("blue.png", "{{20,0},{20,10}}", "{0,0}", "{20,10}")));
    kt::SpriteFrameCache* cache = kt::SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));
    // The RefPtr keeps the sprite, and with it the red frame, in use through the drain below.
    kt::RefPtr<kt::Sprite> user = kt::Sprite::createWithSpriteFrameName("red.png");
    // Drained first, so that references still waiting in the pool do not make the blue frame look
    // used.
    kt::AutoreleasePool::current().drain();
    cache->removeUnusedSpriteFrames();
    EXPECT_TRUE(cache->hasSpriteFrame("red.png"));
    EXPECT_FALSE(cache->hasSpriteFrame("blue.png"));
    // Unlike a repeated load of a complete sheet, this one has to read the file again, because one
    // of its frames was dropped.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("sheet.plist"));  // loads again
    EXPECT_TRUE(cache->hasSpriteFrame("blue.png"));
    cache->removeSpriteFramesFromFile("sheet.plist");
    // Removing by file also takes out the red frame, although a sprite still shows it.
    EXPECT_EQ(cache->getSpriteFrameCount(), 0u);
}

// Two of the sheets hold a good entry before the bad one, and the count must still be 0: a sheet
// goes in whole or not at all. The far.png frame fails because 35 + 10 = 45 passes the sheet's
// width of 40. The cut at 120 characters falls just inside the first rectangle.
TEST_F(SpriteSheetTest, BadSheetsLogOneLineAndAddNothing) {
    const std::string good = frameEntry("red.png", "{{0,0},{10,10}}", "{0,0}", "{10,10}");
    struct Case {
        const char* file;
        std::string content;
    } cases[] = {
        {"truncated.plist", sheet(good).substr(0, 120)},
        {"notxml.plist", "frames: none"},
        {"noframes.plist",
         "<plist version=\"1.0\"><dict><key>x</key><integer>1</integer></dict></plist>"},
        {"badrect.plist",
         sheet(good + frameEntry("bad.png", "{{0,0},{ten,10}}", "{0,0}", "{10,10}"))},
        {"outside.plist",
         sheet(good + frameEntry("far.png", "{{35,0},{10,10}}", "{0,0}", "{10,10}"))},
        {"nopicture.plist", sheet(good, "absent.png")},
    };
    for (const Case& c : cases) {
        folder.write(c.file, c.content);
        logLines.clear();
        EXPECT_FALSE(kt::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(c.file))
            << c.file;
        EXPECT_EQ(kt::SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u) << c.file;
        ASSERT_FALSE(logLines.empty()) << c.file;
        // Only the last line has to name the sheet; others may come before it.
        EXPECT_NE(logLines.back().find(c.file), std::string::npos) << logLines.back();
    }
    logLines.clear();
    EXPECT_FALSE(kt::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("missing.plist"));
    // A missing sheet gives exactly one line, a stricter count than for the cases above.
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("missing.plist"), std::string::npos);
}

}  // namespace
