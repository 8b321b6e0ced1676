#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/platform/Harness.h"
#include "tests/support/ScreenTest.h"

// The real game, launched headless with its own start-up (see tests/support/ScreenTest.h),
// with ways to wait for and time its trace facts.
class GameFixture : public GameTest {
protected:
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
};
