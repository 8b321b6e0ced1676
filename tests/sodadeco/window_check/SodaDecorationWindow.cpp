// The soda decoration step alone in a window, to decorate it by hand (or with xdotool under
// Xvfb, see mouse.sh): the game's assets and platform, grape soda with the second ice cream.
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "game/SodaFoodData.h"
#include "game/soda/SodaDecorationLayer.h"

namespace {

class OneStep : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<DesktopPlatform>());
        kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
        CMVisibleRect::setupVisibleRect(640, 960);
        kt::FileUtils::getInstance()->setSearchPaths(
            {std::string(GAME_STUDIO_FOLDER) + "/", "android/"});
        SodaFoodData::setFlavor("grape");
        SodaFoodData::saveIcecreamIndex(1);
        kt::Scene* scene = kt::Scene::create();
        SodaDecorationLayer* step = SodaDecorationLayer::create();
        if (!scene || !step) return false;
        scene->addChild(step);
        kt::Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

}  // namespace

int main(int argc, char** argv) {
    OneStep delegate;
    return kt::runApplication(delegate, argc, argv);
}
