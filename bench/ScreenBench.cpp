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
#include "app/drivers/MachineDriver.h"
#include "app/drivers/PlayScreen.h"
#include "app/drivers/PopcornDecorationDriver.h"
#include "app/drivers/PopcornEatDriver.h"
#include "app/drivers/ScoopDriver.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/SodaAddCreamDriver.h"
#include "app/drivers/SodaChooseDriver.h"
#include "app/drivers/SodaDecorationDriver.h"
#include "app/drivers/SodaEatDriver.h"
#include "app/drivers/SodaFallDriver.h"
#include "app/drivers/StripCornDriver.h"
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

private:
    AppDelegate _delegate;
    std::unique_ptr<kt::Application> _app;
    std::string _size;
    double _reference;
    bool _launched = false;
};

bool fail(const std::string& why) {
    std::fprintf(stderr, "screen_bench: %s\n", why.c_str());
    return false;
}

// Plays every screen a player reaches through its driver and measures each of the moments
// the driver marks, named "Screen" or "Screen_label".
bool benchScreens(int width, int height) {
    ScreenRun run(width, height);
    kt::Harness& harness = run.harness();
    if (!run.launched()) return fail("the game did not start");
    const ScreenDriver watcher(harness);
    const auto measure = [&](const std::string& label, const ScreenDriver::CarryOn& carryOn) {
        run.measure(watcher.currentScreen() + (label.empty() ? "" : "_" + label), carryOn);
    };

    ShellDriver shell(harness);
    if (!shell.reachChoice(measure) || !shell.choosePopcorn())
        return fail("the popcorn steps were not reached (see the log)");
    // The popcorn steps: one line a screen.
    if (!playScreen<StripCornDriver>(harness, measure) ||
        !playScreen<MachineDriver>(harness, measure) ||
        !playScreen<ScoopDriver>(harness, measure) ||
        !playScreen<PopcornDecorationDriver>(harness, measure) ||
        !playScreen<PopcornEatDriver>(harness, measure))
        return fail("a popcorn step did not play through (see the log)");
    return true;
}

// The soda steps, reached through the shell screens (measured on the popcorn run).
bool benchSodaScreens(int width, int height) {
    ScreenRun run(width, height);
    kt::Harness& harness = run.harness();
    if (!run.launched()) return fail("the game did not start");
    const ScreenDriver watcher(harness);
    const auto measure = [&](const std::string& label, const ScreenDriver::CarryOn& carryOn) {
        run.measure(watcher.currentScreen() + (label.empty() ? "" : "_" + label), carryOn);
    };

    ShellDriver shell(harness);
    if (!shell.reachChoice() || !shell.chooseSoda())
        return fail("the soda steps were not reached (see the log)");
    // The soda steps: one line a screen.
    if (!playScreen<SodaChooseDriver>(harness, measure) ||
        !playScreen<SodaFallDriver>(harness, measure) ||
        !playScreen<SodaAddCreamDriver>(harness, measure) ||
        !playScreen<SodaDecorationDriver>(harness, measure) ||
        !playScreen<SodaEatDriver>(harness, measure))
        return fail("a soda step did not play through (see the log)");
    return true;
}

// The soda cup's poses, in the middle of them: the cup, its straw and its sprinkles grow and
// hop for the lid ("lidPose"), and come back once the lid is on ("backPose"). The counter
// zooms meanwhile.
bool benchSodaPoses(int width, int height) {
    ScreenRun run(width, height);
    kt::Harness& harness = run.harness();
    if (!run.launched()) return fail("the game did not start");
    ShellDriver shell(harness);
    if (!shell.reachChoice() || !shell.chooseSoda() || !playScreen<SodaChooseDriver>(harness) ||
        !playScreen<SodaFallDriver>(harness) || !playScreen<SodaAddCreamDriver>(harness))
        return fail("the soda decoration was not reached (see the log)");
    const SodaDecorationDriver decoration(harness);
    if (!decoration.waitForScreen(SodaDecorationDriver::kScreen, 15) ||
        !decoration.waitForFirstStage())
        return fail("the soda decoration did not start");
    for (const auto& [category, item] : {std::pair{"cup", 2}, std::pair{"straw", 4}})
        if (!decoration.chooseCategory(category) || !decoration.tapItem(item) ||
            !decoration.waitUntilSettled())
            return fail(std::string("no ") + category + " was chosen");
    if (!decoration.chooseCategory("sprinkle") || !decoration.tapItem(1))
        return fail("no sprinkles were chosen");
    for (const kt::Vec2 at : {kt::Vec2{-60, 150}, kt::Vec2{0, 170}, kt::Vec2{60, 150}})
        decoration.tapOverCream(at);
    harness.step(1.5);

    if (!decoration.pressNext()) return fail("next did not start the lid's pose");
    harness.step(0.2);
    run.measure("SodaDecorationLayer_lidPose");
    if (!decoration.waitForLid() || !decoration.dragLid()) return fail("the lid did not go on");
    // The cup goes back half a second after the lid lands (0.9 s).
    harness.step(1.5);
    run.measure("SodaDecorationLayer_backPose");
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
    const bool done = benchStartUp() && benchScreens(640, 960) && benchScreens(1080, 1920) &&
                      benchSodaScreens(640, 960) && benchSodaScreens(1080, 1920) &&
                      benchSodaPoses(640, 960) && benchSodaPoses(1080, 1920);
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    return done ? 0 : 1;
}
