/*
 * Plays the soda decoration step in two stages with the lid between them: cup, straw and sprinkles
 * first, then candy and a topping that is moved and pinched. For each category the bar's box is
 * tapped, its strip is waited for, and an icon is picked from those in view; sprinkles and candies
 * are then put on by tapping over the cream. The order matters, because the strip on show belongs
 * to the selected category and the second stage is waited for only after the lid has been dragged.
 * State is read from the scene's nodes, so the methods can be used one by one when the screen is
 * at the right point.
 */
#include "app/drivers/SodaDecorationDriver.h"

#include <cmath>
#include <cstdint>

#include "engine/input/EventDispatcher.h"
#include "engine/math/Rect.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Component.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"
#include "framework/NodeHelper.h"
#include "framework/widgets/CheckBoxListView.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MultiSprite.h"
#include "framework/widgets/MyScollView.h"

namespace {

// Stillness alone would not do: a box kept small before its growing starts has no running action
// either. The 0.95 leaves room for a scale that is not exactly 1.
bool grown(const kt::Node* box) {
    return box && ScreenDriver::isShown(box) && box->getScale() > 0.95f &&
           ScreenDriver::isStill(box);
}

}  // namespace

// --- Reading the screen -------------------------------------------------------------------

Zub::MyScollView* SodaDecorationDriver::itemList() const {
    kt::Node* strip = findNode(kStrip);
    if (!strip) return nullptr;
    for (kt::Node* child : strip->getChildren())
        if (auto* list = dynamic_cast<Zub::MyScollView*>(child)) return list;
    return nullptr;
}

std::string SodaDecorationDriver::selectedCategory() const {
    // The result is empty when no box is selected, which chooseCategory() treats like any other
    // category: it taps the one it wants.
    for (kt::Node* box : CheckBoxListView::boxesOf(findNode(kBar)))
        if (auto* check = dynamic_cast<kt::ui::CheckBox*>(box); check && check->isSelected())
            return check->getName();
    return {};
}

bool SodaDecorationDriver::isLidPlaced() const {
    // Visibility is enough, so a lid picture that is still fading in already counts as placed.
    return isVisible(findNode(kLidPlaced));
}

std::vector<kt::Node*> SodaDecorationDriver::decorations(const std::string& category) const {
    std::vector<kt::Node*> found;
    NodeHelper::visitAllNode(harness().getRunningScene(), [&](kt::Node* node) {
        // The whole running scene is searched for the category's name with "dec" added, so
        // "topping" finds nodes named "toppingdec".
        if (node->getName() == category + "dec") found.push_back(node);
    });
    return found;
}

kt::Vec2 SodaDecorationDriver::creamCentre() const {
    if (kt::Node* cream = findNode(kCream)) return kt::Harness::centreOf(*cream);
    // Without its picture the ice cream still has its place.
    kt::Node* place = findNode(kCreamPlace);
    // The fixed point is the last resort, used when neither the cream nor its place is in the
    // scene.
    return place ? kt::Harness::centreOf(*place) : kt::Vec2{320, 700};
}

// --- Waiting ------------------------------------------------------------------------------

bool SodaDecorationDriver::waitForFirstStage(double timeoutSeconds) const {
    const bool ready = harness().waitFor(
        [this] {
            kt::Node* next = findNode(kNext);
            // The conditions must hold in the same poll, so a button that is ready early does not
            // end the wait while the cup is still moving.
            return inputOn() && isShown(next) && isStill(next) && grown(findNode(kCategories[0])) &&
                   isStill(findNode(kCup));
        },
        timeoutSeconds);
    return ready || fail("the soda decoration's first stage did not come in");
}

bool SodaDecorationDriver::waitForSecondStage(double timeoutSeconds) const {
    const bool ready = harness().waitFor(
        [this] {
            kt::Node* next = findNode(kNext);
            // The placed lid is what tells this stage from the first, where the next button is
            // also shown and at rest.
            return isLidPlaced() && inputOn() && isShown(next) && isStill(next) &&
                   grown(findNode(kCategories[3])) && isStill(findNode(kCup));
        },
        timeoutSeconds);
    return ready || fail("the later categories did not come in after the lid");
}

