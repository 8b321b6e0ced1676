#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/AlphaMask.h"
#include "engine/render/Compositor.h"
#include "engine/render/ScratchPool.h"

namespace {

using kt::AffineTransform;
using kt::BlendFactor;
using kt::BlendFunc;
using kt::Color3B;
using kt::Color4B;
using kt::DrawStyle;
using kt::Image;
using kt::Picture;
using kt::PixelRect;
using kt::Surface;
using kt::TransformReuse;
namespace compositor = kt::compositor;

Image solid(int w, int h, Color4B c) {
    Image image(w, h);
    image.fill(c);
    return image;
}

Picture whole(const Image& image, uint64_t id = 0) {
    return {&image, {0, 0, image.width(), image.height()}, id};
}

void expectNear(Color4B actual, Color4B expected, int tolerance, const char* what) {
    EXPECT_LE(std::abs(actual.r - expected.r), tolerance) << what << " r=" << int(actual.r);
    EXPECT_LE(std::abs(actual.g - expected.g), tolerance) << what << " g=" << int(actual.g);
    EXPECT_LE(std::abs(actual.b - expected.b), tolerance) << what << " b=" << int(actual.b);
    EXPECT_LE(std::abs(actual.a - expected.a), tolerance) << what << " a=" << int(actual.a);
}

TEST(Compositor, UntransformedPictureLandsOnWholePixels) {
    Image target(10, 10);
    Surface surface = Surface::of(target);
    const Image red = solid(3, 2, {255, 0, 0, 255});
    compositor::drawPicture(surface, whole(red), AffineTransform::translation(4.4f, 5.6f), {});
    EXPECT_EQ(target.getPixel(4, 6), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(target.getPixel(6, 7), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(target.getPixel(7, 6).a, 0);
    EXPECT_EQ(target.getPixel(4, 5).a, 0);
    EXPECT_EQ(target.getPixel(4, 8).a, 0);
}

TEST(Compositor, OpacityAndTintScaleTheChannels) {
    const Image grey = solid(4, 4, {200, 100, 50, 255});
    struct Case {
        uint8_t opacity;
        Color3B tint;
        Color4B expected;  // premultiplied result over transparent, read back straight
    } cases[] = {
        {255, {255, 255, 255}, {200, 100, 50, 255}},
        {128, {255, 255, 255}, {200, 100, 50, 128}},
        {255, {128, 255, 0}, {100, 100, 0, 255}},
        {128, {255, 0, 255}, {200, 0, 50, 128}},
    };
    for (const Case& c : cases) {
        Image target(4, 4);
        Surface surface = Surface::of(target);
        compositor::drawPicture(surface, whole(grey), {}, {c.opacity, c.tint, BlendFunc::normal()});
        expectNear(target.getPixel(1, 1), c.expected, 2, "style");
    }
}

TEST(Compositor, EachBlendFunctionMatchesItsEquation) {
    // Destination: opaque blue-grey; source: half transparent orange (premultiplied 100,50,0,128).
    const Color4B dst{40, 80, 160, 255};
    const Image src = solid(2, 2, {200, 100, 0, 128});
    const double sa = 128 / 255.0;
    const double s[3] = {200 * sa, 100 * sa, 0};
    const double d[3] = {40, 80, 160};
    struct Case {
        const char* name;
        BlendFunc blend;
        double fs, fd;  // factors applied to premultiplied colour
    } cases[] = {
        {"normal", BlendFunc::normal(), 1, 1 - sa},
        {"straight-alpha normal", BlendFunc::alphaNonPremultiplied(), 1, 1 - sa},
        {"additive", BlendFunc::additive(), 1, 1},
        {"one/one", {BlendFactor::ONE, BlendFactor::ONE}, 1, 1},
        {"sparkle",
         {BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA},
         1 - sa,
         1 - sa},
        {"erase", {BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA}, 0, 1 - sa},
    };
    for (const Case& c : cases) {
        Image target = solid(2, 2, dst);
        Surface surface = Surface::of(target);
        compositor::drawPicture(surface, whole(src), {}, {255, Color3B::white(), c.blend});
        const uint32_t p = target.pixel(0, 0);
        const double got[3] = {double(p >> 16 & 0xff), double(p >> 8 & 0xff), double(p & 0xff)};
        for (int i = 0; i < 3; ++i) {
            const double expected = std::min(255.0, s[i] * c.fs + d[i] * c.fd);
            EXPECT_NEAR(got[i], expected, 2.0) << c.name << " channel " << i;
        }
    }
}

TEST(Compositor, BilinearScaleAndQuarterTurn) {
    // 4x3: left half red, right half green; drawn 4x larger and turned a quarter clockwise on
    // screen (y down), left ends on top.
    Image picture(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, x < 2 ? Color4B{255, 0, 0, 255} : Color4B{0, 255, 0, 255});
    Image target(20, 20);
    Surface surface = Surface::of(target);
    // picture (u, v) -> screen (14 - 4 v, 2 + 4 u): u runs down the screen, the middle row
    // (v = 1.5) lands on column 8.
    const AffineTransform m{0, 4, -4, 0, 14, 2};
    compositor::drawPicture(surface, whole(picture), m, {}, TransformReuse::None);
    EXPECT_EQ(target.getPixel(8, 5), (Color4B{255, 0, 0, 255}));
    EXPECT_EQ(target.getPixel(8, 13), (Color4B{0, 255, 0, 255}));
    // Between the two halves the filter mixes them.
    const Color4B mid = target.getPixel(8, 9);
    EXPECT_GT(mid.r, 60);
    EXPECT_GT(mid.g, 60);
    // Outside the quad nothing is touched.
    EXPECT_EQ(target.getPixel(15, 5).a, 0);
    EXPECT_EQ(target.getPixel(8, 19).a, 0);
}

TEST(Compositor, AReusablePictureShowsTheSameKeptOrNotAtTheNearestWholePixel) {
    compositor::purgeTransformCache();
    Image picture(16, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            picture.setPixel(x, y, {uint8_t(x * 15), uint8_t(y * 30), 90, 255});
    AffineTransform m = AffineTransform::scaling(1.7f, 1.3f);
    m.tx = 20.25f;
    m.ty = 18.6f;
    AffineTransform nearest = m;
    nearest.tx = 20;
    nearest.ty = 19;
    Image direct(60, 60), kept(60, 60);
    Surface directSurface = Surface::of(direct);
    compositor::drawPicture(directSurface, whole(picture, 77), nearest, {}, TransformReuse::None);
    // Frame by frame: the first frame that shows it does not keep its picture, the next keeps
    // it, the one after uses it; after a purge it is new again. Each shows the same pixels.
    const bool keptAfter[] = {false, true, true, false};
    for (int i = 0; i < 4; ++i) {
        if (i == 3) compositor::purgeTransformCache();
        kept.fill({0, 0, 0, 0});
        Surface keptSurface = Surface::of(kept);
        compositor::drawPicture(keptSurface, whole(picture, 77), m, {}, TransformReuse::Stable);
        EXPECT_EQ(compositor::transformCacheBytes() > 0, keptAfter[i]) << i;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) ASSERT_EQ(kept.pixel(x, y), direct.pixel(x, y)) << i;
        compositor::endFrame();
    }
    compositor::drawPicture(directSurface, whole(picture, 77), nearest, {}, TransformReuse::Stable);
    // Moved by whole pixels, the kept picture moves with it.
    m.tx += 5;
    kept.fill({0, 0, 0, 0});
    Surface keptSurface = Surface::of(kept);
    compositor::drawPicture(keptSurface, whole(picture, 77), m, {}, TransformReuse::Stable);
    for (int y = 0; y < 60; ++y)
        for (int x = 5; x < 60; ++x) ASSERT_EQ(kept.pixel(x, y), direct.pixel(x - 5, y));
    compositor::endFrame();
    compositor::endFrame();
    compositor::endFrame();
    EXPECT_EQ(compositor::transformCacheBytes(), 0u);
}

TEST(Compositor, APictureFirstSeenInPartsShowsWhatItShowsWhole) {
    // A frame redrawn in areas bakes a newly turned or scaled picture area by area: each part
    // must be the whole bake's pixels there, whatever the turn, tint or clip.
    Image picture(30, 20);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            picture.setPixel(x, y, {uint8_t(x * 8), uint8_t(y * 12), uint8_t(200 - x * 3), 255});
    struct Case {
        float degrees, scale;
        Color3B tint;
    } cases[] = {{23, 1.4f, Color3B::white()},
                 {0, 1.7f, Color3B::white()},
                 {-61, 0.8f, Color3B::white()},
                 {37, 1.2f, {255, 140, 90}}};
    for (const Case& c : cases) {
        AffineTransform m = AffineTransform::concat(AffineTransform::rotationClockwise(c.degrees),
                                                    AffineTransform::scaling(c.scale, c.scale));
        m.tx = 31.3f;
        m.ty = 22.6f;
        const DrawStyle style{255, c.tint, BlendFunc::normal()};
        compositor::purgeTransformCache();
        Image together(80, 70), parts(80, 70);
        Surface all = Surface::of(together);
        compositor::drawPicture(all, whole(picture, 55), m, style, TransformReuse::Stable);
        compositor::purgeTransformCache();
        for (const PixelRect clip :
             {PixelRect{0, 0, 37, 70}, PixelRect{37, 0, 43, 29}, PixelRect{37, 29, 43, 41}}) {
            Surface part{&parts, clip, nullptr};
            compositor::drawPicture(part, whole(picture, 55), m, style, TransformReuse::Stable);
        }
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 80; ++x)
                ASSERT_EQ(parts.pixel(x, y), together.pixel(x, y))
                    << c.degrees << " degrees at " << x << "," << y;
    }
}

TEST(Compositor, ATurnedPictureNotYetKeptIsDrawnAsItsKeptBakeWouldBe) {
    // Until it is kept, a turned picture is filtered straight onto the surface, with no
    // scratch picture: the pixels must be those its bake, once kept, blends there.
    Image picture(40, 28);
    for (int y = 0; y < 28; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint8_t a = uint8_t((x * 37 + y * 11) % 256);
            picture.setPixel(x, y, {uint8_t(x * 6), uint8_t(255 - y * 9), uint8_t(x * y % 256), a});
        }
    auto backdrop = [](Image& image) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, {uint8_t(x * 3), 120, uint8_t(y * 3), uint8_t(90 + x + y)});
    };
    struct Case {
        float degrees;
        uint8_t opacity;
        BlendFunc blend;
        bool clipped;  // through a turned-panel style coverage mask
    } cases[] = {{17, 255, BlendFunc::normal(), false},
                 {-8.5f, 140, BlendFunc::normal(), false},
                 {71, 255, BlendFunc::normal(), true},
                 {-33, 255, {BlendFactor::ONE, BlendFactor::ZERO}, false},
                 {5, 255, {BlendFactor::SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA}, false}};
    for (const Case& c : cases) {
        AffineTransform m = AffineTransform::concat(AffineTransform::rotationClockwise(c.degrees),
                                                    AffineTransform::scaling(1.52f, 1.52f));
        m.tx = 60.4f;
        m.ty = 41.7f;
        const DrawStyle style{c.opacity, Color3B::white(), c.blend};
        kt::AlphaMask coverage({25, 23, 90, 75}, 0);
        for (int y = 0; y < 75; ++y)
            for (int x = 0; x < 90; ++x) coverage.row(y)[x] = uint8_t((x * 7 + y * 5) % 256);
        compositor::purgeTransformCache();
        Image first(150, 130), kept(150, 130);
        backdrop(first);
        backdrop(kept);
        Surface firstSurface = Surface::of(first);
        if (c.clipped) firstSurface.mask = &coverage;
        compositor::drawPicture(firstSurface, whole(picture, 91), m, style, TransformReuse::Stable);
        EXPECT_EQ(compositor::transformCacheBytes(), 0u) << c.degrees;
        EXPECT_EQ(kt::ScratchPool::shared().keptBytes(), 0u) << c.degrees;
        // Drawn whole once more, the same turn is kept; the next draw uses the bake.
        Image scrap(150, 130);
        Surface scrapSurface = Surface::of(scrap);
        for (int i = 0; i < 2 && compositor::transformCacheBytes() == 0; ++i)
            compositor::drawPicture(scrapSurface, whole(picture, 91), m, style,
                                    TransformReuse::Stable);
        ASSERT_GT(compositor::transformCacheBytes(), 0u) << c.degrees;
        Surface keptSurface = Surface::of(kept);
        if (c.clipped) keptSurface.mask = &coverage;
        compositor::drawPicture(keptSurface, whole(picture, 91), m, style, TransformReuse::Stable);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 150; ++x)
                ASSERT_EQ(first.pixel(x, y), kept.pixel(x, y))
                    << c.degrees << " degrees at " << x << "," << y;
        compositor::endFrame();
    }
    compositor::purgeTransformCache();
}

