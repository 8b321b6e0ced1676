/*
 * Plays the soda flavour choice: it waits for the strip of machines, swipes until the wanted one
 * is far enough from the screen's edges, taps it and waits for the pouring screen. Machines are
 * reached by their index in the strip's list, and their centres are measured in world space again
 * after each swipe, because scrolling moves them.
 */
#include "app/drivers/SodaChooseDriver.h"

#include <algorithm>
#include <string>

#include "engine/input/EventDispatcher.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"

namespace {

constexpr float kMargin = 120;  // how far from the screen's edges a machine's centre must be

}  // namespace

Zub::MyScollView* SodaChooseDriver::strip() const {
    kt::Node* holder = findNode(kStrip);
    if (!holder) return nullptr;
    for (kt::Node* child : holder->getChildren())
        if (auto* list = dynamic_cast<Zub::MyScollView*>(child)) return list;
    return nullptr;
}

Zub::EventSprite* SodaChooseDriver::machine(std::size_t index) const {
    Zub::MyScollView* list = strip();
    // A missing strip and an index past the end both give null, so callers need one check for the
    // two.
    return list && index < list->getItems().size() ? list->getItems()[index].get() : nullptr;
}

kt::Vec2 SodaChooseDriver::machineCentre(std::size_t index) const {
    Zub::EventSprite* item = machine(index);
    // The zero point here is no real position; check machine() before using the centre.
    if (!item) return {};
    const kt::Size size = item->getContentSize();
    return item->convertToWorldSpace({size.width / 2, size.height / 2});
}

bool SodaChooseDriver::bringIntoView(std::size_t index) {
    Zub::MyScollView* list = strip();
    if (!list || !machine(index))
        return fail("the flavour strip has no machine " + std::to_string(index));
    const float width = kt::Director::getInstance()->getVisibleSize().width;
    // The position is tested before swiping, so a machine already in view costs no swipe, and the
    // limit of 20 ends the search for one that never arrives.
    for (int swipe = 0; swipe < 20; ++swipe) {
        const float x = machineCentre(index).x;
        if (x > kMargin && x < width - kMargin) return true;
        // A level swipe across the middle of the strip scrolls it.
        const kt::Vec2 from{width / 2, machineCentre(index).y - 60};
        // The strip glides on after the finger, so a swipe covers half of the way left.
        const float by = std::clamp((width / 2 - x) / 2, -260.0f, 260.0f);
        // On a view 640 wide, a machine at x = 600 gives a swipe of -140, and one at 900 gives
        // -290, held to -260. The finger moves left to bring in machines from the right.
        harness().drag(from, from + kt::Vec2{by, 0}, 0.5);
        // The result of this wait is not used, since the next round measures the machine again.
        harness().waitFor(
            [&] { return list->getInnerContainer()->getNumberOfRunningActions() == 0; }, 2.0);
        harness().step(0.6);
    }
    return fail("machine " + std::to_string(index) + " did not come into view");
}

bool SodaChooseDriver::tapMachine(std::size_t index) {
    if (!machine(index)) return fail("no machine " + std::to_string(index) + " to tap");
    harness().tap(machineCentre(index) + kt::Vec2{0, -40});
    return true;
}

bool SodaChooseDriver::play(const Moment& moment) {
    // Touches must be on as well, or the swipes and the tap would not reach the game.
    if (!harness().waitFor([&] { return strip() && machine(0) && inputOn(); }, 5))
        return fail("the soda machines did not arrive");
    harness().step(0.2);
    mark(moment, "machines");
    // Flavours past the last machine wrap round: 14 gives machine 2.
    const std::size_t index = _flavour % kMachines;
    if (!bringIntoView(index) || !tapMachine(index)) return false;
    harness().step(0.6);
    mark(moment, "chosen");
    return waitForScreen(kNextScreen, 5) || fail("the pouring step did not follow the choice");
}
