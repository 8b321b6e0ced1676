/*
 * Checks saving and loading of pictures through real files in a temporary folder. A small picture
 * with known pixels is written as PNG or JPEG and read back, and must match exactly for PNG and
 * within limits for JPEG. Bad input goes through the same calls, with LogCapture collecting the
 * log lines so that failures can be counted and matched to their file. A failure shows as an empty
 * image or as false.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/ImageFile.h"
#include "tests/render/TempFolder.h"

namespace {

using kt::Color4B;
using kt::Image;

// A picture with opaque, half transparent and fully transparent pixels.
Image makeTestPicture() {
    Image image(5, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y,
                           {uint8_t(40 * x), uint8_t(80 * y), 200,
                            uint8_t(y == 0   ? 255
                                    : y == 1 ? 128
                                             : 0)});
    return image;
}

// Collects log lines for as long as it lives. The sink holds this object's address, so the
// destructor must take it out again. It sets the sink to null rather than to the one before, so
// captures can't be nested.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        kt::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { kt::setLogSink(nullptr); }
};

TEST(ImageFile, PngRoundTripKeepsColourAndAlpha) {
    TempFolder folder;
    const Image original = makeTestPicture();
    ASSERT_TRUE(kt::savePng(original, folder.file("a.png")));
    const Image loaded = kt::loadImageFile(folder.file("a.png"));
    ASSERT_EQ(loaded.width(), 5);
    ASSERT_EQ(loaded.height(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(loaded.pixel(x, y), original.pixel(x, y)) << x << "," << y;
    // Rows stay top to bottom: the opaque row is the first.
    EXPECT_EQ(loaded.getPixel(4, 0), (Color4B{160, 0, 200, 255}));
    EXPECT_EQ(loaded.getPixel(0, 2).a, 0);
}

TEST(ImageFile, JpegHasNoAlpha) {
    TempFolder folder;
    Image image(16, 16);
    image.fill({250, 20, 20, 255});
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 16; ++x) image.setPixel(x, y, {0, 0, 0, 0});  // a transparent half
    ASSERT_TRUE(kt::saveJpeg(image, folder.file("a.jpg"), 95));
    const Image loaded = kt::loadImageFile(folder.file("a.jpg"));
    ASSERT_EQ(loaded.width(), 16);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(loaded.getPixel(x, 15).a, 255);
    // Sampled in the middle of the red half, away from the edge at row 8. JPEG is lossy, so red
    // 250 and green 20 are checked against limits.
    const Color4B c = loaded.getPixel(8, 4);
    EXPECT_EQ(c.a, 255);
    EXPECT_GT(c.r, 230);
    EXPECT_LT(c.g, 45);
    // The transparent half became (close to) black, the colour behind it.
    EXPECT_LT(loaded.getPixel(8, 13).r, 40);
}

TEST(ImageFile, BadFilesLogOneLineNamingTheFileAndGiveNothing) {
    TempFolder folder;
    const std::vector<uint8_t> png = kt::encodePng(makeTestPicture());
    const std::vector<uint8_t> jpeg = kt::encodeJpeg(makeTestPicture());
    ASSERT_FALSE(png.empty());
    ASSERT_FALSE(jpeg.empty());
    folder.write("truncated.png", std::vector<uint8_t>(png.begin(), png.begin() + png.size() / 2));
    folder.write("truncated.jpg", std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 20));
    std::vector<uint8_t> flipped = png;
    // A PNG's signature and header chunk take the first 33 bytes. Starting at 40 leaves them
    // whole, so the damage is met only after the size can be read.
    for (std::size_t i = 40; i < flipped.size(); i += 7) flipped[i] ^= 0x5a;
    folder.write("corrupt.png", flipped);
    folder.write("text.png", std::string("hello, not a picture"));
    folder.write("empty.png", std::string());

    for (const char* name : {"truncated.png", "truncated.jpg", "corrupt.png", "text.png",
                             "empty.png", "missing.png"}) {
        // A new capture for each file starts the count at zero.
        LogCapture log;
        const Image image = kt::loadImageFile(folder.file(name));
        EXPECT_TRUE(image.empty()) << name;
        ASSERT_EQ(log.lines.size(), 1u) << name;
        EXPECT_NE(log.lines[0].find(name), std::string::npos) << log.lines[0];
    }
}

TEST(ImageFile, SavingToAnUnwritablePathFails) {
    TempFolder folder;
    LogCapture log;
    EXPECT_FALSE(kt::savePng(makeTestPicture(), folder.file("no/such/folder/a.png")));
    EXPECT_FALSE(kt::saveJpeg(makeTestPicture(), folder.file("no/such/folder/a.jpg")));
    // Here the folder exists, and the empty image is the reason to fail.
    EXPECT_FALSE(kt::savePng(Image(), folder.file("empty.png")));
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST(ImageFile, AbsurdSizesGiveAnEmptyImage) {
    EXPECT_TRUE(Image(0, 10).empty());
    EXPECT_TRUE(Image(-5, 10).empty());
    EXPECT_TRUE(Image(Image::kMaxSide + 1, 2).empty());
    EXPECT_FALSE(Image(3, 2).empty());
}

}  // namespace
