#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

// A clean director with a running scene, a stepped clock, the silent audio backend and the
// log lines collected.
class ShellFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60;

    void SetUp() override {
        director->reset();
        audio = &kt::AudioEngine::getInstance().useSilentBackend();
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }
    void TearDown() override {
        director->reset();
        kt::setLogSink(nullptr);
    }

    // Steps the clock for `seconds` in fixed frames.
    void run(float seconds) {
        const int frames = static_cast<int>(seconds / kDt + 0.5f);
        for (int i = 0; i < frames; ++i) director->step(kDt);
    }

    bool logged(const std::string& line) const {
        for (const auto& l : logLines)
            if (l == line) return true;
        return false;
    }

    kt::Director* director = kt::Director::getInstance();
    kt::SilentAudioBackend* audio = nullptr;
    kt::Scene* scene = nullptr;
    std::vector<std::string> logLines;
};