bool SodaDecorationDriver::waitForLid(double timeoutSeconds) const {
    const bool ready = harness().waitFor(
        [this] {
            kt::Node* lid = findNode(kLid);
            auto* drag = lid ? lid->getComponent("TouchMoveComponent") : nullptr;
            // The lid may stand still before its drag is switched on, and a drag begun then would
            // not carry it.
            return isShown(lid) && isStill(lid) && drag && drag->isEnabled();
        },
        timeoutSeconds);
    return ready || fail("the lid did not come to be dragged");
}

bool SodaDecorationDriver::waitUntilSettled(double timeoutSeconds) const {
    const bool settled = harness().waitFor(
        [this] {
            kt::Node* sky = findNode(kStrawFlight);
            // Two kinds of movement are watched: children under the straw's flight node, and
            // running actions on any MultiSprite in the scene. A missing flight node counts as
            // nothing in flight.
            if (!inputOn() || (sky && !sky->getChildren().empty())) return false;
            bool flying = false;
            NodeHelper::visitAllNode(harness().getRunningScene(), [&](kt::Node* node) {
                if (dynamic_cast<Zub::MultiSprite*>(node) && !isStill(node)) flying = true;
            });
            return !flying;
        },
        timeoutSeconds);
    return settled || fail("something kept flying on the soda decoration");
}

// --- The bar and the strip ----------------------------------------------------------------

bool SodaDecorationDriver::chooseCategory(const std::string& name) const {
    // A box that is still growing fails at once, so wait for the stage that brings the category in
    // before choosing it.
    if (!grown(findNode(name))) return fail("no category " + name + " to choose");
    // A category that is already selected is not tapped again; the wait below then just confirms
    // its strip.
    if (selectedCategory() != name) tapNode(name);
    const bool in = harness().waitFor(
        [&] {
            // The strip has slid in when its icons are back at the start, standing still.
            Zub::MyScollView* list = itemList();
            kt::Node* icons = list ? list->getInnerContainer() : nullptr;
            return list && selectedCategory() == name && !list->getItems().empty() &&
                   isStill(icons) && std::abs(icons->getPositionX()) < 1 && isShown(list);
        },
        3);
    return in || fail("the strip of " + name + " did not come in");
}

bool SodaDecorationDriver::tapItem(std::size_t index) const {
    Zub::MyScollView* list = itemList();
    if (!list || index >= list->getItems().size())
        return fail("no icon " + std::to_string(index) + " in the strip");
    kt::Node* icon = list->getItems()[index].get();
    // The middles of the strip's two ends serve twice: as the limits for the icon and, halfway
    // between them, as the start of the swipe.
    const kt::Vec2 left = list->convertToWorldSpace({0, list->getContentSize().height / 2});
    const kt::Vec2 right = list->convertToWorldSpace(
        {list->getContentSize().width, list->getContentSize().height / 2});
    // Swipe the strip along until the icon is well inside it.
    for (int swipe = 0; swipe < 8; ++swipe) {
        const float x = kt::Harness::centreOf(*icon).x;
        if (x > left.x + 50 && x < right.x - 50) break;
        // An icon past the right limit needs the finger to go left, pulling the strip along with
        // it; otherwise the finger goes right.
        const float by = x >= right.x - 50 ? -220.0f : 220.0f;
        const kt::Vec2 from = (left + right) * 0.5f;
        harness().drag(from, from + kt::Vec2{by, 0}, 0.3);
        // The strip gets time to glide to a stop before the icon's centre is read again.
        harness().step(0.8);
    }
    harness().tap(kt::Harness::centreOf(*icon));
    return true;
}

std::size_t SodaDecorationDriver::pickedItem(const std::string& category, std::size_t usual) const {
    // The icons are counted in the strip on show, so the category must have been chosen first.
    // With no picks the usual icon is returned whatever is in view.
    return pickItem(_picks, category, usual, iconsInView(itemList()));
}

void SodaDecorationDriver::tapOverCream(kt::Vec2 fromCentre) const {
    // The offset is in world units from the cream's centre, with positive y upwards.
    harness().tap(creamCentre() + fromCentre);
    harness().step(0.1);
}

bool SodaDecorationDriver::pressNext() const {
    if (!isShown(findNode(kNext))) return fail("no next button to press");
    return tapNode(kNext);
}

// --- The lid and the toppings -------------------------------------------------------------

