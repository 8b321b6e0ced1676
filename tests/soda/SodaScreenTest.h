#pragma once

#include <memory>
#include <string>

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

private:
    std::string _flavour;
};
