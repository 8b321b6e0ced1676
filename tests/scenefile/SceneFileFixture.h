#pragma once

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Scene files written into a fresh folder that is the asset root for the test (the game's
// font in it), a running scene to put trees in, the silent audio backend and a capture of
// every log line.
class SceneFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        director->reset();
        files->setSearchPaths({});
        savedRoot = files->getAssetRoot();
        folder =
            std::filesystem::temp_directory_path() /
            ("kt_scenefile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "fonts");
        // The game's font where the runtime tree keeps it, so texts build without a log line.
        std::filesystem::copy_file(kSystemFont, folder / "fonts" / "ComicNeue-Bold.otf");
        files->setAssetRoot(folder.string());
        audio = &kt::AudioEngine::getInstance().useSilentBackend();
        kt::setLogSink([this](std::string_view line) { logLines.emplace_back(line); });
        scene = kt::Scene::create();
        director->runWithScene(scene);
        director->step(kDt);
    }

    void TearDown() override {
        director->reset();
        kt::setLogSink(nullptr);
        files->setAssetRoot(savedRoot);
        std::filesystem::remove_all(folder);
    }

    void write(const std::string& name, const std::string& content) {
        std::filesystem::path path = folder / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << content;
    }

    // A scene file around a root's children and the animations.
    static std::string sceneWith(const std::string& children, const std::string& animations = "[]",
                                 const std::string& extra = "") {
        return R"({"format": "kt-scene", "version": 1, "fps": 60, )" + extra + R"("animations": )" +
               animations +
               R"(, "root": {"type": "Node", "name": "root", "size": [640, 960], "children": [)" +
               children + "]}}";
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) director->step(kDt);
    }

    static constexpr float kDt = 1.0f / 60;
    // From the Debian package scripts/setup installs (fonts-comic-neue).
    static constexpr const char* kSystemFont =
        "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf";
    kt::Director* director = kt::Director::getInstance();
    kt::FileUtils* files = kt::FileUtils::getInstance();
    kt::SilentAudioBackend* audio = nullptr;
    kt::Scene* scene = nullptr;
    std::filesystem::path folder;
    std::string savedRoot;
    std::vector<std::string> logLines;
};
