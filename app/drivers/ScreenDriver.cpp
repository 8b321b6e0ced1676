/*
 * Gives the screen drivers their shared ways to wait, look and touch, with one harness behind
 * them. A wait polls its condition through the harness, and on a timeout goes through fail(),
 * which logs the reason and returns false so that a caller can hand the result straight on. Nodes
 * are looked up by name at the time of use, and the visibility and stillness checks accept null,
 * so a node that has not appeared yet simply counts as not ready.
 */
#include "app/drivers/ScreenDriver.h"

#include <cstdint>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/NodeHelper.h"
#include "framework/widgets/MyScollView.h"

std::string ScreenDriver::currentScreen() const {
    const auto screens = _harness.getTraceFacts("screen ");
    // "screen " is seven characters long, so cutting them off turns "screen HomeLayer" into
    // "HomeLayer".
    return screens.empty() ? std::string() : screens.back().substr(7);
}

bool ScreenDriver::waitForScreen(const std::string& screenClass, double timeoutSeconds) const {
    if (_harness.waitFor([&] { return currentScreen() == screenClass; }, timeoutSeconds))
        return true;
    return fail("screen " + screenClass + " did not come (still on " + currentScreen() + ")");
}

bool ScreenDriver::waitUntilStill(const std::string& name, double timeoutSeconds) const {
    if (_harness.waitFor(
            [&] {
                // The lookup is repeated at each poll, so the node may appear or be replaced
                // during the wait.
                const kt::Node* node = findNode(name);
                return isShown(node) && isStill(node);
            },
            timeoutSeconds))
        return true;
    return fail("node " + name + " did not come to rest on " + currentScreen());
}

bool ScreenDriver::waitUntilShown(const std::string& name, double timeoutSeconds) const {
    if (_harness.waitFor([&] { return isShown(findNode(name)); }, timeoutSeconds)) return true;
    return fail(name + " did not show on " + currentScreen());
}

bool ScreenDriver::tapNode(const std::string& name) const {
    const kt::Node* node = findNode(name);
    // Being shown is enough: a node that is still moving is tapped where it stands now, so wait
    // for it first if that matters.
    if (!isShown(node)) return fail("nothing to tap: " + name + " is not on screen");
    _harness.tap(kt::Harness::centreOf(*node));
    return true;
}

kt::Node* ScreenDriver::findNode(const std::string& name) const {
    return _harness.findNode(name);
}

bool ScreenDriver::isVisible(const kt::Node* node) {
    if (!node) return false;
    for (const kt::Node* up = node; up; up = up->getParent())
        if (!up->isVisible()) return false;
    return true;
}

bool ScreenDriver::isShown(const kt::Node* node) {
    return isVisible(node) && node->getOpacity() > 0;
}

bool ScreenDriver::isStill(const kt::Node* node) {
    // Null is not still. Actions on a parent are not noticed, though they move the node too.
    return node && node->getNumberOfRunningActions() == 0;
}

bool ScreenDriver::fail(const std::string& why) {
    kt::log("robot: " + why);
    return false;
}

void ScreenDriver::mark(const Moment& moment, const std::string& label,
                        const CarryOn& carryOn) const {
    if (!moment) return;
    if (carryOn)
        moment(label, carryOn);
    else
        moment(label, [this] { _harness.stepFrame(); });
}

bool ScreenDriver::inputOn() {
    return kt::Director::getInstance()->getEventDispatcher()->isEnabled();
}

std::size_t ScreenDriver::iconsInView(const Zub::MyScollView* list) {
    if (!list) return 0;
    auto* strip = const_cast<Zub::MyScollView*>(list);
    const kt::Rect view = NodeHelper::getNodeRectInWorld(strip);
    std::size_t count = 0;
    for (const auto& icon : strip->getItems()) {
        const kt::Rect at = NodeHelper::getNodeRectInWorld(icon.get());
        // Counting stops at the first icon that sticks out sideways, so a strip scrolled far
        // enough to cut off icon 0 gives 0.
        if (at.getMinX() < view.getMinX() || at.getMaxX() > view.getMaxX()) break;
        ++count;
    }
    return count;
}

std::size_t ScreenDriver::pickItem(unsigned picks, const std::string& category, std::size_t usual,
                                   std::size_t inView) {
    // With fewer than two icons in view there is nothing to pick beside icon 0, and the remainder
    // below would divide by zero for one icon.
    if (picks == 0 || inView < 2) return usual;
    std::uint32_t h = picks;
    // The cast keeps the result the same whether char is signed or not; the unsigned product wraps
    // by design of the type.
    for (const char c : category) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    h ^= h >> 16;
    h *= 0x7feb352du;
    h ^= h >> 15;
    h *= 0x846ca68bu;
    h ^= h >> 16;
    // With 5 icons in view, h % 4 gives 0 to 3 and the pick is 1 to 4.
    return 1 + h % (inView - 1);
}
