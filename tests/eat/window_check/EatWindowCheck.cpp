// The eating window check: the popcorn eating step in a real window, with a box of popcorn
// and a drink (or, with EAT_CHECK_FOOD=soda, the soda eating step), to eat, drink and keep a
// photo of with the mouse. The trace says where to
// click ("target NAME X Y", window pixels from the top-left) and what happened ("eat popcorn
// eaten", "eat drink done", the dialogs). Under Xvfb:
//   tests/eat/window_check/eat.sh build/test/tests/eat/eat_window_check
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Trace.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "framework/StudioLayer.h"
#include "framework/platform/DesktopPlatform.h"
#include "framework/platform/SystemFunctionManager.h"
#include "framework/widgets/AblumLayer.h"
#include "game/PopcornFoodData.h"
#include "game/SodaFoodData.h"
#include "game/popcorn/PopcornEatLayer.h"
#include "game/soda/SodaEatLayer.h"

namespace {

// Design point to window pixel, from the top-left.
void traceTarget(const std::string& name, kt::Vec2 world) {
    // World y grows upwards and window y downwards, so y is taken from the frame height after
    // scaling. With a 320 by 480 frame and a 640 by 960 visible size the scale is 0.5, and the
    // world point (100, 900) becomes pixel (50, 30). The scale comes from the widths and serves
    // both axes, so it relies on the two sizes having the same proportions.
    kt::Director* director = kt::Director::getInstance();
    const kt::Size frame = director->getFrameSize();
    const kt::Size visible = director->getVisibleSize();
    const float scale = frame.width / visible.width;
    char text[96];
    // snprintf cuts the line at 95 characters, so target names have to stay short.
    std::snprintf(text, sizeof text, "target %s %d %d", name.c_str(),
                  static_cast<int>(std::lround(world.x * scale)),
                  static_cast<int>(std::lround(frame.height - world.y * scale)));
    kt::trace(text);
}

// Half the content size is the middle in the node's own space, whatever its anchor point; the
// conversion then applies the node's place in the scene.
kt::Vec2 worldCentre(const kt::Node* node) {
    const kt::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

// A heap of the game's popcorn in the middle of a picture the size the decoration writes.
void writeSnapshot(const std::string& path) {
    kt::RefPtr<kt::RenderTexture> picture(kt::RenderTexture::create(880, 860));
    kt::Node* heap = kt::Node::create();
    // A fixed seed gives the same heap on each run with the same C library.
    std::srand(5);
    for (int i = 0; i < 60; ++i) {
        kt::Sprite* piece = kt::Sprite::create("PNG/popcorn_make_4dec/popcorn_normal.png");
        // Without the popcorn picture the function leaves before saving, so no snapshot is
        // written.
        if (!piece) return;
        // x falls between 310 and 569 and y between 400 and 529, which keeps the pieces round the
        // middle of the 880 wide picture.
        piece->setPosition(440 + std::rand() % 260 - 130, 400 + std::rand() % 130);
        piece->setRotation(std::rand() % 360);
        heap->addChild(piece);
    }
    picture->render(heap);
    picture->saveToFile(path);
}

// Sets up the game without its menus, opens one of the two eating screens and hangs a callback on
// the scene that polls the screen's state. The polling prints each target and event once, so a
// script reading the trace can wait for a line and then act on it.
class EatWindowCheck : public kt::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        // The built-in asset folder is a fallback: when the environment variable is present the
        // root is left alone.
        if (!std::getenv("GAME_ASSET_ROOT"))
            kt::FileUtils::getInstance()->setAssetRoot(EAT_CHECK_ASSETS);
        kt::FileUtils::getInstance()->setSearchPaths({"studio/", "android/"});
        kt::Director* director = kt::Director::getInstance();
        director->setAnimationInterval(1.0 / 60);
        CMVisibleRect::setupVisibleRect(640, 960);
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<DesktopPlatform>());
        AblumLayer::mailTitle = "Vantorel";
        // Comes after the asset root and search paths are set, because the popcorn sprites are
        // looked up through them, and before the eating screen is created.
        writeSnapshot(kt::FileUtils::getInstance()->getWritablePath() + "fileImage.png");
        drink = kt::Sprite::create("PNG/popcorn_make_4dec/drink/drink0.png");
        // The drink is registered before the popcorn screen is created. The member also holds a
        // reference, so the sprite does not depend on the store alone.
        PopcornFoodData::addDecoration("drink", drink.get());

