// Frame composition of a synthetic screen modelled on the game's heaviest ones, at the two
// frame sizes we care about, against one full-frame copy of the same size; and the
// half-screen render-to-texture read-back and pixel count the eating screens do.
#include <pixman.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "bench/BenchReport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Compositor.h"
#include "engine/render/DimRamp.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/TurnedSpan.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace {

using namespace kt;

constexpr float kDesignW = 640, kDesignH = 960;

// An opaque vertical gradient, like a screen background.
Image background(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, {uint8_t(120 + y * 100 / h), uint8_t(180 + x * 60 / w), 230, 255});
    return image;
}

// A rounded blob with a soft edge, like a decoration or a piece of food.
Image blob(int w, int h, Color4B c) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x + 0.5f - w / 2.0f) / (w / 2.0f),
                        dy = (y + 0.5f - h / 2.0f) / (h / 2.0f);
            const float d = std::sqrt(dx * dx + dy * dy);
            const float alpha = std::clamp((1 - d) * 8, 0.0f, 1.0f);
            image.setPixel(
                x, y, {c.r, uint8_t(c.g * (0.7f + 0.3f * (1 - d))), c.b, uint8_t(alpha * 255)});
        }
    return image;
}

struct HeavyScene {
    RefPtr<Scene> scene;
    std::vector<Sprite*> sprites;
    ParticleSystem* particles = nullptr;
};

HeavyScene buildHeavyScene() {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    HeavyScene heavy;
    heavy.scene = Scene::create();

    Sprite* bg =
        Sprite::createWithTexture(Texture::create(background(int(kDesignW), int(kDesignH))));
    bg->setPosition(kDesignW / 2, kDesignH / 2);
    heavy.scene->addChild(bg);

    // 80 turned sprites of 40 to 120 points, from eight pictures.
    std::vector<RefPtr<Texture>> pictures;
    for (int i = 0; i < 8; ++i)
        pictures.push_back(Texture::create(
            blob(64 + 8 * i, 64 + 4 * i,
                 {uint8_t(60 + 24 * i), uint8_t(200 - 15 * i), uint8_t(90 + 10 * i), 255})));
    for (int i = 0; i < 80; ++i) {
        Texture* texture = pictures[std::size_t(i) % pictures.size()].get();
        Sprite* sprite = Sprite::createWithTexture(texture);
        const float size = 40 + 80 * unit(random);
        sprite->setScale(size / texture->getContentSize().width);
        sprite->setRotation(360 * unit(random));
        sprite->setPosition(kDesignW * unit(random), kDesignH * unit(random));
        heavy.scene->addChild(sprite);
        heavy.sprites.push_back(sprite);
    }

    // One clipping node over a third of the screen: a blob-shaped stencil over a picture.
    Sprite* stencil =
        Sprite::createWithTexture(Texture::create(blob(600, 320, {255, 255, 255, 255})));
    stencil->setPosition(kDesignW / 2, kDesignH / 2);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.05f);
    Sprite* inside = Sprite::createWithTexture(Texture::create(background(640, 320)));
    inside->setPosition(kDesignW / 2, kDesignH / 2);
    inside->setColor({255, 200, 160});
    clip->addChild(inside);
    heavy.scene->addChild(clip);

    // 300 additive particles of 10 to 30 points.
    ParticleConfig config;
    config.totalParticles = 300;
    config.life = 2;
    config.lifeVariance = 0.5f;
    config.emissionRate = 200;
    config.angleVariance = 180;
    config.speed = 60;
    config.speedVariance = 30;
    config.positionVariance = {280, 420};
    config.startSize = 20;
    config.startSizeVariance = 10;
    config.endSize = 14;
    config.startSpinVariance = 90;
    config.endSpinVariance = 90;
    config.startColor = {1, 0.8f, 0.3f, 1};
    config.startColorVariance = {0, 0.2f, 0.3f, 0};
    config.endColor = {1, 0.4f, 0.8f, 0.2f};
    config.blend = BlendFunc::additive();
    heavy.particles = ParticleSystem::createWithConfig(
        config, Texture::create(blob(32, 32, {255, 255, 255, 255})));
    heavy.particles->setPosition(kDesignW / 2, kDesignH / 2);
    heavy.scene->addChild(heavy.particles);
    for (int i = 0; i < 240 && heavy.particles->getParticleCount() < 300; ++i)
        heavy.particles->update(1 / 60.0f);
    AutoreleasePool::current().drain();
    return heavy;
}

double fullFrameCopy(int w, int h) {
    Image from = background(w, h), to(w, h);
    Surface surface = Surface::of(to);
    return bench::medianMilliseconds([&] { compositor::copy(surface, from, 0, 0); });
}

