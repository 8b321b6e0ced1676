#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"

// The real game launched headless in this process, on a fixed seed, driven by the harness.
// One at a time: the engine's singletons are shared.
class GameRun {
public:
    explicit GameRun(unsigned seed, int width = 640, int height = 960);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    bool launched() const { return _launched; }
    kt::Application& app() { return *_app; }
    kt::Harness& harness() { return _app->getHarness(); }

    // The class name of the screen on show (the incoming one during a transition); empty
    // when the running scene holds no screen.
    std::string screen() const;
    // Steps until that screen is on show and its transition has finished.
    bool waitForScreen(const std::string& name, double timeoutSeconds);
    // The text of every "log" line since launch that mentions the fragment.
    std::vector<std::string> logLinesMentioning(const std::string& fragment) const;

private:
    AppDelegate _delegate;
    std::unique_ptr<kt::Application> _app;
    bool _launched = false;
};