TEST(Compositor, APictureAPixelLargerThanLastFrameBakesIntoLastFramesScratch) {
    // A box flying in while it shrinks, a breathing friend: a picture whose size changes by a
    // pixel a frame is baked again every frame. It takes last frame's scratch picture back
    // (fresh memory costs more than the filtering) and shows what its kept bake shows.
    Image picture(60, 40);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            picture.setPixel(x, y,
                             {uint8_t(x * 4), uint8_t(y * 6), uint8_t(250 - x * 2),
                              uint8_t(80 + (x * 13 + y * 7) % 176)});
    struct Case {
        float degrees, scale;
        Color3B tint;
        BlendFunc blend;
    } cases[] = {{0, 1.7f, Color3B::white(), BlendFunc::normal()},
                 {0, 1.3f, {255, 150, 80}, BlendFunc::normal()},
                 {12, 1.5f, Color3B::white(), {BlendFactor::ONE, BlendFactor::ONE}},
                 {0,
                  1.4f,
                  Color3B::white(),
                  {BlendFactor::ONE_MINUS_SRC_ALPHA, BlendFactor::ONE_MINUS_SRC_ALPHA}}};
    for (const Case& c : cases) {
        auto at = [&c](float grow) {
            AffineTransform m =
                AffineTransform::concat(AffineTransform::rotationClockwise(c.degrees),
                                        AffineTransform::scaling(c.scale * grow, c.scale * grow));
            m.tx = 20.3f;
            m.ty = 17.6f;
            return m;
        };
        const DrawStyle style{255, c.tint, c.blend};
        compositor::purgeTransformCache();
        Image first(160, 130), grown(160, 130), kept(160, 130), scrap(160, 130);
        Surface firstSurface = Surface::of(first);
        compositor::drawPicture(firstSurface, whole(picture, 71), at(1), style);
        const std::size_t pooled = kt::ScratchPool::shared().keptBytes();
        ASSERT_GT(pooled, 0u) << c.degrees << " " << c.scale;
        compositor::endFrame();

        Surface grownSurface = Surface::of(grown);
        compositor::drawPicture(grownSurface, whole(picture, 71), at(1.013f), style);
        EXPECT_EQ(kt::ScratchPool::shared().keptBytes(), pooled) << c.degrees << " " << c.scale;
        ASSERT_NE(compositor::transformedBounds({0, 0, 60, 40}, at(1)),
                  compositor::transformedBounds({0, 0, 60, 40}, at(1.013f)));

        // Drawn once more, that size is kept in a bake of its own size; the next draw uses it.
        Surface scrapSurface = Surface::of(scrap);
        for (int i = 0; i < 2 && compositor::transformCacheBytes() == 0; ++i)
            compositor::drawPicture(scrapSurface, whole(picture, 71), at(1.013f), style);
        ASSERT_GT(compositor::transformCacheBytes(), 0u) << c.degrees << " " << c.scale;
        Surface keptSurface = Surface::of(kept);
        compositor::drawPicture(keptSurface, whole(picture, 71), at(1.013f), style);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 160; ++x)
                ASSERT_EQ(grown.pixel(x, y), kept.pixel(x, y))
                    << c.degrees << " " << c.scale << " at " << x << "," << y;
        compositor::endFrame();
    }
    compositor::purgeTransformCache();
}

