/*
 * Plays the cream step: it taps an ice-cream kind on the shelf, waits for the dispenser to arrive
 * and holds it over the glass until the next button becomes visible. The shelf's list gives both
 * the number of kinds and the icons to tap, and a tap is refused when the icon's centre is too
 * near the screen's edge. The dispenser is steered by its nozzle while the finger holds it
 * elsewhere, so the finger moves by the distance the nozzle has to go.
 */
#include "app/drivers/SodaAddCreamDriver.h"

#include <cmath>
#include <string>

#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"

namespace {

constexpr float kViewWidth = 640;

}  // namespace

Zub::MyScollView* SodaAddCreamDriver::shelf() const {
    kt::Node* holder = findNode(kShelf);
    if (!holder) return nullptr;
    // The list is found by its type among the holder's direct children, and the first match is
    // taken.
    for (kt::Node* child : holder->getChildren())
        if (auto* list = dynamic_cast<Zub::MyScollView*>(child)) return list;
    return nullptr;
}

std::size_t SodaAddCreamDriver::kinds() const {
    Zub::MyScollView* list = shelf();
    return list ? list->getItems().size() : 0;
}

TouchMoveComponent* SodaAddCreamDriver::toolDrag() const {
    kt::Node* tool = findNode(kTool);
    // A dispenser still flying in gives null, so play() can wait on this method for its arrival.
    if (!tool || !isStill(tool)) return nullptr;
    return dynamic_cast<TouchMoveComponent*>(tool->getComponent("TouchMoveComponent"));
}

kt::Vec2 SodaAddCreamDriver::nozzle() const {
    return findNode(kTool)->convertToWorldSpace({0, 0});
}

bool SodaAddCreamDriver::iconInView(std::size_t index) const {
    Zub::MyScollView* list = shelf();
    if (!list || index >= list->getItems().size()) return false;
    Zub::EventSprite* icon = list->getItems()[index].get();
    // Both edges are taken in world space, so the strip's scrolling counts: an icon from -10 to 90
    // is not in view.
    const float left = icon->convertToWorldSpace({0, 0}).x;
    const float right = icon->convertToWorldSpace({icon->getContentSize().width, 0}).x;
    return left >= 0 && right <= kViewWidth;
}

bool SodaAddCreamDriver::tapKind(std::size_t index) {
    Zub::MyScollView* list = shelf();
    if (!list || index >= list->getItems().size())
        return fail("the shelf has no ice-cream kind " + std::to_string(index));
    Zub::EventSprite* icon = list->getItems()[index].get();
    const kt::Size size = icon->getContentSize();
    const kt::Vec2 at = icon->convertToWorldSpace({size.width / 2, size.height / 2});
    // The centre must lie between 40 and 600, which is a different test from iconInView(), where
    // the whole icon has to fit.
    if (at.x < 40 || at.x > kViewWidth - 40)
        return fail("ice-cream kind " + std::to_string(index) + " is out of view");
    harness().tap(at);
    return true;
}

bool SodaAddCreamDriver::buildCream(const Moment& moment) {
    kt::Node* tool = findNode(kTool);
    kt::Node* glass = findNode(kCream);
    if (!tool || !glass) return fail("no dispenser or glass to build the cream on");
    // Hold the dispenser by its can, then bring its nozzle over the glass's rim.
    kt::Vec2 finger = tool->convertToWorldSpace({120, 170});
    harness().touchDown(0, finger);
    const kt::Vec2 over = kt::Harness::centreOf(*glass) + kt::Vec2{0, 40};
    // The finger keeps its hold on the can: if the nozzle must go 100 left and 50 up, so must the
    // finger.
    const kt::Vec2 end = finger + (over - nozzle());
    // The way is split over 20 frames, 5% at a time, and i = 20 lands exactly on the end point.
    for (int i = 1; i <= 20; ++i) {
        harness().touchMove(0, finger + (end - finger) * (static_cast<float>(i) / 20));
        harness().stepFrame();
    }
    finger = end;
    // Then hold it there, swaying a little from side to side as a hand does.
    auto done = [&] { return findNode(kNext) && isVisible(findNode(kNext)); };
    // The limit is 720 frames, or twelve seconds at 60 frames a second.
    constexpr int kFrames = 12 * 60;
    for (int frame = 0; frame < kFrames && !done(); ++frame) {
        // The finger goes up to 14 to either side, and a full swing takes about 126 frames (2 pi /
        // 0.05).
        const float sway = 14 * std::sin(static_cast<float>(frame) * 0.05f);
        harness().touchMove(0, finger + kt::Vec2{sway, 0});
        harness().stepFrame();
        // If the cream is complete within the first 90 frames, this moment is not marked.
        if (frame == 90) mark(moment, "cream");
    }
    // The finger is lifted on success and on timeout alike, so no touch is left held down.
    harness().touchUp(0, finger);
    return done() || fail("the cream was not completed");
}

bool SodaAddCreamDriver::play(const Moment& moment) {
    // The shelf comes down, then its icons slide in from the left.
    const auto iconsArrived = [&] {
        Zub::MyScollView* list = shelf();
        if (!list || list->getItems().empty() || !isStill(list->getInnerContainer())) return false;
        Zub::EventSprite* first = list->getItems()[0].get();
        // While the icons are still off to the left, the first one's left edge is below zero.
        return first->convertToWorldSpace({0, 0}).x > 0;
    };
    if (!harness().waitFor(iconsArrived, 5)) return fail("the ice-cream shelf did not arrive");
    harness().step(0.5);  // the icons' little squash
    mark(moment, "shelf");
    // A child picks among the kinds it can see whole on the shelf.
    std::size_t inView = 0;
    while (inView < kinds() && iconInView(inView)) ++inView;
    if (inView == 0) return fail("no ice-cream kind is in view");
    // A kind beyond those in view wraps round: 5 with three in view gives 2. The check above keeps
    // the divisor from being zero.
    const std::size_t kind = _kind % inView;
    if (!tapKind(kind)) return false;
    if (!harness().waitFor([&] { return toolDrag() != nullptr; }, 3))
        return fail("the dispenser did not come in");
    if (!buildCream(moment)) return false;
    // buildCream() ends as soon as the button is visible, which may be before it has stopped
    // moving or faded in.
    if (!waitUntilStill(kNext, 3)) return fail("the next button did not come in");
    harness().step(0.8);
    mark(moment, "done");
    return tapNode(kNext);
}
