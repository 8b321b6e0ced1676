// The window check: the runner (window, input mapping, frame loop) showing a scene of its own,
// so the window can be seen working without the game. Under Xvfb:
//   tests/platform/window_check/run.sh build/tests/platform/platform_window_check
// It shows a button ("testButton") that lights up while pressed and logs each tap, a square
// ("tiltSquare") that turns with the arrow keys' tilt, a picture ("hand"), a label, a clipped
// picture, particles and a marker under every finger (hold Ctrl or Shift for the mirrored second
// one); the back key is logged.
#include <algorithm>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/Device.h"
#include "engine/input/EventAcceleration.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerAcceleration.h"
#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Label.h"
#include "engine/render/LayerColor.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

constexpr kt::Color4B kSky{170, 220, 255, 255};
constexpr kt::Color4B kOrange{255, 150, 40, 255};
constexpr kt::Color4B kYellow{255, 220, 60, 255};
constexpr kt::Color4B kGreen{90, 200, 90, 255};
constexpr kt::Color4B kFinger{200, 40, 120, 200};

kt::EventDispatcher* dispatcher() {
    return kt::Director::getInstance()->getEventDispatcher();
}

bool contains(kt::Node* node, kt::Vec2 world) {
    const kt::Vec2 local = node->convertToNodeSpace(world);
    const kt::Size size = node->getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x < size.width && local.y < size.height;
}

kt::Node* makeButton(kt::Vec2 centre) {
    kt::LayerColor* button = kt::LayerColor::create(kOrange, 200, 120);
    button->setName("testButton");
    button->setIgnoreAnchorPointForPosition(false);
    button->setAnchorPoint({0.5f, 0.5f});
    button->setPosition(centre);
    auto* listener = kt::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [button](kt::Touch* touch, kt::Event*) {
        if (!contains(button, touch->getLocation())) return false;
        button->setColor({kYellow.r, kYellow.g, kYellow.b});
        return true;
    };
    listener->onTouchEnded = [button](kt::Touch* touch, kt::Event*) {
        button->setColor({kOrange.r, kOrange.g, kOrange.b});
        if (contains(button, touch->getLocation())) kt::log("testButton tapped");
    };
    listener->onTouchCancelled = [button](kt::Touch*, kt::Event*) {
        button->setColor({kOrange.r, kOrange.g, kOrange.b});
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, button);
    return button;
}

kt::Node* makeTiltSquare(kt::Vec2 centre) {
    kt::LayerColor* square = kt::LayerColor::create(kGreen, 120, 120);
    square->setName("tiltSquare");
    square->setIgnoreAnchorPointForPosition(false);
    square->setAnchorPoint({0.5f, 0.5f});
    square->setPosition(centre);
    square->setRotation(30);
    auto* listener =
        kt::EventListenerAcceleration::create([square](kt::Acceleration* reading, kt::Event*) {
            square->setRotation(30 + 90 * static_cast<float>(reading->x));
        });
    dispatcher()->addEventListenerWithSceneGraphPriority(listener, square);
    kt::Device::setAccelerometerEnabled(true);
    return square;
}

// Shows every finger, before anyone else hears it and without taking it from them.
// The renderer's other kinds of node, so one look at the window shows them all: text, a
// picture seen through a round stencil, and a particle fountain.
void addRenderSamples(kt::Scene* scene, const kt::Size& visible) {
    if (kt::Label* title =
            kt::Label::createWithTTF("Window check", "android/fonts/ComicNeue-Bold.otf", 44)) {
        title->setTextColor({90, 56, 72, 255});
        title->setPosition({visible.width / 2, visible.height - 60});
        scene->addChild(title);
    }
    auto* stencil = kt::Sprite::create("studio/particles/popcorn_piece.png");
    kt::Sprite* clipped = kt::Sprite::create("studio/ui/pop/popup_bg.png");
    if (stencil && clipped) {
        stencil->setScale(2.5f);
        auto* clip = kt::ClippingNode::create(stencil);
        clip->setAlphaThreshold(0.5f);
        clip->addChild(clipped);
        clip->setPosition({visible.width * 0.2f, visible.height * 0.45f});
        scene->addChild(clip);
    }
    if (auto* fountain = kt::ParticleSystem::create("studio/particles/home_sparkle.plist")) {
        fountain->setPosition({visible.width * 0.8f, visible.height * 0.45f});
        scene->addChild(fountain);
    }
}

