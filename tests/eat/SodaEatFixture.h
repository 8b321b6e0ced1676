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
#include "tests/eat/EatScreenTest.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestDelegate.h"

// The soda eating step in the real app, as the soda decoration opens it (a new scene). The
// soda's two in-cup pictures and the lid mask are written for the test into a folder searched
// before the game's own, and the decorated top "fileImage.png" into the writable folder.
class SodaEatTest : public EatScreenTest {
protected:
    class Delegate : public TestDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            useGameFrame({pictures});
            kt::Scene* scene = kt::Scene::create();
            screen = SodaEatLayer::create();
            if (!screen) return false;
            scene->addChild(screen);
            kt::Director::getInstance()->runWithScene(scene);
            return true;
        }
        std::string pictures;
        SodaEatLayer* screen = nullptr;
    };

    void SetUp() override {
        useOwnFolders("soda-eat");
        std::filesystem::create_directories(folder / "studio" / "PNG" / "soda_make2");
        // A flavour the game has no pictures for stands for pictures that cannot be loaded.
        SodaFoodData::setFlavor(withSoda ? "grape" : "nosuch");
        if (withSoda) writeSoda();
        writeSnapshot();
        delegate.pictures = (folder / "studio").string() + "/";
        launchCountingMails(delegate);
        if (HasFatalFailure()) return;
        screen = delegate.screen;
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
    bool withSoda = true;
    Delegate delegate;
    SodaEatLayer* screen = nullptr;
};

class SodaEatWithoutSodaTest : public SodaEatTest {
protected:
    SodaEatWithoutSodaTest() { withSoda = false; }
};
