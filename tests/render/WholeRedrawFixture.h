#pragma once

#include <algorithm>
#include <cmath>

#include "tests/render/RenderFixture.h"

// A 150 x 220 frame drawn two ways: by the fixture's renderer, which draws only what changed,
// and by `whole`, which draws every frame whole. Two pictures to build scenes from: a sky
// and a soft blob with a transparent edge.
class WholeRedrawFixture : public RenderFixture {
public:
    void SetUp() override {
        RenderFixture::SetUp();
        useFrame(150, 220);
        ASSERT_TRUE(whole.init(150, 220));
        whole.setDamageTracking(false);
        writePicture("sky.png", 100, 100, [](int x, int y) {
            return kt::Color4B{uint8_t(120 + x), uint8_t(150 + y / 2), 230, 255};
        });
        writePicture("blob.png", 24, 16, [](int x, int y) {
            const float dx = (x + 0.5f - 12) / 12, dy = (y + 0.5f - 8) / 8;
            const float edge = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) * 4, 0.0f, 1.0f);
            const auto a = uint8_t(edge * 255);
            return kt::Color4B{uint8_t(x * 10 * a / 255), uint8_t(200 * a / 255),
                               uint8_t(y * 12 * a / 255), a};
        });
    }

    // Draws the scene both ways and expects the same pixels, and every pixel that changed
    // since the tracked frame's last to lie in its damage. The damage's pixel count; -1 on a
    // difference.
    long long drawBoth(kt::Scene* scene, int frame) {
        const kt::Image before = renderer.getFrame();
        const kt::Image& tracked = renderer.renderScene(scene);
        const kt::Image& reference = whole.renderScene(scene);
        for (int y = 0; y < tracked.height(); ++y)
            for (int x = 0; x < tracked.width(); ++x) {
                if (tracked.pixel(x, y) != reference.pixel(x, y)) {
                    ADD_FAILURE() << "frame " << frame << " differs at " << x << "," << y;
                    return -1;
                }
                if (tracked.pixel(x, y) == before.pixel(x, y)) continue;
                bool inDamage = false;
                for (const kt::PixelRect& r : renderer.getDamage()) inDamage |= r.contains(x, y);
                if (!inDamage) {
                    ADD_FAILURE() << "frame " << frame << " changed outside its damage at " << x
                                  << "," << y;
                    return -1;
                }
            }
        long long changed = 0;
        for (const kt::PixelRect& r : renderer.getDamage())
            changed += (long long)r.width * r.height;
        return changed;
    }

    kt::Renderer whole;
};
