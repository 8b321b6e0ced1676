// A long headless run must not keep what it no longer draws: nothing is drawn to a window, but
// render textures (the eaten-fraction checks, the photos) keep transformed pictures, which must
// age frame by frame as they do in a window.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/render/TransformCache.h"
#include "tests/support/ScreenTest.h"

namespace {

class HeadlessMemoryTest : public GameTest {};

TEST_F(HeadlessMemoryTest, PicturesKeptForRenderTexturesGoOnceNotDrawn) {
    kt::TransformCache& kept = kt::TransformCache::shared();
    kt::RefPtr<kt::Texture> texture = kt::Texture::create(kt::Image(200, 120), "turned.png");
    ASSERT_TRUE(texture);
    kt::RefPtr<kt::Sprite> turned = kt::Sprite::createWithTexture(texture.get());
    kt::RefPtr<kt::RenderTexture> target = kt::RenderTexture::create(400, 400);
    ASSERT_TRUE(turned && target);
    turned->setPosition({200, 200});
    turned->setRotation(33);
    turned->setScale(1.7f);
    const std::size_t before = kept.size();
    // A picture is kept from its second draw on.
    for (int draw = 0; draw < 2; ++draw) {
        target->beginWithClear(0, 0, 0, 0);
        target->drawNode(turned.get());
        target->end();
    }
    ASSERT_GT(kept.size(), before) << "the turned picture was not kept";
    // An exact copy goes two frames after its last use, a shared one about a second after.
    harness().step(1.5);
    EXPECT_LE(kept.size(), before) << "headless frames never let the kept pictures go";
}

}  // namespace