// How far `got` is from lying within one pixel of `exact`: the most any channel of a pixel
// falls outside the range the exact picture has over that pixel's 3 x 3 neighbourhood.
int distanceBeyondOnePixel(const Image& got, const Image& exact) {
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const Color4B g = got.getPixel(x, y);
            const int have[4] = {g.r, g.g, g.b, g.a};
            for (int channel = 0; channel < 4; ++channel) {
                int low = 255, high = 0;
                for (int ny = std::max(0, y - 1); ny <= std::min(exact.height() - 1, y + 1); ++ny)
                    for (int nx = std::max(0, x - 1); nx <= std::min(exact.width() - 1, x + 1);
                         ++nx) {
                        const Color4B e = exact.getPixel(nx, ny);
                        const int v[4] = {e.r, e.g, e.b, e.a};
                        low = std::min(low, v[channel]);
                        high = std::max(high, v[channel]);
                    }
                worst = std::max({worst, low - have[channel], have[channel] - high});
            }
        }
    return worst;
}

TEST(Compositor, TurningPicturesShareASnappedCopyWithinAPixelOfTheExactOne) {
    compositor::purgeTransformCache();
    // A soft-edged blob with a gradient, like a kernel or a prop.
    Image picture(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const float dx = (x + 0.5f - 20) / 20, dy = (y + 0.5f - 15) / 15;
            const float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 6, 0.0f, 1.0f);
            const uint8_t a = uint8_t(edge * 255);
            picture.setPixel(
                x, y,
                {uint8_t(x * 6 * a / 255), uint8_t(y * 8 * a / 255), uint8_t(120 * a / 255), a});
        }
    const auto turned = [](float degrees, float x, float y) {
        AffineTransform m = AffineTransform::concat(AffineTransform::rotationClockwise(degrees),
                                                    AffineTransform::scaling(1.9f, 1.9f));
        m.tx = x;
        m.ty = y;
        return m;
    };
    const auto draw = [&](const AffineTransform& m, TransformReuse reuse) {
        Image target(100, 100);
        Surface surface = Surface::of(target);
        compositor::drawPicture(surface, whole(picture, 91), m, {}, reuse);
        return target;
    };
    // Three nodes turning through nearly the same angle at different sub-pixel places: each
    // is drawn at the same shared step. Partly off the target, the first node's frames bake
    // only what shows and keep nothing until that adds up to the whole; then the copy is kept
    // and the other two use it. The same draw shows the same pixels, kept or not.
    for (int frame = 0; frame < 2; ++frame) {
        draw(turned(31.0f, 30.3f, 28.6f), TransformReuse::Stable);
        EXPECT_EQ(compositor::transformCacheBytes(), 0u);
        compositor::endFrame();
    }
    std::size_t kept = 0;
    for (const AffineTransform& m : {turned(31.1f, 30.8f, 29.1f), turned(31.05f, 31.6f, 27.9f)}) {
        const Image snapped = draw(m, TransformReuse::Stable);
        if (!kept) kept = compositor::transformCacheBytes();
        EXPECT_GT(kept, 0u);
        EXPECT_EQ(compositor::transformCacheBytes(), kept);
        const Image exact = draw(m, TransformReuse::None);
        EXPECT_LE(distanceBeyondOnePixel(snapped, exact), 6);
    }
    {
        const AffineTransform m = turned(31.05f, 31.6f, 27.9f);
        const Image fromKept = draw(m, TransformReuse::Stable);
        compositor::purgeTransformCache();
        const Image fresh = draw(m, TransformReuse::Stable);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) ASSERT_EQ(fresh.pixel(x, y), fromKept.pixel(x, y));
        for (int frame = 0; frame < 2; ++frame) {  // seen again: kept a while
            compositor::endFrame();
            draw(m, TransformReuse::Stable);
        }
    }
    // The check has teeth: two pixels off is far outside it.
    const AffineTransform m = turned(31.1f, 30.8f, 29.1f);
    EXPECT_GT(distanceBeyondOnePixel(draw(turned(31.1f, 32.8f, 29.1f), TransformReuse::None),
                                     draw(m, TransformReuse::None)),
              40);
    // Shared copies outlive a node's own (two frames) but not a second of disuse.
    for (int i = 0; i < 3; ++i) compositor::endFrame();
    EXPECT_GT(compositor::transformCacheBytes(), 0u);
    for (int i = 0; i < 60; ++i) compositor::endFrame();
    EXPECT_EQ(compositor::transformCacheBytes(), 0u);
}

