#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/drivers/PopcornEatDriver.h"
#include "engine/render/Image.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "framework/widgets/CheckEatPercent.h"
#include "framework/widgets/EatSprite.h"
#include "framework/widgets/ShadeSprite.h"
#include "game/PopcornFoodData.h"
#include "game/popcorn/PopcornEatLayer.h"
#include "tests/eat/EatScreenTest.h"
#include "tests/support/ScreenTest.h"
#include "tests/support/TestDelegate.h"

// The popcorn eating step in the real app, pushed with a white fade over a stand-in for the
// decoration screen (a scene with its own decorations), as the decoration pushes it. The
// snapshot "fileImage.png" and the drink's picture are written for the test into a temporary
// writable folder; the product records are set before the screen is made.
class PopcornEatTest : public EatScreenTest {
protected:
    // What the stand-in decoration screen holds, so going back can be checked.
    static constexpr int kDecorations = 3;

    class Delegate : public TestDelegate {
    public:
        bool applicationDidFinishLaunching() override {
            useGameFrame();
            decoration = kt::Scene::create();
            for (int i = 0; i < kDecorations; ++i) {
                kt::Node* sticker = kt::Node::create();
                sticker->setName("stickerdec");
                sticker->setPosition(100.0f + 50 * i, 300);
                decoration->addChild(sticker);
            }
            kt::Director::getInstance()->runWithScene(decoration);
            screen = PopcornEatLayer::create();
            kt::Scene* eating = kt::Scene::create();
            if (!screen || !eating) return false;
            eating->addChild(screen);
            kt::Director::getInstance()->pushScene(
                kt::TransitionFade::create(1.2f, eating, kt::Color3B::white()));
            return true;
        }
        kt::Scene* decoration = nullptr;
        PopcornEatLayer* screen = nullptr;
    };

    void SetUp() override {
        useOwnFolders("popcorn-eat");
        if (withSnapshot) writeSnapshot();
        if (withDrink) writeDrink();
        launchCountingMails(delegate);
        if (HasFatalFailure()) return;
        if (withDrink) {
            drinkRecord = kt::Sprite::create((folder / "data" / "drink.png").string());
            PopcornFoodData::addDecoration("drink", drinkRecord.get());
            // A box design of the decoration's: its picture and scale.
            boxRecord = kt::Sprite::create("PNG/popcorn_make_4dec/box/box_round_shadow.png");
            boxRecord->setScale(0.8f, 0.7f);
            PopcornFoodData::addDecoration("box", boxRecord.get());
        }
        harness().step(1.3);  // the white fade
        screen = delegate.screen;
        ASSERT_EQ(harness().getRunningScene(), screen->getScene());
    }
    void TearDown() override {
        drinkRecord = nullptr;
        boxRecord = nullptr;
        EatScreenTest::TearDown();
    }

    // The decorated box as the decoration writes it: the box area and 200 points round it,
    // with a heap of popcorn in the middle.
    void writeSnapshot() {
        kt::Image image(880, 860);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const float dx = (x - 440) / 190.0f, dy = (y - 330) / 150.0f;
                if (dx * dx + dy * dy < 1) image.setPixel(x, y, {255, 240, 200, 255});
            }
        kt::savePng(image, (folder / "data" / "fileImage.png").string());
    }
    void writeDrink() {
        kt::Image image(170, 300);
        for (int y = 40; y < 290; ++y)
            for (int x = 20; x < 150; ++x) image.setPixel(x, y, {255, 120, 60, 255});
        kt::savePng(image, (folder / "data" / "drink.png").string());
    }

    PopcornEatDriver driver() { return PopcornEatDriver(harness()); }
    Zub::ShadeSprite* drinkShade() const { return screen->getDrinkShade(); }
    // The step's report of the eaten fraction, as its checker gives it.
    void report(float fraction) { screen->getChecker()->onPercent(fraction); }

    bool withSnapshot = true;
    bool withDrink = false;
    Delegate delegate;
    PopcornEatLayer* screen = nullptr;
    kt::RefPtr<kt::Sprite> drinkRecord;
    kt::RefPtr<kt::Sprite> boxRecord;
};

class PopcornEatWithDrinkTest : public PopcornEatTest {
protected:
    PopcornEatWithDrinkTest() { withDrink = true; }
};

class PopcornEatWithoutSnapshotTest : public PopcornEatTest {
protected:
    PopcornEatWithoutSnapshotTest() { withSnapshot = false; }
};