void benchFrames(int w, int h) {
    Director::getInstance()->reset();
    Director::getInstance()->setFrameSize(float(w), float(h));
    Director::getInstance()->setDesignResolutionSize(kDesignW, kDesignH,
                                                     ResolutionPolicy::NO_BORDER);
    HeavyScene heavy = buildHeavyScene();
    std::printf("# %dx%d: %d particles alive\n", w, h, heavy.particles->getParticleCount());
    Renderer renderer;
    renderer.init(w, h);
    const double reference = fullFrameCopy(w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);

    // Nothing moves: what a screen costs while the player looks at it.
    const double still =
        bench::medianMilliseconds([&] { renderer.renderScene(heavy.scene.get()); });
    bench::report("heavy_frame_still_" + size, still, reference);

    // Everything moves and turns every frame and the particles live: the worst case.
    const double moving = bench::medianMilliseconds([&] {
        for (Sprite* sprite : heavy.sprites) sprite->setRotation(sprite->getRotation() + 1.3f);
        heavy.particles->update(1 / 60.0f);
        renderer.renderScene(heavy.scene.get());
    });
    bench::report("heavy_frame_moving_" + size, moving, reference);
    std::printf("# kept transformed pictures: %zu KiB\n", compositor::transformCacheBytes() >> 10);
}

// The popcorn screen's worst moment: 60 kernels of one picture, 36 points across, tumbling in
// a bowl, each turning at its own speed and drifting every frame.
void benchKernels(int w, int h) {
    Director::getInstance()->reset();
    Director::getInstance()->setFrameSize(float(w), float(h));
    Director::getInstance()->setDesignResolutionSize(kDesignW, kDesignH,
                                                     ResolutionPolicy::NO_BORDER);
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0, 1);
    RefPtr<Scene> scene = Scene::create();
    Sprite* bg =
        Sprite::createWithTexture(Texture::create(background(int(kDesignW), int(kDesignH))));
    bg->setPosition(kDesignW / 2, kDesignH / 2);
    scene->addChild(bg);
    Sprite* bowl = Sprite::createWithTexture(Texture::create(blob(420, 260, {90, 150, 230, 255})));
    bowl->setPosition(kDesignW / 2, 230);
    scene->addChild(bowl);
    Texture* kernel = Texture::create(blob(48, 44, {250, 210, 80, 255}));
    struct Kernel {
        Sprite* sprite;
        float spin, vx, vy;
    };
    std::vector<Kernel> kernels;
    for (int i = 0; i < 60; ++i) {
        Sprite* sprite = Sprite::createWithTexture(kernel);
        sprite->setScale(36.0f / 48);
        sprite->setRotation(360 * unit(random));
        sprite->setPosition(140 + 360 * unit(random), 150 + 160 * unit(random));
        scene->addChild(sprite);
        kernels.push_back({sprite, (unit(random) - 0.5f) * 1080, (unit(random) - 0.5f) * 240,
                           (unit(random) - 0.5f) * 240});
    }
    AutoreleasePool::current().drain();
    Renderer renderer;
    renderer.init(w, h);
    const double reference = fullFrameCopy(w, h);
    const double ms = bench::medianMilliseconds([&] {
        for (Kernel& k : kernels) {
            Vec2 p = k.sprite->getPosition() + Vec2{k.vx, k.vy} * (1 / 60.0f);
            if (p.x < 140 || p.x > 500) k.vx = -k.vx;
            if (p.y < 150 || p.y > 310) k.vy = -k.vy;
            k.sprite->setPosition(p);
            k.sprite->setRotation(k.sprite->getRotation() + k.spin / 60);
        }
        renderer.renderScene(scene.get());
    });
    bench::report("kernels_bowl_moving_" + std::to_string(w) + "x" + std::to_string(h), ms,
                  reference);
    std::printf("# kept transformed pictures: %zu KiB\n", compositor::transformCacheBytes() >> 10);
}

// Half the screen drawn off screen, read back and counted the way the eating check counts.
void benchReadBack() {
    Director::getInstance()->reset();
    HeavyScene heavy = buildHeavyScene();
    const int w = int(kDesignW), h = int(kDesignH / 2);
    const double reference = fullFrameCopy(w, h);
    const double ms = bench::medianMilliseconds([&] {
        RenderTexture* rt = RenderTexture::create(w, h);
        rt->render(heavy.scene.get());
        const Image image = rt->newImage();
        uint64_t count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (const uint32_t *p = image.row(y), *end = p + image.width(); p < end; ++p)
                count += (*p >> 24) > 10 && (*p & 0xffffff) != 0;
        if (count == 0) std::printf("# nothing counted\n");
        AutoreleasePool::current().drain();
    });
    bench::report("half_screen_read_back_" + std::to_string(w) + "x" + std::to_string(h), ms,
                  reference);
}