bool SodaDecorationDriver::dragLid(double seconds) const {
    // This wait also makes sure that the lid exists, so the lookup after it needs no check of its
    // own.
    if (!waitForLid()) return false;
    kt::Node* lid = findNode(kLid);
    kt::Node* target = findNode(kLidTarget);
    if (!target) return fail("no drop area for the lid");
    harness().drag(kt::Harness::centreOf(*lid), kt::Harness::centreOf(*target), seconds);
    // True means that the drag was made, not that the lid was taken; waitForSecondStage() finds
    // that out.
    return true;
}

bool SodaDecorationDriver::moveTopping(kt::Node* topping, kt::Vec2 by) const {
    if (!topping) return fail("no topping to move");
    const kt::Vec2 from = kt::Harness::centreOf(*topping);
    harness().drag(from, from + by, 0.5);
    return true;
}

bool SodaDecorationDriver::pinchTopping(kt::Node* topping, float spread) const {
    if (!topping) return fail("no topping to pinch");
    const kt::Vec2 centre = kt::Harness::centreOf(*topping);
    // The fingers start 30% of the topping's width to either side of its centre: for a width of
    // 100, at -30 and +30.
    const float half = topping->getContentSize().width * 0.3f;
    kt::Vec2 a = centre - kt::Vec2{half, 0};
    kt::Vec2 b = centre + kt::Vec2{half, 0};
    harness().touchDown(0, a);
    harness().touchDown(1, b);
    // The game gets one frame with both fingers down before either of them moves.
    harness().stepFrame();
    constexpr int kSteps = 20;
    // The spread is the total change in the distance between the fingers: 60 gives 1.5 a frame for
    // each finger, or 30 each after 20 frames. A negative spread brings them together.
    const kt::Vec2 step{spread / 2 / kSteps, 0};
    for (int i = 0; i < kSteps; ++i) {
        a = a - step;
        b = b + step;
        harness().touchMove(0, a);
        harness().touchMove(1, b);
        // Both fingers have moved by the same amount before the frame runs, so the middle of the
        // pinch stays on the topping's old centre.
        harness().stepFrame();
    }
    harness().touchUp(0, a);
    harness().touchUp(1, b);
    harness().stepFrame();
    return true;
}

// --- The whole step -----------------------------------------------------------------------

bool SodaDecorationDriver::play(const Moment& moment) const {
    if (!waitForFirstStage()) return false;
    mark(moment, "start");

    const auto tapPicked = [&](const std::string& category, std::size_t usual) {
        // The category comes first because pickedItem() counts the icons of the strip then on
        // show; if the choice fails, nothing is tapped.
        return chooseCategory(category) && tapItem(pickedItem(category, usual));
    };
    // Whatever the tap sets flying must land before the next category is chosen.
    if (!tapPicked("cup", 2) || !waitUntilSettled()) return false;
    if (!tapPicked("straw", 4) || !waitUntilSettled()) return false;
    mark(moment, "straw");
    if (!tapPicked("sprinkle", 1)) return false;
    // The three taps form a small arch well above the cream's centre, with the middle one 20
    // higher than its neighbours.
    for (const kt::Vec2 at : {kt::Vec2{-60, 150}, kt::Vec2{0, 170}, kt::Vec2{60, 150}})
        tapOverCream(at);
    harness().step(1.5);
    mark(moment, "sprinkles");

    // dragLid() itself waits for the lid that follows the button, so no pause is needed between
    // the two.
    if (!pressNext() || !dragLid() || !waitForSecondStage()) return false;
    mark(moment, "lid");

    if (!chooseCategory("candy")) return false;
    // Candies come from the popcorn's pictures; a build without them has only the remove icon.
    if (itemList()->getItems().size() > 1) {
        tapItem(pickedItem("candy", 1));
        for (const kt::Vec2 at : {kt::Vec2{-50, 20}, kt::Vec2{40, 40}, kt::Vec2{0, -10}})
            tapOverCream(at);
    }
    if (!tapPicked("topping", 1) || !waitUntilSettled()) return false;
    const std::vector<kt::Node*> toppings = decorations("topping");
    // The last topping in visiting order is used. An empty list becomes null, which moveTopping()
    // reports as a failure.
    kt::Node* topping = toppings.empty() ? nullptr : toppings.back();
    if (!moveTopping(topping, {30, 10}) || !pinchTopping(topping, 60)) return false;
    harness().step(0.5);
    mark(moment, "decorated");

    // The step ends shortly after the press without waiting for another screen; a caller that
    // needs the next one has to wait for it.
    if (!pressNext()) return false;
    harness().step(0.2);
    return true;
}
