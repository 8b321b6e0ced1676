#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/math/Color.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/OneSceneTest.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ScreenTest.h"

// The real app, headless, showing one empty scene that a test fills; fingers go through the
// harness and the real dispatcher, time through the stepped clock. Built on the one base of
// the app's tests, so the process-wide state is put back after each test.
class WidgetFixture : public AppTest {
protected:
    void SetUp() override {
        // The built assets (dialogs, sounds), after a folder of this test's own scenes.
        sceneFiles.emplace();
        kt::LaunchOptions options;
        options.headless = true;
        launch(delegate, options);
        scene = delegate.scene;
    }
    void TearDown() override {
        kt::Director::getInstance()->getEventDispatcher()->cancelAllTouches();
        AppTest::TearDown();
        sceneFiles.reset();
    }

    // A flat picture of that size in the texture cache under `key`, so sprites and adapters
    // can load it by name.
    static std::string picture(const std::string& key, int width, int height,
                               kt::Color4B colour = {230, 90, 120, 255}) {
        kt::Image image(width, height);
        image.fill(colour);
        kt::TextureCache::getInstance()->addImage(std::move(image), key);
        return key;
    }

    // Writes a small scene file whose root (640 x 960) holds `children`, for StudioLayer.
    std::string writeScene(const std::string& name, const std::string& children,
                           const std::string& animations = "[]") const {
        return sceneFiles->write(name, children, animations);
    }

    std::optional<SceneFiles> sceneFiles;
    OneSceneDelegate delegate;
    kt::Scene* scene = nullptr;
};