// A page turn from the heavy screen to a plain one, at a quarter, half and three quarters of
// the curl (the old page is drawn once per turn; each frame is the new screen, the spans of
// the flat page, its back and the shadows).
// A fresh Director with the design area on a frame of that size.
void useDesignFrame(int w, int h) {
    Director* director = Director::getInstance();
    director->reset();
    director->setFrameSize(float(w), float(h));
    director->setDesignResolutionSize(kDesignW, kDesignH, ResolutionPolicy::NO_BORDER);
}

// The screen a page turn goes to: one background.
RefPtr<Scene> plainScene() {
    RefPtr<Scene> plain = Scene::create();
    Sprite* bg =
        Sprite::createWithTexture(Texture::create(background(int(kDesignW), int(kDesignH))));
    bg->setPosition(kDesignW / 2, kDesignH / 2);
    plain->addChild(bg);
    return plain;
}

void benchPageTurn(int w, int h) {
    Director* director = Director::getInstance();
    useDesignFrame(w, h);
    HeavyScene heavy = buildHeavyScene();
    director->runWithScene(heavy.scene.get());
    director->step(1 / 60.0f);
    RefPtr<Scene> plain = plainScene();
    director->replaceScene(TransitionPageTurn::create(1.0f, plain.get()));
    director->step(1 / 60.0f);
    Renderer renderer;
    renderer.init(w, h);
    const double reference = fullFrameCopy(w, h);
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    for (int quarter = 1; quarter <= 3; ++quarter) {
        for (int i = 0; i < 15; ++i) director->step(1 / 60.0f);
        Scene* running = director->getRunningScene();
        renderer.renderScene(running);  // the turn's first frame draws the page
        const double ms = bench::medianMilliseconds([&] { renderer.renderScene(running); });
        bench::report("page_turn_" + std::to_string(quarter * 25) + "pc_" + size, ms, reference);
    }
    director->reset();
    AutoreleasePool::current().drain();
}

// A page turn's shading in one frame at 1080 x 1920: a 280-pixel bend of the back, weighted by
// its alpha, and a 186-pixel shadow on every row, each way the processor can draw it.
void benchDimRamp() {
    const Image from = background(1080, 1920);
    Image to(1080, 1920);
    const double reference = fullFrameCopy(1080, 1920);
    using Ramp = void (*)(uint32_t*, const uint32_t*, int, int32_t, int32_t, int, const uint32_t*);
    const auto time = [&](Ramp ramp) {
        return bench::medianMilliseconds([&] {
            for (int y = 0; y < 1920; ++y) {
                const uint32_t* row = from.row(y);
                ramp(to.row(y) + 300, row + 300, 280, 32768, 21000, 90, row + 300);
                ramp(to.row(y) + 600, row + 600, 186, 115 << 16, -40000, 115, nullptr);
            }
        });
    };
    bench::report("dim_ramp_one_pixel_1080x1920", time(dimramp::detail::onePixelAtATime),
                  reference);
    if (dimramp::detail::haveSse2())
        bench::report("dim_ramp_sse2_1080x1920", time(dimramp::detail::withSse2), reference);
    if (dimramp::detail::haveAvx2())
        bench::report("dim_ramp_avx2_1080x1920", time(dimramp::detail::withAvx2), reference);
}

// A turned picture filtered as it is drawn (a box wobbling in: 420 x 300 points at the
// 1080 x 1920 scale, 7.5 degrees off), by pixman's general path and by our own span.
void benchTurnedPicture() {
    const Image picture = blob(420, 300, {240, 90, 80, 255});
    const Picture source{&picture, {0, 0, picture.width(), picture.height()}, 0, false};
    const float scale = 1.6875f, angle = 7.5f * 3.14159265f / 180;
    AffineTransform m{scale * std::cos(angle),
                      scale * std::sin(angle),
                      -scale * std::sin(angle),
                      scale * std::cos(angle),
                      0,
                      0};
    const Vec2 centre = m.apply({210, 150});
    m.tx = 540.3f - centre.x;
    m.ty = 960.6f - centre.y;
    Image frame = background(1080, 1920);
    Surface surface = Surface::of(frame);
    const PixelRect box = compositor::transformedBounds(source.region, m).intersected(surface.clip);
    const double reference = fullFrameCopy(1080, 1920);
    const double ours = bench::medianMilliseconds(
        [&] { turnedspan::composite(turnedspan::Op::Over, source, m, 255, surface, box); });
    const double theirs = bench::medianMilliseconds([&] {
        pixman_image_t* src =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, picture.width(), picture.height(),
                                     const_cast<uint32_t*>(picture.data()), picture.stride());
        const double det = double(m.a) * m.d - double(m.b) * m.c;
        const double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
        pixman_transform_t t{{{pixman_double_to_fixed(ia), pixman_double_to_fixed(ic),
                               pixman_double_to_fixed(-(ia * m.tx + ic * m.ty))},
                              {pixman_double_to_fixed(ib), pixman_double_to_fixed(id),
                               pixman_double_to_fixed(-(ib * m.tx + id * m.ty))},
                              {0, 0, pixman_fixed_1}}};
        pixman_image_set_transform(src, &t);
        pixman_image_set_filter(src, PIXMAN_FILTER_BILINEAR, nullptr, 0);
        pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, frame.pixmanImage(), box.x, box.y, 0,
                                 0, box.x, box.y, box.width, box.height);
        pixman_image_unref(src);
    });
    bench::report("turned_picture_pixman_1080x1920", theirs, reference);
    bench::report("turned_picture_span_1080x1920", ours, reference);
}

