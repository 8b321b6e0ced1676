#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/AppDelegate.h"
#include "engine/audio/AudioRequest.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "tests/support/ProcessReset.h"
#include "tests/support/TestDelegate.h"

// The one base of every test of a screen or of the game: the real app, headless, on a stepped
// clock, driven through the harness with real touches; the process-wide state is reset after
// each test, and a failed test prints its trace.
class AppTest : public ::testing::Test {
protected:
    // Launches the app with that delegate and steps one frame.
    void launch(kt::ApplicationDelegate& delegate, const kt::LaunchOptions& options) {
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
        harness().stepFrame();
    }
    void TearDown() override {
        // The trace says what happened when something did not.
        if (HasFailure() && app)
            for (const std::string& line : app->getTrace()) std::printf("  %s\n", line.c_str());
        if (app) app->shutdown();
        app.reset();
        resetProcessState();
    }

    kt::Harness& harness() const { return app->getHarness(); }
    kt::Node* node(const std::string& name) const { return harness().findNode(name); }
    kt::Vec2 centre(const std::string& name) const { return *harness().getNodeCentre(name); }

    // Requests of that kind (and that file) made of the silent audio backend so far.
    int soundRequests(kt::AudioRequestKind kind, const std::string& path = {}) const {
        int count = 0;
        for (const kt::AudioRequest& request : harness().getAudioRecord()->getRequests())
            if (request.kind == kind && (path.empty() || request.path == path)) ++count;
        return count;
    }
    // A "log FACT" trace line with exactly that fact.
    bool logged(const std::string& fact) const {
        for (const std::string& line : harness().getTraceFacts("log "))
            if (line == "log " + fact) return true;
        return false;
    }

    std::unique_ptr<kt::Application> app;
};

// The real app opened straight on one screen, as the screen before it opens it (a making
// step in a physics-enabled scene, by default). Each screen's fixture derives from this and
// plays the screen through its driver (app/drivers/).
template <class Screen>
class ScreenTest : public AppTest {
protected:
    class Delegate : public TestDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            std::srand(seed);
            useGameFrame();
            if (withoutAssets) kt::FileUtils::getInstance()->setSearchPaths({"no-such-folder/"});
            kt::Scene* scene = physics ? kt::createPhysicsScene() : kt::Scene::create();
            screen = Screen::create();
            if (!scene || !screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }

        Screen* screen = nullptr;
        unsigned seed = 1;
        bool physics = true;
        bool withoutAssets = false;  // the search paths lead nowhere: every file is missing
    };

    explicit ScreenTest(unsigned seed, bool physics = true) {
        delegate.seed = seed;
        delegate.physics = physics;
    }

    void SetUp() override {
        kt::LaunchOptions options;
        options.headless = true;
        launch(delegate, options);
        if (HasFatalFailure()) return;
        screen = delegate.screen;
        ASSERT_NE(screen, nullptr);
    }

    Delegate delegate;
    Screen* screen = nullptr;
};

// The real game with its own start-up, from the loading screen on, on a fixed seed. Storage
// and the writable folder point at a temporary folder of the test's own.
class GameTest : public AppTest {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("game-test-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("GAME_STORAGE_ROOT", (folder / "pictures").c_str(), 1);
        ::setenv("GAME_WRITABLE_DIR", (folder / "data").c_str(), 1);
        kt::LaunchOptions options;
        options.headless = true;
        options.seed = seed;
        adjust(options);
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
    }
    // A fixture's own launch options.
    virtual void adjust(kt::LaunchOptions&) {}
    void TearDown() override {
        AppTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    unsigned seed = 7;
    AppDelegate delegate;
    std::filesystem::path folder;
};
