#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/TextureCache.h"
#include "tests/render/RenderFixture.h"

namespace {

using TextureCacheTest = RenderFixture;

// Every sprite of a broken picture asks the cache again; the log must name it once, and a
// picture written anew under the same name (the snapshot is) must load.
TEST_F(TextureCacheTest, BrokenPictureIsLoggedOnceAndLoadsOnceRewritten) {
    const std::string path = folder.file("snapshot.png");
    folder.write("snapshot.png", std::string("not a picture at all"));
    kt::TextureCache* cache = kt::TextureCache::getInstance();
    cache->removeAllTextures();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cache->getOrLoad(path), nullptr);
    EXPECT_EQ(logLines.size(), 1u);
    kt::Image good(4, 2);
    good.setPixel(1, 1, {10, 20, 30, 255});
    folder.write("snapshot.png", kt::encodePng(good));
    kt::Texture* texture = cache->getOrLoad(path);
    ASSERT_NE(texture, nullptr);
}

TEST_F(TextureCacheTest, MissingPictureIsAskedForAgainEachTime) {
    const std::string path = folder.file("later.png");
    kt::TextureCache* cache = kt::TextureCache::getInstance();
    EXPECT_EQ(cache->getOrLoad(path), nullptr);
    EXPECT_EQ(cache->getOrLoad(path), nullptr);
    EXPECT_EQ(logLines.size(), 2u);
    folder.write("later.png", kt::encodePng(kt::Image(2, 2)));
    EXPECT_NE(cache->getOrLoad(path), nullptr);
}

}  // namespace