// Runs the scene and draws its first frames, so a turn away from it starts from a screen
// already drawn for a while.
void showForAWhile(Renderer& renderer, Scene* scene) {
    Director* director = Director::getInstance();
    director->runWithScene(scene);
    for (int frame = 0; frame < 5; ++frame) {
        director->step(1 / 60.0f);
        renderer.renderScene(director->getRunningScene());
    }
}

// Page turns from the heavy screen, each once that screen has been drawn for a while: `turn`
// starts a turn to the scene it builds and times the frames it wants into `samples`. The
// samples of every turn, sorted.
template <class Turn>
std::vector<double> pageTurnSamples(Renderer& renderer, int w, int h, int turns, Turn turn) {
    Director* director = Director::getInstance();
    std::vector<double> samples;
    for (int i = 0; i < turns; ++i) {
        useDesignFrame(w, h);
        HeavyScene page = buildHeavyScene();
        showForAWhile(renderer, page.scene.get());
        turn(samples);
        director->reset();
        AutoreleasePool::current().drain();
    }
    std::sort(samples.begin(), samples.end());
    return samples;
}

double millisecondsOf(Renderer& renderer) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    renderer.renderScene(Director::getInstance()->getRunningScene());
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The first frame of a page turn from the heavy screen (the page drawn once, the first of its
// back): the median of several turns.
void benchPageTurnFirstFrame(int w, int h) {
    Director* director = Director::getInstance();
    Renderer renderer;
    renderer.init(w, h);
    const double reference = fullFrameCopy(w, h);
    const std::vector<double> samples =
        pageTurnSamples(renderer, w, h, 9, [&](std::vector<double>& out) {
            RefPtr<Scene> plain = plainScene();
            director->replaceScene(TransitionPageTurn::create(1.0f, plain.get()));
            director->step(1 / 60.0f);
            director->step(1 / 60.0f);
            out.push_back(millisecondsOf(renderer));
        });
    bench::report("page_turn_first_frame_" + std::to_string(w) + "x" + std::to_string(h),
                  samples[samples.size() / 2], reference);
}

// Every frame of page turns from the heavy screen to another like it where one sprite turns
// (a screen's own small animation): the median frame and the one at 95%, over several turns.
void benchPageTurnFrames(int w, int h) {
    Director* director = Director::getInstance();
    Renderer renderer;
    renderer.init(w, h);
    const double reference = fullFrameCopy(w, h);
    const std::vector<double> samples =
        pageTurnSamples(renderer, w, h, 5, [&](std::vector<double>& out) {
            HeavyScene below = buildHeavyScene();
            below.particles->removeFromParent();
            director->replaceScene(TransitionPageTurn::create(1.0f, below.scene.get()));
            director->step(1 / 60.0f);
            while (dynamic_cast<TransitionPageTurn*>(director->getRunningScene())) {
                below.sprites.front()->setRotation(below.sprites.front()->getRotation() + 3);
                out.push_back(millisecondsOf(renderer));
                director->step(1 / 60.0f);
            }
        });
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    bench::report("page_turn_frame_p50_" + size, samples[samples.size() / 2], reference);
    bench::report("page_turn_frame_p95_" + size, samples[samples.size() * 95 / 100], reference);
}

}  // namespace

int main() {
    if (!std::getenv("PAGE_TURN_ONLY")) benchFrames(640, 960);
    if (!std::getenv("PAGE_TURN_ONLY")) benchFrames(1080, 1920);
    if (!std::getenv("PAGE_TURN_ONLY")) {
        benchKernels(640, 960);
        benchKernels(1080, 1920);
        benchReadBack();
    }
    benchPageTurn(640, 960);
    benchPageTurn(1080, 1920);
    benchPageTurnFirstFrame(1080, 1920);
    benchPageTurnFrames(1080, 1920);
    if (!std::getenv("PAGE_TURN_ONLY")) benchTurnedPicture();
    if (!std::getenv("PAGE_TURN_ONLY")) benchDimRamp();
    return 0;
}
