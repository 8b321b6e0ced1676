/*
 * Runs a one-button scene in place of the game. Launching seeds the random numbers, sizes the
 * canvas from the frame, and only then reads the visible size to centre the button. The button's
 * listener tests each touch against the button's own area and logs the tap when the touch ends.
 */
#include "app/TestSceneDelegate.h"

#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

kt::Node* makeButton(kt::Vec2 centre) {
    kt::Node* button = kt::Node::create();
    button->setName("testButton");
    button->setContentSize({200, 120});
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(centre);
    auto* listener = kt::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](kt::Touch* touch, kt::Event*) {
        // In the button's own space the area runs from (0, 0) up to but not including (200, 120),
        // so a touch at its middle gives (100, 60) wherever the button stands.
        const kt::Vec2 local = button->convertToNodeSpace(touch->getLocation());
        const kt::Size size = button->getContentSize();
        return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
    };
    listener->onTouchEnded = [](kt::Touch*, kt::Event*) { kt::log("testButton tapped"); };
    kt::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(
        listener, button);
    return button;
}

}  // namespace

bool TestSceneDelegate::applicationDidFinishLaunching() {
    // An application must be running by now, as its seed is read without a fallback.
    std::srand(kt::Application::getRunning()->getSeed());
    kt::Director* director = kt::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    // The game's fit: a 640 x 960 canvas, grown to the frame's shape, covering the screen.
    const kt::Size frame = director->getFrameSize();
    // The smaller ratio keeps the canvas at least 640 wide and 960 high. A 1536 x 2048 frame gives
    // 2.4 and 2.133, so dividing by 2.133 makes a canvas of about 720 x 960.
    const float scale = std::min(frame.width / 640, frame.height / 960);
    director->setDesignResolutionSize(frame.width / scale, frame.height / scale,
                                      kt::ResolutionPolicy::NO_BORDER);

    kt::Scene* scene = kt::Scene::create();
    const kt::Size visible = director->getVisibleSize();
    scene->addChild(makeButton({visible.width / 2, visible.height / 2}));
    director->runWithScene(scene);
    return true;
}

void TestSceneDelegate::applicationDidEnterBackground() {
    kt::Director::getInstance()->stopAnimation();
    kt::AudioEngine::getInstance().pauseBackgroundMusic();
}

void TestSceneDelegate::applicationWillEnterForeground() {
    kt::Director::getInstance()->startAnimation();
    kt::AudioEngine::getInstance().resumeBackgroundMusic();
}
