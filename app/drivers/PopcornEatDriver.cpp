#include "app/drivers/PopcornEatDriver.h"

#include <algorithm>

#include "app/drivers/AlbumDriver.h"
#include "engine/math/Rect.h"
#include "engine/platform/Harness.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "framework/NodeHelper.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/widgets/CheckEatPercent.h"
#include "framework/widgets/EatSprite.h"

namespace {

constexpr double kArrivalTimeout = 6;

}  // namespace

CheckEatPercent* PopcornEatDriver::checker() const {
    kt::Scene* scene = harness().getRunningScene();
    if (!scene) return nullptr;
    for (kt::Node* screen : scene->getChildren())
        if (auto* found =
                dynamic_cast<CheckEatPercent*>(screen->getComponent(CheckEatPercent::kName)))
            return found;
    return nullptr;
}

EatSprite* PopcornEatDriver::popcorn() const {
    kt::Node* container = findNode(kPopcorn);
    if (!container) return nullptr;
    for (kt::Node* child : container->getChildren())
        if (auto* edible = dynamic_cast<EatSprite*>(child)) return edible;
    return nullptr;
}

TouchNodeComponent* PopcornEatDriver::cupTouch() const {
    kt::Node* cup = findNode(kCup);
    return cup ? dynamic_cast<TouchNodeComponent*>(cup->getComponent("TouchNodeComponent"))
               : nullptr;
}

std::vector<kt::Vec2> PopcornEatDriver::bitePoints(float spacing) const {
    std::vector<kt::Vec2> points;
    EatSprite* edible = popcorn();
    if (!edible || edible->getSprites().empty()) return points;
    kt::Sprite* food = edible->getSprites().front().get();
    const kt::Texture* texture = food->getTexture();
    if (!texture) return points;
    const kt::Image& picture = texture->getImage();
    // Buttons stand over the food in places: a child bites around them.
    std::vector<kt::Rect> buttons;
    for (const char* name : {"btn_home", kCamera, kBack, kNext, kAgain})
        if (kt::Node* button = findNode(name))
            buttons.push_back(NodeHelper::getNodeRectInWorld(button));
    const kt::Size size = food->getContentSize();
    for (float y = size.height - spacing / 2; y > 0; y -= spacing)
        for (float x = spacing / 2; x < size.width; x += spacing) {
            // Rows of the picture run from the top.
            if (picture.getPixel(int(x), int(size.height - y)).a <= 10) continue;
            const kt::Vec2 at = food->convertToWorldSpace({x, y});
            const bool covered =
                std::any_of(buttons.begin(), buttons.end(),
                            [&](const kt::Rect& rect) { return rect.containsPoint(at); });
            if (!covered) points.push_back(at);
        }
    return points;
}

bool PopcornEatDriver::waitForBox() const {
    if (!waitUntilStill(kBox, kArrivalTimeout)) return false;
    if (checker()) return true;
    return fail("the popcorn box landed but nothing counts what is eaten");
}

bool PopcornEatDriver::eatPopcorn(double pause) {
    CheckEatPercent* counting = checker();
    auto eaten = [&] { return !counting || !counting->isEnabled(); };
    // The first count is the baseline: give it its second before the first bite.
    harness().step(1.05);
    for (int round = 0; round < 3 && !eaten(); ++round)
        for (const kt::Vec2& at : bitePoints(round == 0 ? 60 : 35)) {
            if (eaten()) break;
            harness().tap(at);
            harness().step(pause);
        }
    if (harness().waitFor(eaten, 2.5)) return true;
    return fail("the popcorn was bitten all over but never counted as eaten");
}

bool PopcornEatDriver::drink(double timeoutSeconds) {
    TouchNodeComponent* touch = cupTouch();
    if (!touch) {
        if (!isShown(findNode(kCup))) return true;  // no drink with this box
        if (!harness().waitFor([&] { return (touch = cupTouch()) != nullptr; }, 2))
            return fail("the drink came but cannot be held");
    }
    if (!waitUntilStill(kCup, 3)) return false;
    const kt::Vec2 at = kt::Harness::centreOf(*findNode(kCup));
    harness().touchDown(0, at);
    const bool empty = harness().waitFor([&] { return !touch->isEnabled(); }, timeoutSeconds);
    harness().touchUp(0, at);
    harness().stepFrame();
    return empty ? true : fail("the drink did not empty while the cup was held");
}

bool PopcornEatDriver::waitForEnd() const {
    // "next" pulses for ever: shown, then given the time it takes to fly in.
    if (!waitUntilShown(kNext, 4)) return false;
    harness().step(1.2);
    return true;
}

bool PopcornEatDriver::takePhoto(const Moment& moment, bool share) {
    if (!waitUntilShown(kCamera, 2) || !tapNode(kCamera)) return false;
    AlbumDriver album(harness());
    // The photo of the food as made, and the one when it is finished.
    return album.play(moment, share, share ? "photo" : "photo_made");
}

bool PopcornEatDriver::play(const Moment& moment) {
    if (!waitForBox()) return false;
    mark(moment, "box");
    // The drink lands just after the box.
    if (isShown(findNode(kCup)) && !waitUntilStill(kCup, 3)) return false;
    // A photo of the food as it was made, before a bite is taken.
    if (!takePhoto(moment, false)) return false;
    // The drink comes half a second after the box sets off; it has landed with the box.
    if (!eatPopcorn() || !drink()) return false;
    mark(moment, "eaten");
    if (!waitForEnd()) return false;
    mark(moment, "end");
    if (!takePhoto(moment)) return false;
    return waitUntilShown(kNext, 3) && tapNode(kNext);
}
