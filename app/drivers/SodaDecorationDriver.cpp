#include "app/drivers/SodaDecorationDriver.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "framework/NodeHelper.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"
#include "game/soda/SodaDecorationLayer.h"

namespace {

bool touchesOn() {
    return kt::Director::getInstance()->getEventDispatcher()->isEnabled();
}

bool shown(const kt::Node* node) {
    for (const kt::Node* at = node; at; at = at->getParent())
        if (!at->isVisible()) return false;
    return node != nullptr;
}

bool still(const kt::Node* node) {
    return node && node->getNumberOfRunningActions() == 0;
}

}  // namespace

SodaDecorationLayer* SodaDecorationDriver::screen() const {
    kt::Scene* scene = _harness.getRunningScene();
    if (!scene) return nullptr;
    for (kt::Node* child : scene->getChildren())
        if (auto* layer = dynamic_cast<SodaDecorationLayer*>(child)) return layer;
    return nullptr;
}

bool SodaDecorationDriver::fail(const std::string& why) const {
    kt::log("robot: soda decoration: " + why);
    return false;
}

kt::Vec2 SodaDecorationDriver::worldCentre(const kt::Node* node) const {
    return node->convertToWorldSpace(
        {node->getContentSize().width / 2, node->getContentSize().height / 2});
}

kt::Vec2 SodaDecorationDriver::creamCentre() const {
    kt::Node* cream = _harness.findNode("creamInCup");
    if (cream) return worldCentre(cream);
    kt::Node* container = _harness.findNode("creamContainer");
    return container ? worldCentre(container) : kt::Vec2{320, 700};
}

// --- Waiting ------------------------------------------------------------------------------

bool SodaDecorationDriver::waitForFirstStage(double timeoutSeconds) {
    const bool ready = _harness.waitFor(
        [this] {
            kt::Node* next = _harness.findNode("btn_next");
            kt::Node* box = _harness.findNode("cup");
            kt::Node* cup = _harness.findNode("cupDown");
            return screen() && touchesOn() && shown(next) && still(next) && box &&
                   box->getScale() > 0.95f && still(box) && still(cup);
        },
        timeoutSeconds);
    return ready || fail("the first stage did not come in");
}

bool SodaDecorationDriver::waitForSecondStage(double timeoutSeconds) {
    const bool ready = _harness.waitFor(
        [this] {
            SodaDecorationLayer* layer = screen();
            kt::Node* next = _harness.findNode("btn_next");
            kt::Node* box = _harness.findNode("candy");
            return layer && layer->isLidOn() && !layer->hasRimBand() && touchesOn() &&
                   shown(next) && still(next) && box && box->getScale() > 0.95f && still(box) &&
                   still(_harness.findNode("cupDown"));
        },
        timeoutSeconds);
    return ready || fail("the later categories did not come in after the lid");
}

bool SodaDecorationDriver::waitForLid(double timeoutSeconds) {
    const bool ready = _harness.waitFor(
        [this] {
            kt::Node* lid = _harness.findNode("lid");
            auto* drag = lid ? lid->getComponent("TouchMoveComponent") : nullptr;
            return lid && shown(lid) && still(lid) && drag && drag->isEnabled();
        },
        timeoutSeconds);
    return ready || fail("the lid did not come to be dragged");
}

bool SodaDecorationDriver::waitUntilSettled(double timeoutSeconds) {
    const bool settled = _harness.waitFor(
        [this] {
            kt::Node* sky = _harness.findNode("strawUILayer");
            SodaDecorationLayer* layer = screen();
            if (!layer || !touchesOn() || (sky && !sky->getChildren().empty())) return false;
            // Toppings in flight are children of the screen itself until they land.
            for (kt::Node* child : layer->getChildren())
                if (dynamic_cast<Zub::EventSprite*>(child)) return false;
            return true;
        },
        timeoutSeconds);
    return settled || fail("something kept flying");
}

// --- The bar and the strip ----------------------------------------------------------------

bool SodaDecorationDriver::chooseCategory(const std::string& name) {
    kt::Node* box = _harness.findNode(name);
    if (!box || box->getScale() < 0.95f) return fail("no category " + name + " to choose");
    _harness.tapNode(name);
    SodaDecorationLayer* layer = screen();
    const bool in = _harness.waitFor(
        [&] {
            Zub::MyScollView* list = layer ? layer->getItemList() : nullptr;
            // The strip has slid in when its icons are back at the start, standing still.
            kt::Node* icons = list ? list->getInnerContainer() : nullptr;
            return list && layer->getCurrentCategory() == name && !list->getItems().empty() &&
                   still(icons) && std::abs(icons->getPositionX()) < 1 && shown(list);
        },
        3);
    return in || fail("the strip of " + name + " did not come in");
}

