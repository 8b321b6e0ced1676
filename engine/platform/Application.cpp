#include "engine/platform/Application.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <typeinfo>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Device.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/EventPlayer.h"
#include "engine/platform/RobotPlayer.h"
#include "engine/render/Compositor.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace kt {

namespace {

// What getRunning() returns: set in launch(), and cleared in shutdown() only if it still points to
// the application shutting down.
Application* running = nullptr;

// A node's class name as the program spells it ("PopcornScoopLayer").
std::string typeName(const Node& node) {
    const char* mangled = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> plain(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && plain ? plain.get() : mangled;
}

// Long frames (a debugger stop, a dragged window) must not make the game jump.
constexpr double kLongestFrame = 0.1;

// Gives the text of a request's trace line; an empty result means that nothing is traced. A
// looping effect "a.wav" with id 7 and no file found gives "sound a.wav id=7 loop missing".
std::string audioFact(const AudioRequest& request) {
    const std::string missing = request.fullPath.empty() ? " missing" : "";
    switch (request.kind) {
        case AudioRequestKind::PlayMusic:
            return "music " + request.path + missing;
        case AudioRequestKind::StopMusic:
            return "music-stop";
        case AudioRequestKind::PauseMusic:
            return "music-pause";
        case AudioRequestKind::ResumeMusic:
            return "music-resume";
        case AudioRequestKind::PlayEffect:
            return "sound " + request.path + " id=" + std::to_string(request.id) +
                   (request.loop ? " loop" : "") + missing;
        case AudioRequestKind::StopEffect:
            return "sound-stop " + std::to_string(request.id);
        case AudioRequestKind::StopAllEffects:
            return "sound-stop all";
        default:
            return {};
    }
}

// The mute switch's file in the writable folder: "on" or "off".
std::string muteSettingPath() {
    return FileUtils::getInstance()->getWritablePath() + "mute";
}

}  // namespace

bool readMuteSetting() {
    std::ifstream file(muteSettingPath());
    std::string word;
    // A missing, unreadable or empty file fails the read and counts as not muted.
    return file >> word && word == "on";
}

bool writeMuteSetting(bool muted) {
    const bool written =
        FileUtils::getInstance()->writeStringToFile(muted ? "on\n" : "off\n", muteSettingPath());
    if (!written) log("mute: could not keep the setting in " + muteSettingPath());
    return written;
}

namespace {

// The build (and an installed copy) keeps the runtime assets beside the program's folder:
// build/app/vantorel reads build/assets, wherever it is started from.
void findAssetsBesideProgram(const char* argv0) {
    // An empty value counts as unset, as FileUtils reads it.
    if (const char* root = std::getenv("GAME_ASSET_ROOT"); root && *root) return;
    std::error_code error;
    // The link names the real file even when the program was started through PATH or a symlink,
    // where argv[0] would mislead; argv[0] serves only if the link cannot be read.
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) program = std::filesystem::absolute(argv0, error);
    const std::filesystem::path assets = program.parent_path().parent_path() / "assets";
    if (!error && std::filesystem::is_directory(assets, error))
        FileUtils::getInstance()->setAssetRoot(assets.string());
}

}  // namespace

// Without a seed in the options the clock supplies one. launch() traces the seed in use, so a run
// can be repeated with it.
Application::Application(ApplicationDelegate& delegate, LaunchOptions options)
    : _delegate(delegate),
      _options(std::move(options)),
      _seed(_options.seed ? *_options.seed : static_cast<unsigned>(std::time(nullptr))),
      _renderer(std::make_unique<Renderer>()),
      _harness(*this) {
    _desktopInput.setMuteHandler([this] { toggleMute(); });
}

Application::~Application() {
    shutdown();
}

Application* Application::getRunning() {
    return running;
}

void Application::setEventScript(EventScript script, std::string fileName) {
    _script = std::move(script);
    _scriptName = std::move(fileName);
}

// --- Start-up -------------------------------------------------------------------------------

