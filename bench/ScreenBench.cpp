// The real game, launched headless in this process: start-up to the first frame, and one
// frame's composition of every screen a player reaches (still, and with the game's own
// animation running), at 640x960 and at 1080x1920.
//
// References, measured in the same run:
// - start-up: the same launch and first frame of a bare app whose delegate runs an empty
//   scene. Both pay for the app, the frame and one clear, so the ratio is what the game's own
//   start (scene files, pictures, the first screen) costs on top. Decoded pictures are dropped
//   before every launch, as a fresh process would not have them (files stay in the OS cache).
// - frames: one full-frame copy of the same size, as render_bench does.
// SCREEN_BENCH_SHOTS=folder writes each measured moment as a picture there.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "bench/BenchReport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Compositor.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "game/popcorn/PopcornStripCorn.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 7;
constexpr int kLaunches = 7;
constexpr int kBareLaunchesPerGame = 8;
// Frames rendered with the game stepping between them: about half a second of play, short
// enough that the moment measured (a rub, a celebration) is still going on at the end.
constexpr int kMovingFrames = 30;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

std::string sizeName(int width, int height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

double fullFrameCopy(int width, int height) {
    kt::Image from(width, height), to(width, height);
    from.fill({200, 120, 60, 255});
    kt::Surface surface = kt::Surface::of(to);
    return bench::medianMilliseconds([&] { kt::compositor::copy(surface, from, 0, 0); });
}

// What a fresh process would not have: every decoded picture, frame and transformed copy.
void forgetLoadedPictures() {
    kt::AutoreleasePool::current().drain();
    kt::AnimationCache::getInstance()->removeAllAnimations();
    kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
    kt::TextureCache::getInstance()->removeAllTextures();
    kt::compositor::purgeTransformCache();
}

// The reference app: nothing but an empty scene.
class BareDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
        kt::Director::getInstance()->runWithScene(kt::Scene::create());
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

kt::LaunchOptions headless(int width, int height) {
    kt::LaunchOptions options;
    options.headless = true;
    options.seed = kSeed;
    options.width = width;
    options.height = height;
    return options;
}

// One launch up to the first frame drawn; nothing when the app would not start.
std::optional<double> launchToFirstFrame(kt::ApplicationDelegate& delegate) {
    forgetLoadedPictures();
    const auto start = Clock::now();
    kt::Application app(delegate, headless(640, 960));
    if (!app.launch()) return std::nullopt;
    app.runFrame();
    app.getRenderer().renderScene(kt::Director::getInstance()->getRunningScene());
    const double ms = millisecondsSince(start);
    app.shutdown();
    return ms;
}

bool benchStartUp() {
    std::vector<double> game, bare;
    for (int i = 0; i < kLaunches; ++i) {
        AppDelegate gameDelegate;
        BareDelegate bareDelegate;
        const auto gameMs = launchToFirstFrame(gameDelegate);
        const auto bareMs = launchToFirstFrame(bareDelegate);
        if (!gameMs || !bareMs) {
            std::fprintf(stderr, "screen_bench: the %s app did not start\n",
                         gameMs ? "bare" : "game");
            return false;
        }
        game.push_back(*gameMs);
        bare.push_back(*bareMs);
        // A bare launch is short and jittery: more of them keep its median steady.
        for (int more = 1; more < kBareLaunchesPerGame; ++more)
            if (const auto again = launchToFirstFrame(bareDelegate)) bare.push_back(*again);
    }
    forgetLoadedPictures();
    bench::report("startup_first_frame_640x960", median(game), median(bare));
    return true;
}

// --- Playing to each screen ----------------------------------------------------------------

// The game at one frame size, with what it measures there.
class ScreenRun {
public:
    ScreenRun(int width, int height)
        : _app(std::make_unique<kt::Application>(_delegate, headless(width, height))),
          _size(sizeName(width, height)),
          _reference(fullFrameCopy(width, height)) {
        _launched = _app->launch();
    }
    ~ScreenRun() {
        _app->shutdown();
        _app.reset();
        forgetLoadedPictures();
    }
    ScreenRun(const ScreenRun&) = delete;
    ScreenRun& operator=(const ScreenRun&) = delete;

    bool launched() const { return _launched; }
    kt::Harness& harness() { return _app->getHarness(); }

    // The screen on show (from the trace) once its transition is over and input is back on.
    bool waitForScreen(const std::string& name, double timeoutSeconds) {
        return harness().waitFor([&] { return currentScreen() == name && settled(); },
                                 timeoutSeconds);
    }
    std::string currentScreen() const {
        const auto screens = _app->getHarness().getTraceFacts("screen ");
        return screens.empty() ? std::string() : screens.back().substr(7);
    }

    // The node on show, grown to size and not moving from one frame to the next (a button may
    // go on pulsing, so its actions are no guide).
    bool waitUntilInPlace(const std::string& name, double timeoutSeconds) {
        std::optional<kt::Vec2> last;
        return harness().waitFor(
            [&] {
                const kt::Node* node = harness().findNode(name);
                if (!isShown(node)) return false;
                const kt::Vec2 centre = centreOf(node);
                const bool same = last && (centre - *last).length() < 0.01f;
                last = centre;
                return same && node->getScale() > 0.8f;
            },
            timeoutSeconds);
    }
    bool tapWhenInPlace(const std::string& name) {
        return waitUntilInPlace(name, 10) && harness().tapNode(name);
    }

    // The frame as it stands, then with the game moving on by one frame (`step`, by default a
    // plain frame) between draws.
    void measure(const std::string& name, const std::function<void()>& step = {}) {
        kt::Renderer& renderer = _app->getRenderer();
        auto draw = [&renderer] {
            renderer.renderScene(kt::Director::getInstance()->getRunningScene());
        };
        bench::report(name + "_still_" + _size, bench::medianMilliseconds(draw), _reference);
        // To see by eye which moment was measured.
        if (const char* shots = std::getenv("SCREEN_BENCH_SHOTS"))
            renderer.saveFrame(
                (std::filesystem::path(shots) / (name + "_" + _size + ".png")).string());

        std::vector<double> samples;
        draw();
        for (int i = 0; i < kMovingFrames; ++i) {
            if (step)
                step();
            else
                harness().stepFrame();
            const auto start = Clock::now();
            draw();
            samples.push_back(millisecondsSince(start));
        }
        bench::report(name + "_moving_" + _size, median(samples), _reference);
    }

    PopcornStripCorn* stripCorn() const {
        kt::Scene* scene = _app->getHarness().getRunningScene();
        if (!scene) return nullptr;
        for (kt::Node* child : scene->getChildren())
            if (auto* screen = dynamic_cast<PopcornStripCorn*>(child)) return screen;
        return nullptr;
    }

    static bool isShown(const kt::Node* node) {
        if (!node) return false;
        for (const kt::Node* up = node; up; up = up->getParent())
            if (!up->isVisible()) return false;
        return node->getOpacity() > 0;
    }
    static kt::Vec2 centreOf(const kt::Node* node) {
        const kt::Size size = node->getContentSize();
        return node->convertToWorldSpace({size.width / 2, size.height / 2});
    }

private:
    static bool settled() {
        kt::Director* director = kt::Director::getInstance();
        return !dynamic_cast<kt::TransitionScene*>(director->getRunningScene()) &&
               director->getEventDispatcher()->isEnabled();
    }

    AppDelegate _delegate;
    std::unique_ptr<kt::Application> _app;
    std::string _size;
    double _reference;
    bool _launched = false;
};

// A child's rub: back and forth across the held cob, a brisk stroke every frame.
class Rub {
public:
    static constexpr int kFinger = 1;
    static constexpr float kReach = 90;
    static constexpr float kStroke = 20;

    Rub(kt::Harness& harness, kt::Vec2 middle) : _harness(harness), _middle(middle), _at(middle) {
        _harness.touchDown(kFinger, _at);
    }
    ~Rub() { _harness.touchUp(kFinger, _at); }
    Rub(const Rub&) = delete;
    Rub& operator=(const Rub&) = delete;

    void frame() {
        _travelled += kStroke;
        const float cycle = 4 * kReach;
        const float t = std::fmod(_travelled, cycle);
        const float along = t < kReach ? t : t < 3 * kReach ? 2 * kReach - t : t - cycle;
        _at = _middle + kt::Vec2{along, 12 * std::sin(_travelled / 50)};
        _harness.touchMove(kFinger, _at);
        _harness.stepFrame();
    }

private:
    kt::Harness& _harness;
    kt::Vec2 _middle;
    kt::Vec2 _at;
    float _travelled = 0;
};

bool fail(const std::string& why) {
    std::fprintf(stderr, "screen_bench: %s\n", why.c_str());
    return false;
}

// Drags the top cob still on the plate over the bowl, once the hand shows the way.
bool takeCob(ScreenRun& run, int cobsDone) {
    kt::Harness& harness = run.harness();
    if (!harness.waitFor([&] { return ScreenRun::isShown(harness.findNode("finger")); }, 10))
        return fail("no hint to take cob " + std::to_string(cobsDone + 1));
    const kt::Node* cob = nullptr;
    for (int i = PopcornStripCorn::kCobs - 1; i >= 0 && !cob; --i) {
        const kt::Node* candidate = harness.findNode("plate_popcorn" + std::to_string(i));
        if (ScreenRun::isShown(candidate) && candidate->getNumberOfRunningActions() == 0)
            cob = candidate;
    }
    const kt::Node* bowl = harness.findNode("bowl");
    if (!cob || !bowl) return fail("no cob left on the plate");
    harness.drag(ScreenRun::centreOf(cob), ScreenRun::centreOf(bowl) + kt::Vec2{0, 180}, 0.7);
    const std::string held = "fallNode" + std::to_string(cobsDone);
    if (!harness.waitFor([&] { return ScreenRun::isShown(harness.findNode(held)); }, 1.0))
        return fail("the cob over the bowl was not taken");
    return true;
}

// Rubs the held cob bare; the first cob is measured a second into the rub, kernels falling.
bool rubCob(ScreenRun& run, PopcornStripCorn& screen, int cobsDone) {
    const kt::Node* cob = run.harness().findNode("fallNode" + std::to_string(cobsDone));
    Rub rub(run.harness(), ScreenRun::centreOf(cob));
    for (int frame = 0; screen.getCobIndex() == cobsDone; ++frame) {
        if (frame > 15 * 60) return fail("cob " + std::to_string(cobsDone + 1) + " stayed whole");
        if (cobsDone == 0 && frame == 60) {
            if (screen.getStripCount() == 0) return fail("a second of rubbing freed no kernel");
            std::printf("# a second into the rub: %d kernels off the first cob\n",
                        screen.getStripCount());
            run.measure("PopcornStripCorn_rub", [&rub] { rub.frame(); });
        }
        rub.frame();
    }
    return true;
}

bool benchScreens(int width, int height) {
    ScreenRun run(width, height);
    kt::Harness& harness = run.harness();
    if (!run.launched()) return fail("the game did not start");

    if (!run.waitForScreen("LoadingLayer", 2)) return fail("no LoadingLayer");
    harness.step(1.0);
    run.measure("LoadingLayer");

    if (!run.waitForScreen("HomeLayer", 15)) return fail("no HomeLayer");
    if (!run.waitUntilInPlace("btn_play", 10)) return fail("the play button did not settle");
    harness.step(1.0);
    run.measure("HomeLayer");

    if (!run.tapWhenInPlace("btn_play") || !run.waitForScreen("ChooseLayer", 15))
        return fail("play did not lead to ChooseLayer");
    if (!run.waitUntilInPlace("Popcorn", 10)) return fail("the popcorn choice did not settle");
    harness.step(0.5);
    run.measure("ChooseLayer");

    if (!run.tapWhenInPlace("Popcorn") || !run.waitForScreen("PopcornStripCorn", 15))
        return fail("popcorn did not lead to PopcornStripCorn");
    PopcornStripCorn* screen = run.stripCorn();
    if (!screen) return fail("PopcornStripCorn is not on show");
    harness.step(2.0);  // the plate with its cobs comes in
    run.measure("PopcornStripCorn");

    for (int cobsDone = 0; cobsDone < PopcornStripCorn::kCobs; ++cobsDone) {
        if (!takeCob(run, cobsDone) || !rubCob(run, *screen, cobsDone)) return false;
        harness.step(1.2);  // the last kernels settle
    }
    // The full bowl jumps to the middle and the celebration plays.
    kt::Node* bowl = harness.findNode("bowl");
    if (!bowl || !harness.waitFor([&] { return bowl->getNumberOfRunningActions() > 0; }, 5))
        return fail("the full bowl was not celebrated");
    harness.step(1.3);
    run.measure("PopcornStripCorn_full_bowl");
    return true;
}

// Storage and the writable folder go to a folder of our own, as in the tests.
std::filesystem::path privateFolders() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("screen-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    ::setenv("GAME_STORAGE_ROOT", (folder / "pictures").c_str(), 1);
    ::setenv("GAME_WRITABLE_DIR", (folder / "data").c_str(), 1);
    return folder;
}

}  // namespace

int main() {
    if (!std::getenv("GAME_ASSET_ROOT"))
        kt::FileUtils::getInstance()->setAssetRoot(GAME_ASSET_OUTPUT_DIR);
    const std::filesystem::path folder = privateFolders();
    const bool done = benchStartUp() && benchScreens(640, 960) && benchScreens(1080, 1920);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return done ? 0 : 1;
}
