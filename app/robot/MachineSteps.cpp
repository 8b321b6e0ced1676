/*
 * Drives the popcorn machine screen through a Harness, finding nodes by name, reading their
 * centres and dragging or tapping there. playMachineStep calls slideLid and pour in the order the
 * screen needs, and both wait for the scene to be ready before they touch it. The first step that
 * fails logs its reason through fail, and its false goes straight up to the caller.
 */
#include "app/robot/MachineSteps.h"

#include "engine/base/Log.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"

namespace {

constexpr float kLidSlide = 120;  // screen points: well past the 50 the lid needs

bool fail(const std::string& why) {
    kt::log("robot: " + why);
    return false;
}

bool shown(const kt::Node* node) {
    // A visible node under a hidden parent is not on show, so the whole chain is checked. Null
    // skips the loop and gives false.
    for (const kt::Node* n = node; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return node != nullptr;
}

// On show and done arriving.
bool settled(const kt::Node* node) {
    return shown(node) && node->getNumberOfRunningActions() == 0;
}

// dx is signed: -120 opens the lid and +120 shuts it.
bool slideLid(kt::Harness& harness, float dx) {
    if (!harness.waitFor([&] { return shown(harness.findNode("finger")); }, 6))
        return fail("no hint to slide the lid");
    const auto from = harness.getNodeCentre("lidCotianer");
    if (!from) return fail("the kettle has no lid");
    harness.drag(*from, *from + kt::Vec2{dx, 0}, 0.6);
    return true;
}

bool pour(kt::Harness& harness, const std::string& container) {
    if (!harness.waitFor([&] { return settled(harness.findNode(container)); }, 8))
        return fail(container + " did not come on stage");
    const auto from = harness.getNodeCentre(container);
    const auto to = harness.getNodeCentre("limit");
    if (!from || !to) return fail("nowhere to carry " + container);
    harness.drag(*from, *to, 0.7);
    harness.step(0.7);  // into its pose over the kettle
    // The drag and the pose have moved the container, so the centre read before them no longer
    // holds.
    const auto at = harness.getNodeCentre(container);
    if (!at) return fail(container + " went away before it was poured");
    harness.tap(*at);  // tip it over
    // Poured and gone (the used container slides out and is removed).
    if (!harness.waitFor([&] { return harness.findNode(container) == nullptr; }, 10))
        return fail(container + " was not poured");
    return true;
}

}  // namespace

bool playMachineStep(kt::Harness& harness, const std::function<void(const std::string&)>& shot) {
    auto take = [&](const std::string& label) {
        if (shot) shot(label);
    };
    if (!slideLid(harness, -kLidSlide)) return false;
    harness.step(0.8);
    take("lid-open");
    if (!pour(harness, "oil")) return false;
    take("oil-in");
    if (!pour(harness, "bowlCorn")) return false;
    if (!slideLid(harness, kLidSlide)) return false;

    auto* button = dynamic_cast<kt::ui::Widget*>(harness.findNode("btn"));
    // The cast gives null for a missing node and for one that is no Widget, and then the wait is
    // skipped.
    if (!button || !harness.waitFor([&] { return button->isEnabled(); }, 5))
        return fail("the machine's button did not light up");
    harness.step(0.5);
    take("machine");
    if (!harness.tapNode("btn")) return fail("no button to start the machine");
    // With the 15 s of the wait below this allows about 23 s from the press.
    harness.step(8.0);
    take("popping");
    // The scooping step follows about 17 s after the press.
    const bool moved = harness.waitFor(
        [&] {
            // Facts of this screen and the corn stripping one may already be in the trace, so they
            // do not count as moving on.
            for (const std::string& fact : harness.getTraceFacts("screen "))
                if (fact != "screen PopcornMachineLayer" && fact != "screen PopcornStripCorn" &&
                    fact.rfind("screen Popcorn", 0) == 0)
                    return true;
            return !harness.getTraceFacts("log PopcornMachineLayer: no screen").empty();
        },
        15);
    return moved || fail("the popping did not end");
}
