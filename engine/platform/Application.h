#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Vec3.h"
#include "engine/platform/DesktopInput.h"
#include "engine/platform/EventScript.h"
#include "engine/platform/FrameTimes.h"
#include "engine/platform/Harness.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Window.h"

namespace kt {

class ApplicationDelegate;
class Renderer;

// Runs the app: a window (or none, headless), the frame loop at the Director's animation
// interval, the trace, and whatever plays it: the person at the window, an event file or a
// robot player. Headless, each frame is a fixed step and frames follow as fast as they can.
class Application : private WindowListener {
public:
    Application(ApplicationDelegate& delegate, LaunchOptions options = {});
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    ~Application() override;

    // The app that is launched, if any.
    static Application* getRunning();

    // The whole life: launch, play until the end, shut down. The process exit code:
    // 0 fine, 1 the app failed (launch, screenshot, robot), 3 an event could not be carried out.
    int run();
    // The events to play (run() plays them instead of the plain frame loop).
    void setEventScript(EventScript script, std::string fileName);

    // Opens the window (or not), sets the frame size, chooses the audio backend, starts the
    // trace and hands over to the delegate. False when the app cannot start.
    bool launch();
    // One frame: window events, gestures, the accelerometer, the Director's step, drawing.
    void runFrame();
    // Ends the trace ("exit"), drops every scene and closes the window and the sound device.
    void shutdown();

    const LaunchOptions& getOptions() const { return _options; }
    bool isHeadless() const { return !_window; }
    // The random seed the game should use: --seed, or the clock at start-up.
    unsigned getSeed() const { return _seed; }
    double getTime() const { return _time; }
    bool isEnding() const { return _ending; }
    void end() { _ending = true; }

    // What minimising and restoring the window do; the delegate does the rest.
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return _background; }

    // The accelerometer's reading, in units of gravity, sent as often as it is read.
    void setTilt(const Vec3& reading) { _tilt = reading; }
    const Vec3& getTilt() const { return _tilt; }

    bool saveScreenshot(const std::string& path);
    Harness& getHarness() { return _harness; }
    // What --check-damage has compared so far: frames, and how many of them differed.
    long long getDamageCheckedFrames() const { return _damageChecks; }
    long long getDamageDifferingFrames() const { return _damageDiffering; }
    // What --frame-times has measured so far.
    const FrameTimes& getFrameTimes() const { return _frameTimes; }
    // Draws the running scene into the frame (the window's, or the screenshot's).
    Renderer& getRenderer() { return *_renderer; }
    const std::vector<std::string>& getTrace() const { return _traceLines; }
    void clearTrace() { _traceLines.clear(); }
    // A trace line that is printed even when tracing is off (dump).
    void report(std::string_view fact);

    // The grown-ups' mute (M on the desktop, --mute): music and effects off or on. With a
    // window the choice is kept in the writable folder for the next run; headless runs
    // (tests, scripts) neither read nor write it.
    void setMuted(bool muted);
    void toggleMute() { setMuted(!isMuted()); }
    bool isMuted() const;

    // The platform's multi-touch switch: off, a second finger is ignored.
    static void setMultipleTouchEnabled(bool enabled);

private:
    void installObservers();
    void removeObservers();
    void recordTraceLine(std::string_view line, bool print);
    bool openWindow();
    bool hasEndCondition() const;
    void deliverAcceleration();
    void drawFrame();
    // Once a second, the heap's free pages go back to the system.
    void giveBackFreeHeap();
    std::string frameName() const;
    void reportFrameTimes();
    void checkDamage(const Image& frame);
    void reportDamageChecks();
    int play();

    void onWindowResized(int widthPixels, int heightPixels) override;
    void onWindowMinimised() override { enterBackground(); }
    void onWindowRestored() override { enterForeground(); }
    void onWindowClosed() override { end(); }

    ApplicationDelegate& _delegate;
    LaunchOptions _options;
    unsigned _seed = 0;
    EventScript _script;
    std::string _scriptName;

    std::unique_ptr<Window> _window;
    std::unique_ptr<Renderer> _renderer;
    std::unique_ptr<Renderer> _wholeRenderer;  // --check-damage: the same frames drawn whole
    long long _damageChecks = 0, _damageDiffering = 0;
    DesktopInput _desktopInput;
    Harness _harness;
    std::vector<std::string> _traceLines;
    FrameTimes _frameTimes;
    std::string _screenName;  // the last screen the trace told of

    bool _launched = false;
    bool _launchFailed = false;
    bool _observing = false;
    bool _ending = false;
    bool _background = false;
    double _time = 0;
    Vec3 _tilt{0, 0, -1};
    double _sinceReading = 0;
    bool _readingDue = true;
    static constexpr double kHeapTrimInterval = 1.0;  // seconds
    double _nextHeapTrim = 0;
};

// The mute switch kept between windowed runs, in the writable folder; off when unreadable.
bool readMuteSetting();
bool writeMuteSetting(bool muted);

// Parses the command line, reads the event file and runs the app; the process exit code
// (2 for a bad command line or event file, with the reason on stderr).
int runApplication(ApplicationDelegate& delegate, int argc, char** argv);

}  // namespace kt
