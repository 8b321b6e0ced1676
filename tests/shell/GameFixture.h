#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/AppDelegate.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"

// The real game, launched headless with its own start-up, driven by the harness with the
// fixed frame step. Storage and the writable folder point at a temporary folder.
class GameFixture : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            std::filesystem::temp_directory_path() / ("shell-game-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        ::setenv("GAME_STORAGE_ROOT", (folder / "pictures").c_str(), 1);
        ::setenv("GAME_WRITABLE_DIR", (folder / "data").c_str(), 1);
        kt::LaunchOptions options;
        options.headless = true;
        options.seed = 7;
        app = std::make_unique<kt::Application>(delegate, options);
        ASSERT_TRUE(app->launch());
    }
    void TearDown() override {
        // The trace says what happened when something did not.
        if (HasFailure())
            for (const std::string& line : app->getTrace()) std::printf("  %s\n", line.c_str());
        app.reset();
        std::filesystem::remove_all(folder);
    }

    // The app-clock time of the first trace fact starting with `prefix` (after `after`).
    std::optional<double> timeOf(const std::string& prefix, double after = -1) const {
        for (const std::string& line : app->getTrace()) {
            const std::size_t space = line.find(' ');
            if (line.rfind("t=", 0) != 0 || space == std::string::npos) continue;
            const double time = std::strtod(line.c_str() + 2, nullptr);
            if (time > after && line.compare(space + 1, prefix.size(), prefix) == 0) return time;
        }
        return std::nullopt;
    }
    int countOf(const std::string& prefix) const {
        return static_cast<int>(harness().getTraceFacts(prefix).size());
    }
    kt::Harness& harness() const { return app->getHarness(); }

    // Steps until `count` facts starting with `prefix` have been traced since launch; false
    // after `timeout` seconds.
    bool waitForFact(const std::string& prefix, int count = 1, double timeout = 15) {
        return harness().waitFor([&] { return countOf(prefix) >= count; }, timeout);
    }
    // From launch to the title screen with its intro over.
    void reachHome() {
        ASSERT_TRUE(waitForFact("screen HomeLayer"));
        harness().step(3.0);
    }
    void reachChoice() {
        reachHome();
        ASSERT_TRUE(harness().tapNode("btn_play"));
        ASSERT_TRUE(waitForFact("screen ChooseLayer"));
    }

    AppDelegate delegate;
    std::unique_ptr<kt::Application> app;
    std::filesystem::path folder;
};