bool Application::launch() {
    // A repeated call reports the first outcome instead of launching twice.
    if (_launched) return !_launchFailed;
#ifdef __GLIBC__
    // Pictures of a megabyte or more (frames, bakes, page turns) get pages of their own that go
    // back to the system when freed. Left to itself, glibc raises this threshold after the first
    // such free and serves them from the heap, whose holes then keep the resident size high.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
#endif
    Director* director = Director::getInstance();
    director->reset();
    installObservers();
    running = this;

    // This path leaves `_launched` false, but the observers are already installed; `_observing` is
    // what lets shutdown() clean up after it.
    if (!_options.headless && !openWindow()) return false;
    // Asked only now, because openWindow() can report success without having a window.
    if (isHeadless()) AudioEngine::getInstance().useSilentBackend();

    // The window's real pixel size wins over the requested one, which counts only when there is no
    // window.
    const Size frame =
        _window ? _window->getPixelSize()
                : Size{static_cast<float>(_options.width), static_cast<float>(_options.height)};
    director->setFrameSize(frame.width, frame.height);
    _renderer->init(static_cast<int>(frame.width), static_cast<int>(frame.height));
    _renderer->setDamageTracking(!_options.fullRedraw);
    // The second renderer draws whole frames for checkDamage() to compare with; it gets its size
    // there.
    if (_options.checkDamage) {
        _wholeRenderer = std::make_unique<Renderer>();
        _wholeRenderer->setDamageTracking(false);
    }

    char fact[128];
    std::snprintf(fact, sizeof fact, "launch frame=%dx%d seed=%u%s", static_cast<int>(frame.width),
                  static_cast<int>(frame.height), _seed, isHeadless() ? " headless" : "");
    trace(fact);

    // Set before the delegate starts the game, because setMuted() and enterBackground() do nothing
    // while it is false.
    _launched = true;
    // The kept setting is read only with a window, so a headless run does not depend on what a
    // player last chose; the mute option works in both.
    if (_options.mute || (_window && readMuteSetting())) {
        AudioEngine::getInstance().setMuted(true);
        trace("mute on");
    }
    if (!_delegate.applicationDidFinishLaunching()) {
        log("the app could not start: the game's launch failed");
        _launchFailed = true;
        _ending = true;
        return false;
    }
    return true;
}

bool Application::openWindow() {
    std::string error;
    _window = Window::open("Vantorel", _options.width, _options.height, _options.sizeGiven, error);
    if (_window) return true;
    // Scripted and robot runs end by themselves, so they may go on without a display.
    if (hasEndCondition()) {
        log("cannot open a window (" + error + "): running headless");
        return true;
    }
    log("cannot open a window (" + error + "); run with --headless where there is no display");
    return false;
}

bool Application::hasEndCondition() const {
    return _options.seconds || !_options.eventsPath.empty() || _options.autoplay ||
           !_script.events.empty();
}

void Application::installObservers() {
    _observing = true;
    setTraceClock([this] { return _time; });
    setTraceSink([this](std::string_view line) { recordTraceLine(line, _options.trace); });
    // Log text also becomes a trace line. When the trace is printed it appears there, so it goes
    // to stderr only when the trace is not printed.
    setLogSink([this](std::string_view text) {
        trace("log " + std::string(text));
        if (!_options.trace)
            std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
    });
    AudioEngine::getInstance().setRequestObserver([](const AudioRequest& request) {
        if (std::string fact = audioFact(request); !fact.empty()) trace(fact);
    });
    Director* director = Director::getInstance();
    director->getEventDispatcher()->setEnabledObserver(
        [](bool enabled) { trace(enabled ? "input on" : "input off"); });
    director->setSceneStackObserver([](SceneStackChange change, std::size_t depth) {
        trace((change == SceneStackChange::Push ? "scene-push depth=" : "scene-pop depth=") +
              std::to_string(depth));
    });
}

void Application::removeObservers() {
    if (!_observing) return;
    _observing = false;
    // Some of the callbacks capture `this`, and the shared objects that hold them outlive the
    // Application.
    Director* director = Director::getInstance();
    director->setSceneStackObserver(nullptr);
    director->getEventDispatcher()->setEnabledObserver(nullptr);
    AudioEngine::getInstance().setRequestObserver(nullptr);
    setLogSink(nullptr);
    setTraceSink(nullptr);
    setTraceClock(nullptr);
}

