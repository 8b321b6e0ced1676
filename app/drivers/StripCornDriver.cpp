/*
 * Moves each cob from the plate to the bowl by drag, then rubs it with a simulated finger until it
 * leaves. play() pairs takeCob() and rubCob() once per cob, and the count of cobs done links the
 * two, because it names the node that appears once a cob is taken. Success is read from the scene:
 * a held node showing up, a held node moving off or hiding, and at last the bowl moving.
 */
#include "app/drivers/StripCornDriver.h"

#include <cmath>

#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"

namespace {

constexpr double kRubTimeout = 15;

}  // namespace

kt::Vec2 StripCornDriver::overBowl() const {
    return kt::Harness::centreOf(*findNode(kBowl)) + kt::Vec2{0, 180};
}

// Tries the middle of the cob first, then three quarters and one quarter of its height, then the
// same heights in steps towards its left end. Cobs with a higher index count as lying on top.
std::optional<kt::Vec2> StripCornDriver::grabPoint(int i) const {
    const kt::Node* picked = findNode(cobName(i));
    if (!picked) return std::nullopt;
    const kt::Size size = picked->getContentSize();
    for (float fx = 0.5f; fx > 0.05f; fx -= 0.05f)
        for (float fy : {0.5f, 0.75f, 0.25f}) {
            const kt::Vec2 point = picked->convertToWorldSpace({size.width * fx, size.height * fy});
            bool covered = false;
            for (int above = i + 1; above < kCobs && !covered; ++above) {
                const kt::Node* over = findNode(cobName(above));
                if (!over || !over->isVisible()) continue;
                // Testing in the upper cob's own space keeps the box check right when that cob is
                // rotated; a point on the edge counts as covered.
                const kt::Vec2 local = over->convertToNodeSpace(point);
                const kt::Size box = over->getContentSize();
                covered =
                    local.x >= 0 && local.y >= 0 && local.x <= box.width && local.y <= box.height;
            }
            if (!covered) return point;
        }
    return std::nullopt;
}

bool StripCornDriver::dropCob(int i, kt::Vec2 at, double seconds) {
    const auto from = grabPoint(i);
    if (!from) return fail(cobName(i) + " is not there or covered by the cobs over it");
    harness().drag(*from, at, seconds);
    return true;
}

StripCornDriver::Rub::Rub(kt::Harness& harness, kt::Vec2 middle, float reach, float stroke,
                          int finger)
    : _harness(harness),
      _middle(middle),
      _at(middle),
      _reach(reach),
      _stroke(stroke),
      _finger(finger) {
    _harness.touchDown(_finger, _at);
}

// Lifting here means every return from rubCob() releases the finger.
StripCornDriver::Rub::~Rub() {
    _harness.touchUp(_finger, _at);
}

void StripCornDriver::Rub::frame() {
    // 0, up to +reach, down to -reach, back to 0, with a little wobble across.
    _travelled += _stroke;
    // One cycle is four reaches. With reach 90 and stroke 20 it is 360 points, or 18 frames: 20
    // travelled gives +20, 100 gives 180 - 100 = +80, 280 gives 280 - 360 = -80.
    const float cycle = 4 * _reach;
    const float t = std::fmod(_travelled, cycle);
    const float along = t < _reach ? t : t < 3 * _reach ? 2 * _reach - t : t - cycle;
    _at = _middle + kt::Vec2{along, 12 * std::sin(_travelled / 50)};
    _harness.touchMove(_finger, _at);
    _harness.stepFrame();
}

bool StripCornDriver::takeCob(int cobsDone, const Moment& moment) {
    if (!harness().waitFor(
            [&] {
                const kt::Node* hand = findNode(kHint);
                return hand && hand->isVisible();
            },
            10))
        return fail("no hint to take cob " + std::to_string(cobsDone + 1));
    if (cobsDone == 0) mark(moment);

    // The highest cob that is shown and at rest is the top one; hidden or moving cobs are passed
    // over, and -1 means none is left.
    int top = kCobs - 1;
    while (top >= 0 && !(isShown(findNode(cobName(top))) && isStill(findNode(cobName(top))))) --top;
    // overBowl() dereferences the bowl, so it is checked before the drag.
    if (top < 0 || !findNode(kBowl)) return fail("no cob left on the plate to take");
    if (!dropCob(top, overBowl())) return false;

    // Held nodes are numbered by order of taking, not by place on the plate: if plate_popcorn2
    // goes first, it is held as fallNode0.
    const std::string held = heldName(cobsDone);
    if (harness().waitFor([&] { return isShown(findNode(held)); }, 1.0)) return true;
    return fail("the cob dropped over the bowl was not taken");
}

bool StripCornDriver::rubCob(int cobsDone, const std::function<void(Rub&, double)>& during) {
    const std::string held = heldName(cobsDone);
    const kt::Node* cob = findNode(held);
    if (!cob) return fail("no cob in hand to rub");
    const double start = harness().getTime();
    Rub rub(harness(), kt::Harness::centreOf(*cob));
    harness().stepFrame();
    while (true) {
        // Looked up afresh on every pass, as the node may have changed or gone during the last
        // frame.
        cob = findNode(held);
        // A finished cob starts its way out: rubbing is over.
        if (!isShown(cob) || !isStill(cob)) return true;
        const double elapsed = harness().getTime() - start;
        if (elapsed > kRubTimeout || !harness().isRunning())
            return fail("cob " + std::to_string(cobsDone + 1) + " would not come bare");
        if (during) during(rub, elapsed);
        rub.frame();
    }
}

bool StripCornDriver::play(const Moment& moment) {
    for (int cobsDone = 0; cobsDone < kCobs; ++cobsDone) {
        // Starts out true for later cobs, so "rub" is marked on the first cob alone, at the first
        // frame past two seconds.
        bool midMarked = cobsDone != 0;
        const auto markRub = [&](Rub& rub, double elapsed) {
            if (midMarked || elapsed <= 2.0) return;
            // The callback gives mark() a way to keep the finger rubbing.
            mark(moment, "rub", [&rub] { rub.frame(); });
            midMarked = true;
        };
        if (!takeCob(cobsDone, moment) || !rubCob(cobsDone, markRub)) return false;
        harness().step(1.2);  // the last kernels settle in the bowl
        mark(moment, "cob" + std::to_string(cobsDone + 1));
    }
    // The bowl jumps to the middle and the celebration plays.
    if (!harness().waitFor([&] { return !isStill(findNode(kBowl)); }, 5))
        return fail("the bowl did not celebrate the full bowl");
    harness().step(1.3);
    mark(moment, "finale");
    return true;
}
