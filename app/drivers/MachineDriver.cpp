/*
 * Plays the popcorn machine step with drags and taps on named nodes. The order is fixed: lid open,
 * oil, kernels, lid shut, button, and then a wait for a following screen. Each container goes
 * through pour, which waits for it to come to rest, has tipIn carry and tip it, and then watches
 * for its removal. A step that finds its node missing or runs out of time reports the failure and
 * stops the play.
 */
#include "app/drivers/MachineDriver.h"

#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

bool MachineDriver::slideLid(float dx) {
    if (!harness().waitFor([&] { return isVisible(findNode(kHint)); }, 6))
        return fail("no hint to slide the lid");
    return dragLid(dx, 0.6);
}

bool MachineDriver::dragLid(float dx, double seconds) {
    const auto from = harness().getNodeCentre(kLid);
    if (!from) return fail("the kettle has no lid");
    harness().drag(*from, *from + kt::Vec2{dx, 0}, seconds);
    return true;
}

// Both centres are read before the drag, but the tap needs a fresh one, because the container has
// been carried off and then moves into its pose.
bool MachineDriver::tipIn(const std::string& container, double carrySeconds, double poseSeconds) {
    const auto from = harness().getNodeCentre(container);
    const auto to = harness().getNodeCentre(kKettle);
    if (!from || !to) return fail("nowhere to carry " + container);
    harness().drag(*from, *to, carrySeconds);
    harness().step(poseSeconds);  // into its pose over the kettle
    const auto at = harness().getNodeCentre(container);
    if (!at) return fail(container + " went away before it was poured");
    harness().tap(*at);  // tip it over
    return true;
}

bool MachineDriver::pour(const std::string& container, const Moment& moment,
                         const std::string& label) {
    if (!harness().waitFor(
            [&] {
                // Looked up anew on each check, since the container may not exist when the wait
                // begins.
                const kt::Node* node = findNode(container);
                return isVisible(node) && isStill(node);
            },
            8))
        return fail(container + " did not come on stage");
    if (!tipIn(container, 0.7, 0.7)) return false;
    harness().step(0.6);  // the stream is on its way down into the kettle
    // The mark falls about 2 seconds after the container came to rest: 0.7 to carry it, 0.7 for
    // the pose and 0.6 for the stream.
    mark(moment, label);
    // Poured and gone (the used container slides out and is removed).
    if (!harness().waitFor([&] { return findNode(container) == nullptr; }, 10))
        return fail(container + " was not poured");
    return true;
}

bool MachineDriver::play(const Moment& moment) {
    if (!slideLid(-kLidSlide)) return false;
    harness().step(0.8);
    mark(moment, "lid-open");
    if (!pour(kOil, moment, "oil-pouring")) return false;
    mark(moment, "oil-in");
    if (!pour(kKernels, moment, "kernels-pouring")) return false;
    // The same distance with the opposite sign brings the lid back, 120 points left and then 120
    // right. The hint has to show again before this second slide.
    if (!slideLid(kLidSlide)) return false;

    auto* button = dynamic_cast<kt::ui::Widget*>(findNode(kButton));
    // A missing node and one that is not a widget both end here, before the wait reads the
    // pointer.
    if (!button || !harness().waitFor([&] { return button->isEnabled(); }, 5))
        return fail("the machine's button did not light up");
    harness().step(0.5);
    mark(moment, "machine");
    if (!harness().tapNode(kButton)) return fail("no button to start the machine");
    // These 8 seconds count towards the popping, so with the 15 second wait below the next screen
    // has about 23 seconds from the press.
    harness().step(8.0);
    mark(moment, "popping");
    // The scooping step follows about 17 s after the press.
    const bool moved = harness().waitFor(
        [&] {
            // Any other screen whose name starts with "Popcorn" ends the wait, so "screen
            // PopcornDecorationLayer" does, while the two names ruled out here do not.
            for (const std::string& fact : harness().getTraceFacts("screen "))
                if (fact != "screen PopcornMachineLayer" && fact != "screen PopcornStripCorn" &&
                    fact.rfind("screen Popcorn", 0) == 0)
                    return true;
            // The machine step logging that it has no screen to go to also counts as its end.
            return !harness().getTraceFacts("log PopcornMachineLayer: no screen").empty();
        },
        15);
    return moved || fail("the popping did not end");
}