// Keeps the line, prints it on request and notes the screen's name. In "t=1.250 screen Menu" the
// first space is also where " screen " begins, so "Menu" becomes `_screenName`. In "t=1.250 log
// the screen is dark" the first space comes earlier, and the name stays as it was.
void Application::recordTraceLine(std::string_view line, bool print) {
    _traceLines.emplace_back(line);
    // "t=1.250 screen NAME": frame times are grouped by it.
    if (const auto at = line.find(" screen ");
        at != std::string_view::npos && line.rfind("t=", 0) == 0)
        if (line.find(' ') == at) _screenName = std::string(line.substr(at + 8));
    if (print) {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fputc('\n', stdout);
        // Each line at once: a run that crashes keeps what it traced.
        std::fflush(stdout);
    }
}

// Printed whatever the trace option says, unlike lines that come through trace().
void Application::report(std::string_view fact) {
    recordTraceLine(formatTraceLine(_time, fact), true);
}

// --- The frame ------------------------------------------------------------------------------

void Application::runFrame() {
    if (!_launched || _ending) return;
    Director* director = Director::getInstance();
    double dt = director->getAnimationInterval();
    if (_window) {
        _window->pollEvents(_desktopInput, *this);
        if (_ending) return;
        dt = std::clamp(_window->waitForNextFrame(dt), 0.0, kLongestFrame);
        if (_desktopInput.updateTilt(static_cast<float>(dt))) _tilt = _desktopInput.getReading();
    }
    _harness.advanceGestures();
    deliverAcceleration();

    // The clock moves before the step, so what happens in it carries the Director's time.
    _time += static_cast<float>(dt);
    _sinceReading += dt;
    director->step(static_cast<float>(dt));

    if (director->isEnding()) _ending = true;
    if (_options.seconds && _time + 1e-6 >= *_options.seconds) _ending = true;
    if (!_background && (_window || _options.frameTimes || _options.checkDamage))
        drawFrame();
    else
        // Nothing drawn, but render textures drew this frame: their kept pictures age as they
        // would in a window, or a long headless run keeps every one of them.
        compositor::endFrame();
    giveBackFreeHeap();
}

void Application::giveBackFreeHeap() {
#ifdef __GLIBC__
    // Pictures under a megabyte (bakes, glyphs, particles turned by the thousand) come from the
    // heap and leave holes in it when they are dropped. glibc hands later requests out of those
    // holes one after another, so within seconds every page of them is touched again: a round
    // kept some 25 MB of free heap resident, as much as a screen's pictures. Once a second the
    // free pages go back to the system (the trim takes a fraction of a millisecond).
    if (_time < _nextHeapTrim) return;
    _nextHeapTrim = _time + kHeapTrimInterval;
    malloc_trim(0);
#endif
}

void Application::drawFrame() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const Image& frame = _renderer->renderScene(Director::getInstance()->getRunningScene());
    // The time covers renderScene() alone; the damage check and the presentation fall outside it.
    if (_options.frameTimes)
        _frameTimes.add(frameName(),
                        std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (_options.checkDamage) checkDamage(frame);
    if (_window) _window->present(frame, _renderer->getDamage());
}

void Application::checkDamage(const Image& frame) {
    // Transitions too: the whole-frame renderer draws a page turn its own way, the scene below
    // where it shows and the page rendered when the turn begins.
    Scene* scene = Director::getInstance()->getRunningScene();
    if (_wholeRenderer->getWidth() != frame.width() ||
        _wholeRenderer->getHeight() != frame.height())
        _wholeRenderer->init(frame.width(), frame.height());
    _wholeRenderer->setClearColor(_renderer->getClearColor());
    const Image& whole = _wholeRenderer->renderScene(scene);
    ++_damageChecks;
    for (int y = 0; y < frame.height(); ++y) {
        const uint32_t *a = frame.row(y), *b = whole.row(y);
        for (int x = 0; x < frame.width(); ++x) {
            if (a[x] == b[x]) continue;
            if (++_damageDiffering <= 5) {
                char fact[160];
                std::snprintf(fact, sizeof fact, "damage differs at %s, %.3f s: %d,%d %08x %08x",
                              frameName().c_str(), _time, x, y, a[x], b[x]);
                log(fact);
            }
            return;
        }
    }
}

void Application::reportDamageChecks() {
    if (!_options.checkDamage) return;
    std::printf("damage checked frames=%lld differing=%lld\n", _damageChecks, _damageDiffering);
    std::fflush(stdout);
}

