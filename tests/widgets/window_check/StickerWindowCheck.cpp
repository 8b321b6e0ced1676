// The sticker window check: one gesture sticker in the middle of a real window, to pinch and
// turn it with the mouse and the mirrored second finger (Ctrl or Shift held). Each time the
// last finger lifts, the trace gets "sticker scale=S rot=R". Under Xvfb:
//   tests/widgets/window_check/sticker.sh build/test/tests/widgets/widget_window_check
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/files/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Trace.h"
#include "engine/render/LayerColor.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/widgets/MultiSprite.h"

namespace {

class StickerWindowCheck : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        if (!std::getenv("GAME_ASSET_ROOT"))
            kt::FileUtils::getInstance()->setAssetRoot(STICKER_CHECK_ASSETS);
        kt::FileUtils::getInstance()->setSearchPaths({"studio/", "android/"});
        kt::Director* director = kt::Director::getInstance();
        director->setAnimationInterval(1.0 / 60);
        const kt::Size frame = director->getFrameSize();
        const float scale = std::min(frame.width / 640, frame.height / 960);
        director->setDesignResolutionSize(frame.width / scale, frame.height / scale,
                                          kt::ResolutionPolicy::NO_BORDER);
        kt::Scene* scene = kt::Scene::create();
        scene->addChild(kt::LayerColor::create({230, 246, 255, 255}));
        const kt::Size visible = director->getVisibleSize();
        Zub::MultiSprite* sticker = Zub::MultiSprite::create("ui/ui_dec/icon.png");
        if (!sticker) return false;
        sticker->setName("sticker");
        sticker->setPosition(visible.width / 2, visible.height / 2);
        sticker->setMaxScale(3);
        sticker->setMinScale(0.5f);
        scene->addChild(sticker);
        // Reports the sticker each time the fingers have left it.
        scene->schedule(
            [sticker, fingers = std::size_t(0)](float) mutable {
                const std::size_t now = sticker->getTouchCount();
                if (fingers > 0 && now == 0) {
                    char text[96];
                    std::snprintf(text, sizeof text, "sticker scale=%.2f rot=%.2f",
                                  sticker->getScale(), sticker->getRotation());
                    kt::trace(text);
                }
                fingers = now;
            },
            0, "report");
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { kt::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override {
        kt::Director::getInstance()->startAnimation();
    }
};

}  // namespace

int main(int argc, char** argv) {
    StickerWindowCheck delegate;
    return kt::runApplication(delegate, argc, argv);
}