bool SodaDecorationDriver::tapItem(std::size_t index) {
    SodaDecorationLayer* layer = screen();
    Zub::MyScollView* list = layer ? layer->getItemList() : nullptr;
    if (!list || index >= list->getItems().size())
        return fail("no icon " + std::to_string(index) + " in the strip");
    kt::Node* icon = list->getItems()[index].get();
    const kt::Vec2 left = list->convertToWorldSpace({0, 0});
    const kt::Vec2 right = list->convertToWorldSpace(
        {list->getContentSize().width, list->getContentSize().height / 2});
    // Swipe the strip along until the icon is well inside it.
    for (int swipe = 0; swipe < 8; ++swipe) {
        const float x = worldCentre(icon).x;
        if (x > left.x + 50 && x < right.x - 50) break;
        const float by = x >= right.x - 50 ? -220.0f : 220.0f;
        const kt::Vec2 from{(left.x + right.x) / 2, right.y};
        _harness.drag(from, from + kt::Vec2{by, 0}, 0.3);
        _harness.step(0.8);
    }
    _harness.tap(worldCentre(icon));
    _harness.stepFrame();
    return true;
}

bool SodaDecorationDriver::tapOverCream(kt::Vec2 fromCentre) {
    _harness.tap(creamCentre() + fromCentre);
    _harness.step(0.1);
    return true;
}

bool SodaDecorationDriver::pressNext() {
    kt::Node* next = _harness.findNode("btn_next");
    if (!shown(next)) return fail("no next button to press");
    _harness.tapNode("btn_next");
    return true;
}

// --- The lid and the toppings -------------------------------------------------------------

bool SodaDecorationDriver::dragLid() {
    if (!waitForLid()) return false;
    kt::Node* lid = _harness.findNode("lid");
    kt::Node* limit = _harness.findNode("limit");
    if (!limit) return fail("no drop area for the lid");
    _harness.drag(worldCentre(lid), worldCentre(limit), 0.8);
    return true;
}

bool SodaDecorationDriver::moveTopping(kt::Node* topping, kt::Vec2 by) {
    if (!topping) return fail("no topping to move");
    // Starting at the middle makes it a move, never a turn.
    const kt::Vec2 from = worldCentre(topping);
    _harness.drag(from, from + by, 0.5);
    _harness.stepFrame();
    return true;
}

bool SodaDecorationDriver::pinchTopping(kt::Node* topping, float spread) {
    if (!topping) return fail("no topping to pinch");
    const kt::Vec2 centre = worldCentre(topping);
    const float half = topping->getContentSize().width * 0.3f;
    kt::Vec2 a = centre - kt::Vec2{half, 0};
    kt::Vec2 b = centre + kt::Vec2{half, 0};
    _harness.touchDown(0, a);
    _harness.touchDown(1, b);
    _harness.stepFrame();
    constexpr int kSteps = 20;
    const kt::Vec2 step{spread / 2 / kSteps, 0};
    for (int i = 0; i < kSteps; ++i) {
        a = a - step;
        b = b + step;
        _harness.touchMove(0, a);
        _harness.touchMove(1, b);
        _harness.stepFrame();
    }
    _harness.touchUp(0, a);
    _harness.touchUp(1, b);
    _harness.stepFrame();
    return true;
}

// --- The whole step -----------------------------------------------------------------------

bool SodaDecorationDriver::play(const Shot& shot) {
    auto take = [&](const std::string& label) {
        if (shot) shot(label);
    };
    if (!waitForFirstStage()) return false;
    take("start");

    if (!chooseCategory("cup") || !tapItem(2) || !waitUntilSettled()) return false;
    if (!chooseCategory("straw") || !tapItem(4) || !waitUntilSettled()) return false;
    take("straw");
    if (!chooseCategory("sprinkle") || !tapItem(1)) return false;
    for (const kt::Vec2 at : {kt::Vec2{-60, 150}, kt::Vec2{0, 170}, kt::Vec2{60, 150}})
        tapOverCream(at);
    _harness.step(1.5);
    take("sprinkles");

    if (!pressNext() || !dragLid() || !waitForSecondStage()) return false;
    take("lid");

    if (!chooseCategory("candy") || !tapItem(1)) return false;
    for (const kt::Vec2 at : {kt::Vec2{-50, 20}, kt::Vec2{40, 40}, kt::Vec2{0, -10}})
        tapOverCream(at);
    if (!chooseCategory("topping") || !tapItem(1) || !waitUntilSettled()) return false;
    SodaDecorationLayer* layer = screen();
    kt::Node* topping =
        layer && layer->getTopLayer() && !layer->getTopLayer()->getChildren().empty()
            ? layer->getTopLayer()->getChildren().back()
            : nullptr;
    if (!moveTopping(topping, {30, 10}) || !pinchTopping(topping, 60)) return false;
    _harness.step(0.5);
    take("decorated");

    if (!pressNext()) return false;
    _harness.step(0.2);
    return true;
}