void addFingerMarkers(kt::Scene* scene) {
    auto* listener = kt::EventListenerTouchOneByOne::create();
    const auto marker = [scene](kt::Touch* touch) {
        const std::string name = "finger" + std::to_string(touch->getID());
        kt::Node* node = scene->getChildByName(name);
        if (!node) {
            node = kt::LayerColor::create(kFinger, 40, 40);
            node->setIgnoreAnchorPointForPosition(false);
            node->setAnchorPoint({0.5f, 0.5f});
            scene->addChild(node, 100, name);
        }
        node->setPosition(touch->getLocation());
    };
    const auto lift = [scene](kt::Touch* touch, kt::Event*) {
        scene->removeChildByName("finger" + std::to_string(touch->getID()));
    };
    listener->onTouchBegan = [marker](kt::Touch* touch, kt::Event*) {
        marker(touch);
        return true;
    };
    listener->onTouchMoved = [marker](kt::Touch* touch, kt::Event*) { marker(touch); };
    listener->onTouchEnded = lift;
    listener->onTouchCancelled = lift;
    dispatcher()->addEventListenerWithFixedPriority(listener, -1);
    // A fixed-priority listener outlives its scene unless it is taken away.
    scene->setOnExitCallback([listener] { dispatcher()->removeEventListener(listener); });
}

class WindowCheckDelegate : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

}  // namespace

bool WindowCheckDelegate::applicationDidFinishLaunching() {
    std::srand(kt::Application::getRunning()->getSeed());
    if (!std::getenv("GAME_ASSET_ROOT"))
        kt::FileUtils::getInstance()->setAssetRoot(WINDOW_CHECK_ASSETS);
    kt::Director* director = kt::Director::getInstance();
    director->setAnimationInterval(1.0 / 60);
    // The game's fit: a 640 x 960 canvas, grown to the frame's shape, covering the screen.
    const kt::Size frame = director->getFrameSize();
    const float scale = std::min(frame.width / 640, frame.height / 960);
    director->setDesignResolutionSize(frame.width / scale, frame.height / scale,
                                      kt::ResolutionPolicy::NO_BORDER);

    kt::Scene* scene = kt::Scene::create();
    const kt::Size visible = director->getVisibleSize();
    scene->addChild(kt::LayerColor::create(kSky));
    scene->addChild(makeButton({visible.width / 2, visible.height / 2}));
    scene->addChild(makeTiltSquare({visible.width / 2, visible.height * 0.75f}));
    if (kt::Sprite* hand = kt::Sprite::create("studio/hand.png")) {
        hand->setName("hand");
        hand->setPosition({visible.width / 2, visible.height * 0.25f});
        scene->addChild(hand);
    }
    addRenderSamples(scene, visible);
    addFingerMarkers(scene);
    auto* keys = kt::EventListenerKeyboard::create();
    keys->onKeyReleased = [](kt::KeyCode code, kt::Event*) {
        if (code == kt::KeyCode::KEY_BACK) kt::log("back key");
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
    director->runWithScene(scene);
    return true;
}

void WindowCheckDelegate::applicationDidEnterBackground() {
    kt::Director::getInstance()->stopAnimation();
    kt::AudioEngine::getInstance().pauseBackgroundMusic();
}

void WindowCheckDelegate::applicationWillEnterForeground() {
    kt::Director::getInstance()->startAnimation();
    kt::AudioEngine::getInstance().resumeBackgroundMusic();
}

int main(int argc, char** argv) {
    WindowCheckDelegate delegate;
    return kt::runApplication(delegate, argc, argv);
}
