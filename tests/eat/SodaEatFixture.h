#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/drivers/SodaEatDriver.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "framework/widgets/ShadeSprite.h"
#include "game/SodaFoodData.h"
#include "game/soda/SodaEatLayer.h"
#include "tests/eat/PopcornEatFixture.h"
#include "tests/support/ScreenTest.h"

// The soda eating step in the real app, as the soda decoration opens it (a new scene). The
// soda's two in-cup pictures and the lid mask are written for the test into a folder searched
// before the game's own, and the decorated top "fileImage.png" into the writable folder.
class SodaEatTest : public AppTest {
protected:
    class Delegate : public kt::ApplicationDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
            CMVisibleRect::setupVisibleRect(640, 960);
            kt::FileUtils::getInstance()->setSearchPaths(
                {pictures, std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
            kt::Scene* scene = kt::Scene::create();
            screen = SodaEatLayer::create();
            if (!screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }
        void applicationDidEnterBackground() override {}
        void applicationWillEnterForeground() override {}
        std::string pictures;
        SodaEatLayer* screen = nullptr;
    };

    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("soda-eat-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder / "data");
        std::filesystem::create_directories(folder / "studio" / "PNG" / "soda_make2");
        ::setenv("GAME_WRITABLE_DIR", (folder / "data").c_str(), 1);
        ::setenv("GAME_STORAGE_ROOT", (folder / "pictures").c_str(), 1);
        ::setenv("GAME_PARENT_GATE", "off", 1);
        AblumLayer::mailTitle = "Vantorel";
        // A flavour the game has no pictures for stands for pictures that cannot be loaded.
        SodaFoodData::setFlavor(withSoda ? "grape" : "nosuch");
        if (withSoda) writeSoda();
        writeSnapshot();
        delegate.pictures = (folder / "studio").string() + "/";
        kt::LaunchOptions options;
        options.headless = true;
        launch(delegate, options);
        if (HasFatalFailure()) return;
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<MailCountingPlatform>(mails));
        screen = delegate.screen;
    }
    void TearDown() override {
        AppTest::TearDown();
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        for (const char* name : {"GAME_WRITABLE_DIR", "GAME_STORAGE_ROOT", "GAME_PARENT_GATE"})
            ::unsetenv(name);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // The glass's inside, filled: both layers of the soda and the lid's window.
    void writeSoda() {
        const std::filesystem::path dir = folder / "studio" / "PNG" / "soda_make2";
        kt::Image back(220, 420), front(220, 420), lid(270, 270);
        for (int y = 22; y < 406; ++y)
            for (int x = 30; x < 190; ++x) {
                back.setPixel(x, y, {167, 123, 232, 255});
                front.setPixel(x, y, {255, 255, 255, 90});
            }
        lid.fill({255, 255, 255, 255});
        kt::savePng(back, (dir / "soda_grape0.png").string());
        kt::savePng(front, (dir / "soda_grape1.png").string());
        kt::savePng(lid, (dir / "lidmask.png").string());
    }
    // The decoration's top: the cup's frame and 75 points either side, a scoop of cream.
    void writeSnapshot() {
        kt::Image image(370, 420);
        for (int y = 0; y < 120; ++y)
            for (int x = 100; x < 270; ++x) image.setPixel(x, y, {255, 140, 190, 255});
        kt::savePng(image, (folder / "data" / "fileImage.png").string());
    }

    SodaEatDriver driver() { return SodaEatDriver(harness()); }
    Zub::ShadeSprite* shade(int i) const { return screen->getShades().at(i).get(); }
    bool endButtonsShown() const {
        return ScreenDriver::isShown(node("btn_next")) && ScreenDriver::isShown(node("eat_again"));
    }

    // EAT_SHOTS=folder keeps a picture of each marked moment.
    void shot(const std::string& name) {
        if (const char* shots = std::getenv("EAT_SHOTS"))
            harness().screenshot(std::string(shots) + "/" + name + ".png");
    }

    bool withSoda = true;
    int mails = 0;
    Delegate delegate;
    SodaEatLayer* screen = nullptr;
    std::filesystem::path folder;
};

class SodaEatWithoutSodaTest : public SodaEatTest {
protected:
    SodaEatWithoutSodaTest() { withSoda = false; }
};
