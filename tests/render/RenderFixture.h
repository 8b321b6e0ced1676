/*
 * Gives rendering tests a common way to make small pictures on disk, render a scene and read
 * pixels back by world position. The Director, the caches, the search paths and the log sink are
 * shared by the whole process, so they are put in a known state before each test and cleared again
 * after it. A derived fixture that overrides SetUp has to call this one first.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Compositor.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "tests/render/TempFolder.h"

// A clean Director with a 100 x 100 design area on a frame of the given size, a temp folder
// on the search path, empty caches and captured log lines.
class RenderFixture : public ::testing::Test {
public:
    void SetUp() override {
        kt::Director::getInstance()->reset();
        useFrame(100, 100);
        kt::FileUtils::getInstance()->setSearchPaths({folder.path().string() + "/"});
        kt::TextureCache::getInstance()->removeAllTextures();
        kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
        kt::compositor::purgeTransformCache();
        // The sink captures this fixture, so it must be taken out before the fixture is destroyed.
        // Each line is copied into a string, as the view need not outlive the call.
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        // Taken out first, so nothing logged by the clearing below reaches logLines.
        kt::setLogSink(nullptr);
        kt::Director::getInstance()->reset();
        kt::TextureCache::getInstance()->removeAllTextures();
        kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
        kt::FileUtils::getInstance()->setSearchPaths({});
    }

    // Design area and renderer are set together so that at() matches the frame. A 200 x 200 frame
    // over the default area gives two pixels a point.
    void useFrame(int w, int h, float designW = 100, float designH = 100) {
        kt::Director::getInstance()->setFrameSize(float(w), float(h));
        kt::Director::getInstance()->setDesignResolutionSize(designW, designH,
                                                             kt::ResolutionPolicy::NO_BORDER);
        ASSERT_TRUE(renderer.init(w, h));
    }

    // A picture file in the temp folder, filled by `paint(x, y)`.
    template <class Paint>
    std::string writePicture(const std::string& name, int w, int h, Paint paint) {
        kt::Image image(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image.setPixel(x, y, paint(x, y));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // a string.
        EXPECT_TRUE(kt::savePng(image, folder.file(name)));
        return name;
    }
    std::string writeSolid(const std::string& name, int w, int h, kt::Color4B c) {
        return writePicture(name, w, h, [c](int, int) { return c; });
    }

    // The frame pixel under a world point (design points, y up).
    kt::Color4B at(const kt::Image& frame, float worldX, float worldY) const {
        const kt::Vec2 p = renderer.frameTransform().apply({worldX, worldY});
        // The casts cut off the fraction, so a half point such as x = 21.5 reads the middle of
        // column 21 at one pixel a point.
        return frame.getPixel(int(p.x), int(p.y));
    }

    kt::Scene* newScene() {
        kt::Scene* scene = kt::Scene::create();
        return scene;
    }

    // Compares channel by channel. The subtraction is done in int, so a channel below the expected
    // one gives a negative difference and does not wrap.
    static void expectColour(kt::Color4B actual, kt::Color4B expected, int tolerance = 2) {
        EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << "r=" << int(actual.r);
        EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << "g=" << int(actual.g);
        EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << "b=" << int(actual.b);
        EXPECT_LE(std::abs(actual.a - expected.a), tolerance) << "a=" << int(actual.a);
    }

    TempFolder folder;
    kt::Renderer renderer;
    // Collects from SetUp onwards; a test that counts lines clears it just before the call it
    // checks.
    std::vector<std::string> logLines;
};
