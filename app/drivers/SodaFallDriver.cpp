/*
 * Fills the glass with repeated presses on the pour button, then follows the step to the next
 * screen. Progress is read from the button's touch component: enabled means it still pours,
 * attached but disabled counts as full. A component that is disabled before pouring starts would
 * read as full too, so play() waits for an enabled one before it calls fill().
 */
#include "app/drivers/SodaFallDriver.h"

#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "framework/components/LQComponent.h"

LQComponent* SodaFallDriver::pour() const {
    kt::Node* button = findNode(kButton);
    auto* component =
        button ? dynamic_cast<LQComponent*>(button->getComponent("TouchNodeComponent")) : nullptr;
    return component && component->isEnabled() ? component : nullptr;
}

bool SodaFallDriver::isFull() const {
    kt::Node* button = findNode(kButton);
    return button && button->getComponent("TouchNodeComponent") && !pour();
}

bool SodaFallDriver::waitForButton() {
    return harness().waitFor([&] { return pour() != nullptr; }, 5) ||
           fail("the pour button did not get ready");
}

// The button must be in the scene, since its node is dereferenced unchecked.
void SodaFallDriver::hold(double seconds, const Moment& moment, const char* label) {
    const kt::Vec2 at = kt::Harness::centreOf(*findNode(kButton));
    harness().touchDown(0, at);
    if (label) {
        harness().step(seconds / 2);
        mark(moment, label);
        harness().step(seconds / 2);
    } else {
        harness().step(seconds);
    }
    harness().touchUp(0, at);
}

bool SodaFallDriver::fill(const std::vector<double>& holds, const Moment& moment) {
    if (holds.empty()) return fail("no holds to pour with");
    for (int i = 0; i < 40 && !isFull(); ++i) {
        // The lengths repeat in order; with play()'s six, the fourth hold lasts 4.0 s, so
        // "pouring" is marked 2.0 s into it, after 6.7 s of earlier holds.
        hold(holds[static_cast<std::size_t>(i) % holds.size()], moment,
             i == 3 ? "pouring" : nullptr);
        harness().step(0.4);  // a breath between holds: the soda holds its level
    }
    return isFull() || fail("the glass did not fill");
}

bool SodaFallDriver::play(const Moment& moment) {
    if (!waitForButton() || !fill({2.0, 3.5, 1.2, 4.0, 0.8, 2.5}, moment)) return false;
    if (!waitUntilStill(kLastIce, 10)) return fail("the ice did not drop into the glass");
    mark(moment, "ice");
    harness().step(2.2);
    mark(moment, "full");
    return waitForScreen(kNextScreen, 6) || fail("the cream step did not follow the pouring");
}