TEST(Compositor, MaskThresholdAndInversion) {
    // Stencil: alpha ramps 0..250 from left to right over 26 columns.
    Image stencil(26, 4);
    for (int x = 0; x < 26; ++x)
        for (int y = 0; y < 4; ++y) stencil.setPixel(x, y, {255, 255, 255, uint8_t(x * 10)});
    const Image content = solid(26, 4, {0, 0, 255, 255});
    for (bool inverted : {false, true}) {
        kt::AlphaMask mask({0, 0, 26, 4}, 0);
        compositor::thresholdAlpha(stencil, {0, 0, 26, 4}, mask, 0.5f, inverted);
        Image target(26, 4);
        Surface surface = Surface::of(target);
        surface.mask = &mask;
        compositor::drawPicture(surface, whole(content), {}, {});
        for (int x = 0; x < 26; ++x) {
            const bool above = x * 10 > 127;  // alpha / 255 > 0.5
            EXPECT_EQ(target.getPixel(x, 2).a, above != inverted ? 255 : 0) << x << " " << inverted;
        }
    }
}

TEST(Compositor, PolygonFillStaysInsideItsTriangle) {
    Image target(20, 20);
    Surface surface = Surface::of(target);
    const kt::Vec2 triangle[] = {{0, 0}, {20, 0}, {0, 20}};
    compositor::fillPolygon(surface, triangle, {255, 255, 255, 255});
    EXPECT_EQ(target.getPixel(2, 2).a, 255);
    EXPECT_EQ(target.getPixel(17, 17).a, 0);
}

}  // namespace

