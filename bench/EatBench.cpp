// One eaten-fraction check of the popcorn box as the eating screen runs it: the snapshot of
// the decorated box (the box area and 200 points round it) with its darker copy and twenty
// bites, rendered off screen and its visible pixels counted. The game runs at 1080x1920;
// the reference is one full-frame copy at that size, measured in the same run.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchReport.h"
#include "engine/render/Compositor.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/widgets/CheckEatPercent.h"
#include "framework/widgets/EatSprite.h"

namespace {

// The snapshot's size: the eating screen's "eatContainer" (440 x 480) and 200 points round it.
constexpr int kSnapshotWidth = 840;
constexpr int kSnapshotHeight = 880;

// A heap of popcorn in a box: an opaque rounded blob in the middle of a clear picture.
kt::Image snapshot() {
    kt::Image image(kSnapshotWidth, kSnapshotHeight);
    for (int y = 0; y < kSnapshotHeight; ++y)
        for (int x = 0; x < kSnapshotWidth; ++x) {
            const float dx = (x - kSnapshotWidth / 2.0f) / 230,
                        dy = (y - kSnapshotHeight / 2.0f) / 250;
            if (dx * dx + dy * dy < 1) image.setPixel(x, y, {250, 226, 160, 255});
        }
    return image;
}

kt::Image biteShape() {
    kt::Image image(90, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 90; ++x) {
            const float dx = (x - 45) / 45.0f, dy = (y - 40) / 40.0f;
            if (dx * dx + dy * dy < 1) image.setPixel(x, y, {255, 255, 255, 255});
        }
    return image;
}

double fullFrameCopy(int width, int height) {
    kt::Image from(width, height), to(width, height);
    from.fill({200, 120, 60, 255});
    kt::Surface surface = kt::Surface::of(to);
    return bench::medianMilliseconds([&] { kt::compositor::copy(surface, from, 0, 0); });
}

}  // namespace

int main() {
    kt::Director* director = kt::Director::getInstance();
    director->reset();
    director->setFrameSize(1080, 1920);
    CMVisibleRect::setupVisibleRect(640, 960);
    kt::Scene* scene = kt::Scene::create();
    director->runWithScene(scene);
    director->step(1.0f / 60);

    kt::RefPtr<kt::Texture> food(kt::Texture::create(snapshot()));
    kt::RefPtr<kt::Texture> bite(kt::Texture::create(biteShape()));
    EatSprite* eat = EatSprite::create();
    eat->setCheckEnable(false);
    kt::Sprite* picture = kt::Sprite::createWithTexture(food.get());
    picture->setPosition(220, 240);
    eat->addSprite(picture);
    eat->CloneSprite();
    for (int i = 0; i < 20; ++i) {
        const kt::Vec2 at{220 + 180 * std::cos(i * 0.9f), 240 + 200 * std::sin(i * 1.3f)};
        kt::Sprite* outer = kt::Sprite::createWithTexture(bite.get());
        outer->setPosition(at);
        eat->getMaksLayer()->addChild(outer);
        kt::Sprite* inner = kt::Sprite::createWithTexture(bite.get());
        inner->setPosition(at);
        inner->setScale(EatSprite::kInnerBiteScale);
        eat->getDownMaskLayer()->addChild(inner);
    }
    scene->addChild(eat);

    auto* checker = new CheckEatPercent();
    checker->init();
    checker->autorelease();
    checker->setRenderSize({float(kSnapshotWidth), float(kSnapshotHeight)});
    checker->addCheckNode(eat);
    float last = -1;
    checker->onPercent = [&last](float fraction) { last = fraction; };
    scene->addComponent(checker);
    checker->checkSchedle(0);  // the baseline

    const double check = bench::medianMilliseconds([&] { checker->checkSchedle(0); });
    if (std::getenv("EAT_BENCH_PARTS")) {
        kt::RefPtr<kt::RenderTexture> rt(
            kt::RenderTexture::create(kSnapshotWidth, kSnapshotHeight));
        bench::report("part_create", bench::medianMilliseconds([&] {
                          kt::RefPtr<kt::RenderTexture> t(
                              kt::RenderTexture::create(kSnapshotWidth, kSnapshotHeight));
                      }),
                      0);
        bench::report("part_render", bench::medianMilliseconds([&] { rt->render(eat); }), 0);
        bench::report("part_count", bench::medianMilliseconds([&] {
                          volatile auto c = EatSprite::calcute(rt->getTexture()->getImage());
                          (void)c;
                      }),
                      0);
    }
    const kt::Size frame = director->getFrameSize();
    bench::report("eat_check_popcorn_box_1080x1920", check,
                  fullFrameCopy(int(frame.width), int(frame.height)));
    director->reset();
    return last >= 0 ? 0 : 1;
}