// The label that groups frame times: the current screen, "start" before one is traced, or a form
// such as "fade:Menu>PlayLayer" during a transition.
std::string Application::frameName() const {
    const std::string screen = _screenName.empty() ? "start" : _screenName;
    auto* transition = dynamic_cast<TransitionScene*>(Director::getInstance()->getRunningScene());
    if (!transition) return screen;
    const char* kind = dynamic_cast<TransitionPageTurn*>(transition) ? "page-turn"
                       : dynamic_cast<TransitionFade*>(transition)   ? "fade"
                                                                     : "transition";
    // The screen announces itself when its transition has finished, so the trace still names
    // the one being left; the one arriving is the layer the new scene holds.
    std::string arriving = "?";
    if (Scene* in = transition->getInScene(); in && !in->getChildren().empty())
        arriving = typeName(*in->getChildren().front());
    return std::string(kind) + ":" + screen + ">" + arriving;
}

void Application::reportFrameTimes() {
    if (!_options.frameTimes || _frameTimes.empty()) return;
    const double copy = FrameTimes::measureFrameCopy(_renderer->getWidth(), _renderer->getHeight());
    for (const std::string& line : _frameTimes.lines(copy)) std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

void Application::deliverAcceleration() {
    if (!Device::isAccelerometerEnabled() || _background) {
        // Lets the first reading after enabling, or after a return to the foreground, go out at
        // once instead of a full interval later.
        _readingDue = true;
        return;
    }
    // With an interval of 0.1 s and frames of 1/60 s, a reading goes out every sixth frame; the
    // tolerance keeps rounding from making it the seventh.
    if (!_readingDue && _sinceReading + 1e-6 < Device::getAccelerometerInterval()) return;
    _readingDue = false;
    _sinceReading = 0;
    Director::getInstance()->getEventDispatcher()->handleAcceleration(_tilt.x, _tilt.y, _tilt.z);
}

void Application::onWindowResized(int widthPixels, int heightPixels) {
    // The game keeps its fit from launch; a window of another shape shows it letterboxed.
    Director* director = Director::getInstance();
    const Rect area = playArea({static_cast<float>(widthPixels), static_cast<float>(heightPixels)},
                               director->getWinSize());
    if (_window) _window->setPlayArea(area);
    const int width = static_cast<int>(area.size.width);
    const int height = static_cast<int>(area.size.height);
    director->setFrameSize(area.size.width, area.size.height);
    _renderer->init(width, height);
    std::string fact = "frame " + std::to_string(width) + "x" + std::to_string(height);
    // The window's size is added only when the play area does not fill it, as in "frame 600x900 in
    // 1000x900".
    if (width != widthPixels || height != heightPixels)
        fact += " in " + std::to_string(widthPixels) + "x" + std::to_string(heightPixels);
    trace(fact);
}

// --- Background and foreground ---------------------------------------------------------------

void Application::enterBackground() {
    // Repeated notices are ignored, so the delegate's background and foreground calls alternate.
    if (!_launched || _background) return;
    _background = true;
    trace("background");
    // Touches in progress are dropped in all three places before the delegate is told, so none
    // outlives the switch.
    _harness.forgetFingers();
    _desktopInput.forgetFingers();
    Director::getInstance()->getEventDispatcher()->cancelAllTouches();
    _delegate.applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!_launched || !_background) return;
    _background = false;
    trace("foreground");
    _delegate.applicationWillEnterForeground();
}

// --- Pictures -------------------------------------------------------------------------------

bool Application::saveScreenshot(const std::string& path) {
    std::error_code error;
    const auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    // Drawn afresh, because a headless run may not have drawn any frame yet.
    _renderer->renderScene(Director::getInstance()->getRunningScene());
    if (!_renderer->saveFrame(path)) return false;  // the renderer has said why
    trace("shot " + path);
    return true;
}

bool Application::isMuted() const {
    return AudioEngine::getInstance().isMuted();
}

void Application::setMuted(bool muted) {
    if (!_launched || muted == isMuted()) return;
    AudioEngine::getInstance().setMuted(muted);
    trace(muted ? "mute on" : "mute off");
    // Matches launch(), which reads the kept setting only with a window.
    if (_window) writeMuteSetting(muted);
    _delegate.applicationMuteChanged(muted);
}