// A fade's frame is its scene's kept picture with the colour over it, made in one pass: it
// must give exactly what a copy and then a fill give, inside the clip only.
TEST(Compositor, ACopyUnderAColourEqualsACopyThenAFill) {
    Image scene(67, 9);
    uint32_t seed = 12345;
    for (int i = 0; i < scene.width() * scene.height(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const uint32_t a = i % 7 == 0 ? 0 : i % 5 == 0 ? 255 : seed >> 24;
        const auto channel = [&](int shift) { return ((seed >> shift) & 0xff) * a / 255; };
        scene.data()[i] = a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
    }
    const PixelRect clip{3, 1, 60, 7};
    for (const Color4B colour : {Color4B{0, 0, 0, 0}, Color4B{0, 0, 0, 1}, Color4B{255, 255, 255, 77},
                                 Color4B{12, 200, 99, 128}, Color4B{0, 0, 0, 254},
                                 Color4B{250, 3, 140, 255}}) {
        Image expected = solid(67, 9, {9, 9, 9, 255}), actual = expected;
        Surface e{&expected, clip, nullptr}, a{&actual, clip, nullptr};
        compositor::copy(e, scene, 0, 0);
        compositor::fillArea(e, clip, colour);
        compositor::copyUnderColour(a, scene, colour);
        for (int i = 0; i < scene.width() * scene.height(); ++i)
            ASSERT_EQ(actual.data()[i], expected.data()[i])
                << "pixel " << i << " under alpha " << int(colour.a);
    }
}