        kt::Scene* scene = kt::Scene::create();
        // An unset variable or any value other than "soda" opens the popcorn step. The null test
        // must come first, since a string cannot be built from a null pointer.
        const char* food = std::getenv("EAT_CHECK_FOOD");
        if (food && std::string(food) == "soda") {
            SodaFoodData::setFlavor("grape");
            soda = SodaEatLayer::create();
            if (!soda) return false;
            scene->addChild(soda);
            // The callback captures this, so the delegate has to outlive the scene's schedule;
            // main keeps it on its stack for the whole run.
            scene->schedule([this](float) { reportSoda(); }, 0, "report");
        } else {
            screen = PopcornEatLayer::create();
            if (!screen) return false;
            scene->addChild(screen);
            scene->schedule([this](float) { report(); }, 0, "report");
        }
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { kt::Director::getInstance()->stopAnimation(); }
    void applicationWillEnterForeground() override {
        kt::Director::getInstance()->startAnimation();
    }

private:
    // Where to click, once each thing has come to rest, and what the player has done.
    void report() {
        StudioLayer* layer = screen->getStudioLayer();
        // The order of the tests matters: the cup is looked up and asked for its actions only once
        // a drink shade exists. No running actions means the cup has stopped moving, so the traced
        // positions stay valid.
        if (!targetsSent && screen->getDrinkShade() &&
            layer->getNodeByName("drink_cup")->getNumberOfRunningActions() == 0) {
            targetsSent = true;
            const kt::Node* container = layer->getNodeByName("eatContainer");
            const kt::Vec2 centre = worldCentre(container);
            // Five rows of seven give bite0 to bite34. Columns are 48 apart, from -144 to 144, and
            // rows 42 apart, from -49 to 119 about the container's centre, so bite0 is the lowest
            // point on the left.
            int i = 0;
            // Over the heap of popcorn, in rows.
            for (int row = -2; row <= 2; ++row)
                for (int column = -3; column <= 3; ++column)
                    traceTarget("bite" + std::to_string(i++),
                                centre + kt::Vec2{column * 48.0f, 35 + row * 42.0f});
            traceTarget("cup", worldCentre(layer->getNodeByName("drink_cup")));
            traceTarget("camera", worldCentre(layer->getNodeByName("btn_camer")));
        }
        // Polled on each call, because the player may open the photo pop-up before or after
        // eating.
        reportSave(screen);
        if (!eatenSent && screen->isPopcornEaten()) {
            eatenSent = true;
            kt::trace("eat popcorn eaten");
        }
        if (!drunkSent && screen->isDrinkDone()) {
            drunkSent = true;
            kt::trace("eat drink done");
        }
    }

    void reportSoda() {
        StudioLayer* layer = soda->getStudioLayer();
        kt::Node* cup = layer->getNodeByName("cupDown");
        // Waits for the cup's touch component and for the jump to finish; a position taken earlier
        // would be out of date by the time of the click.
        if (!targetsSent && soda->getCupTouch() && cup->getNumberOfRunningActions() == 0) {
            targetsSent = true;
            traceTarget("cup", worldCentre(cup));
            traceTarget("camera", worldCentre(layer->getNodeByName("btn_camer")));
        }
        reportSave(soda);
        if (!drunkSent && soda->isEnded()) {
            drunkSent = true;
            kt::trace("eat drink done");
        }
    }
    void reportSave(kt::Node* eating) {
        if (saveSent) return;
        // The pop-up exists only after the camera has been clicked, so the children are searched
        // again on each call until its save button has been traced.
        for (kt::Node* child : eating->getChildren())
            if (auto* album = dynamic_cast<AblumLayer*>(child)) {
                kt::Node* save = album->getStudioLayer()->getNodeByName("btn_ablum");
                // Once the pop-up has come in and takes clicks.
                if (save && kt::Director::getInstance()->getEventDispatcher()->isEnabled()) {
                    saveSent = true;
                    traceTarget("save", worldCentre(save));
                }
            }
    }

    // One of these two is set, by the chosen food, and the callback scheduled with it reads that
    // one alone. They are plain pointers: the scene the layer was added to keeps it alive.
    PopcornEatLayer* screen = nullptr;
    SodaEatLayer* soda = nullptr;
    kt::RefPtr<kt::Sprite> drink;
    // Each flag is set just before its lines are traced and is not cleared again, so one run
    // handles one photo and one end.
    bool targetsSent = false, saveSent = false, eatenSent = false, drunkSent = false;
};

}  // namespace

int main(int argc, char** argv) {
    EatWindowCheck delegate;
    return kt::runApplication(delegate, argc, argv);
}
