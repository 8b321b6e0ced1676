#pragma once

#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "game/SodaFoodData.h"
#include "tests/support/ScreenTest.h"

// One soda step opened straight in a plain scene, as the step before it opens it, with the
// flavour the player picked earlier.
template <class Screen>
class SodaScreenTest : public ScreenTest<Screen> {
protected:
    explicit SodaScreenTest(std::string flavour = "grape")
        : ScreenTest<Screen>(1, false), _flavour(std::move(flavour)) {}

    void SetUp() override {
        SodaFoodData::setFlavor(_flavour);
        // The cream shelf counts its icons through the platform.
        if (!SystemFunctionManager::getInstance()->getPlatformObject())
            SystemFunctionManager::getInstance()->setPlatformObject(
                std::make_unique<DesktopPlatform>());
        ScreenTest<Screen>::SetUp();
    }

    // How many times the game asked for `path` as an effect (looping ones only, if asked).
    int effectRequests(const std::string& path, bool loopingOnly = false) {
        int count = 0;
        for (const auto& request : this->harness().getAudioRecord()->getRequests())
            if (request.kind == kt::AudioRequestKind::PlayEffect && request.path == path &&
                (!loopingOnly || request.loop))
                ++count;
        return count;
    }
    int stopRequests() { return this->soundRequests(kt::AudioRequestKind::StopEffect); }

    // The screen a running fade is leaving, drawn by itself; empty when no fade runs.
    kt::Image leavingScreen() {
        auto* fade =
            dynamic_cast<kt::TransitionFade*>(kt::Director::getInstance()->getRunningScene());
        if (!fade || !fade->getOutScene()) return {};
        kt::Renderer renderer;
        if (!renderer.init(640, 960)) return {};
        return renderer.renderScene(fade->getOutScene());
    }
    // Steps into the fade that leaves the screen, then a few frames on: what the screen
    // shows stays as it was, so the fade's first half only lays its colour over it.
    void expectStillUnderTheFade(double withinSeconds) {
        ASSERT_TRUE(this->harness().waitFor(
            [] {
                return dynamic_cast<kt::TransitionFade*>(
                    kt::Director::getInstance()->getRunningScene());
            },
            withinSeconds));
        this->harness().stepFrame();
        const kt::Image first = leavingScreen();
        ASSERT_FALSE(first.empty());
        for (int i = 0; i < 20; ++i) this->harness().stepFrame();
        const kt::Image later = leavingScreen();
        ASSERT_EQ(later.height(), first.height());
        int differing = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                differing += first.pixel(x, y) != later.pixel(x, y);
        EXPECT_EQ(differing, 0) << "the screen being left moved under its fade";
    }

private:
    std::string _flavour;
};
