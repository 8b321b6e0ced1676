/*
 * Brings the game up and carries it through pauses. The launch call prepares the shared services
 * first (platform object, random seed, frame rate, visible rect, search paths, album texts) and
 * only then builds a scene with the loading layer and hands it to the director. Going to the
 * background and coming back stop and restart the director's animation and the audio engine as a
 * pair, and a mute change goes straight to the mute icon.
 */
#include "app/AppDelegate.h"

#include <cstdlib>
#include <ctime>
#include <memory>

#include "engine/audio/AudioEngine.h"
#include "engine/files/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/MuteIcon.h"
#include "framework/SoundPlayer.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/STSystemFunction.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "game/LoadingLayer.h"

bool AppDelegate::applicationDidFinishLaunching() {
    SoundPlayer::getInstance()->forgetMusic();
    // The platform layer hands its object over before the game first asks for it.
    if (!SystemFunctionManager::getInstance()->getPlatformObject())
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<DesktopPlatform>());

    // The drawing surface and the window are the runner's; they exist by now.
    const kt::Application* app = kt::Application::getRunning();
    // The running application's seed wins; the clock serves only when no application is running,
    // and then the random sequence differs from start to start.
    std::srand(app ? app->getSeed() : static_cast<unsigned>(std::time(nullptr)));

    kt::Director* director = kt::Director::getInstance();
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);
    CMVisibleRect::setupVisibleRect(640, 960);

    kt::FileUtils::getInstance()->setSearchPaths(
        {std::string(GAME_STUDIO_FOLDER) + "/", "android/"});

    STSystemFunction().cacheMoreGame();

    AblumLayer::mailTitle = "Vantorel";
    AblumLayer::mailcontent =
        "Let\xE2\x80\x99s make popcorn and soda to have a wonderful Vantorel party.";

    kt::Scene* scene = kt::Scene::create();
    // A loading layer that could not be created is left out, and the scene then runs empty while
    // the launch still reports success.
    if (LoadingLayer* loading = LoadingLayer::create()) scene->addChild(loading);
    director->runWithScene(scene);
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    kt::Director::getInstance()->stopAnimation();
    kt::AudioEngine::getInstance().enterBackground();
}

void AppDelegate::applicationMuteChanged(bool muted) {
    MuteIcon::show(muted);
}

void AppDelegate::applicationWillEnterForeground() {
    kt::Director::getInstance()->startAnimation();
    kt::AudioEngine::getInstance().enterForeground();
}