void Application::setMultipleTouchEnabled(bool enabled) {
    Director::getInstance()->getEventDispatcher()->setMultipleTouchEnabled(enabled);
    trace(enabled ? "multi-touch on" : "multi-touch off");
}

// --- The whole run --------------------------------------------------------------------------

int Application::run() {
    int code = launch() ? play() : 1;
    if (_launched && !_launchFailed && !_options.screenshotPath.empty() &&
        !saveScreenshot(_options.screenshotPath))
        code = code ? code : 1;
    reportFrameTimes();
    reportDamageChecks();
    if (_damageDiffering > 0) code = code ? code : 1;
    shutdown();
    return code;
}

int Application::play() {
    if (_options.autoplay) {
        auto robot = createRobotPlayer(_options.autoplayName);
        if (!robot) {
            log("no robot player named '" + _options.autoplayName + "'");
            return 1;
        }
        return robot->play(_harness, _options.shotsPath) ? 0 : 1;
    }
    // A named script without events still goes to the player; the plain loop below would have
    // nothing in the script to end it.
    if (!_script.events.empty() || !_scriptName.empty()) {
        EventPlayer player(_harness, _script, _scriptName);
        return player.play() ? 0 : 3;
    }
    while (!_ending) runFrame();
    return 0;
}

void Application::shutdown() {
    // Both run() and the destructor come here; the second call finds both flags false and returns.
    if (!_observing && !_launched) return;
    // The Director is reset while observers, audio and window still stand, so whatever this sets
    // off can be traced. "exit" must likewise be traced before removeObservers().
    Director::getInstance()->reset();
    // These switches are shared by the process, so a later Application does not inherit what this
    // game chose.
    Device::setAccelerometerEnabled(false);
    Director::getInstance()->getEventDispatcher()->setMultipleTouchEnabled(true);
    trace("exit");
    removeObservers();
    std::fflush(stdout);
    // Noted now because the window is released before SDL_Quit(), which must come after it and is
    // called only if there was one.
    const bool hadWindow = static_cast<bool>(_window);
    AudioEngine::getInstance().end();
    _window.reset();
    if (hadWindow) SDL_Quit();
    _launched = false;
    if (running == this) running = nullptr;
}

// --- The command line -----------------------------------------------------------------------

int runApplication(ApplicationDelegate& delegate, int argc, char** argv) {
    const std::string program =
        argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "app";
    CommandLine commandLine = parseCommandLine(argc, argv);
    if (commandLine.helpRequested) {
        std::printf("usage: %s [options]\n%s", program.c_str(), commandLineUsage());
        return 0;
    }
    LaunchOptions& options = commandLine.options;
    // Each check runs only while no error is set, so the first one is the one shown. Any of them
    // ends the program with code 2 before an Application exists.
    if (commandLine.error.empty() && options.autoplay && !options.eventsPath.empty())
        commandLine.error = "--autoplay and --events cannot be used together";
    // This robot only tests the name and is thrown away; play() creates the one that plays.
    if (commandLine.error.empty() && options.autoplay && !createRobotPlayer(options.autoplayName)) {
        std::string names;
        for (const std::string& name : getRobotPlayerNames()) names += " " + name;
        commandLine.error = options.autoplayName.empty()
                                ? "there is no robot player in this build"
                                : "no robot player named '" + options.autoplayName +
                                      "' (there are:" + (names.empty() ? " none" : names) + ")";
    }
    if (!commandLine.error.empty()) {
        std::fprintf(stderr, "%s: %s\n%s", program.c_str(), commandLine.error.c_str(),
                     commandLineUsage());
        return 2;
    }
    EventScript script;
    if (!options.eventsPath.empty()) {
        // Loaded before the Application is built, so a bad script fails without opening a window.
        script = loadEventScript(options.eventsPath);
        if (!script.error.empty()) {
            std::fprintf(stderr, "%s: %s\n", program.c_str(), script.error.c_str());
            return 2;
        }
    }
    // Comes before run(), so the asset root is settled when the delegate starts the game.
    if (argc > 0) findAssetsBesideProgram(argv[0]);
    Application app(delegate, options);
    if (!options.eventsPath.empty()) app.setEventScript(std::move(script), options.eventsPath);
    return app.run();
}

}  // namespace kt
