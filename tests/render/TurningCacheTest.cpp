#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Compositor.h"

// A picture that turned since the last frame is kept at its snapped step from the first time
// the step is seen: a wobble reuses its pictures from its first swing on.
namespace {

using kt::AffineTransform;
using kt::Color4B;
using kt::Image;
using kt::Surface;
using kt::TransformReuse;
namespace compositor = kt::compositor;

Image blob() {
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
    return picture;
}

AffineTransform turned(float degrees, float x = 50.3f, float y = 48.6f) {
    AffineTransform m = AffineTransform::concat(AffineTransform::rotationClockwise(degrees),
                                                AffineTransform::scaling(1.9f, 1.9f));
    m.tx = x;
    m.ty = y;
    return m;
}

Image draw(const Image& picture, const AffineTransform& m, TransformReuse reuse) {
    Image target(200, 200);  // the picture shows whole
    Surface surface = Surface::of(target);
    compositor::drawPicture(surface, {&picture, {0, 0, picture.width(), picture.height()}, 55}, m,
                            {}, reuse);
    return target;
}

// The most any channel of a pixel falls outside the range `exact` has over its 3 x 3
// neighbourhood (0: within a pixel of the exact drawing). The kept copies sit at a snapped
// step and on whole pixels, which moves the blob's steep edge by up to about half a pixel
// more; two pixels off is over 40.
constexpr int kSnapSlack = 24;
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

TEST(TurningCache, APictureThatTurnedLastFrameIsKeptOnItsFirstSighting) {
    const Image picture = blob();
    struct Case {
        const char* what;
        int framesBetween;  // frames between the two angles
        bool kept;
    };
    for (const Case& c : {Case{"turned since the last frame", 1, true},
                          Case{"the same frame", 0, true}, Case{"after a pause", 4, false}}) {
        SCOPED_TRACE(c.what);
        compositor::purgeTransformCache();
        draw(picture, turned(5), TransformReuse::Stable);
        EXPECT_EQ(compositor::transformCacheBytes(), 0u) << "a first sighting of a still picture";
        for (int i = 0; i < c.framesBetween; ++i) compositor::endFrame();
        const AffineTransform m = turned(6.2f);
        const Image shown = draw(picture, m, TransformReuse::Stable);
        EXPECT_EQ(compositor::transformCacheBytes() > 0, c.kept);
        EXPECT_LE(distanceBeyondOnePixel(shown, draw(picture, m, TransformReuse::None)),
                  kSnapSlack);
    }
}

TEST(TurningCache, APictureHalfOffTheFrameIsDrawnNotCopied) {
    // Copying all of it would cost more than drawing the part that shows.
    const Image picture = blob();
    compositor::purgeTransformCache();
    draw(picture, turned(5, 180, 100), TransformReuse::Stable);
    compositor::endFrame();
    draw(picture, turned(6.2f, 180, 100), TransformReuse::Stable);
    EXPECT_EQ(compositor::transformCacheBytes(), 0u);
}

}  // namespace
