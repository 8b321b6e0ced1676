/*
 * Plays the decoration step as a child would, finding nodes by name and sending touches through
 * the harness. Choosing a category fills the item strip, and items are then looked up in whatever
 * strip is on show, so a category must be chosen before its items are picked or tapped. Placed
 * decorations are found again by name under the container, which lets the sticker gestures work on
 * what the taps produced. The play ends with "next" and notes in the trace whether the snapshot
 * file was written.
 */
#include "app/drivers/PopcornDecorationDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "engine/base/Trace.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "framework/NodeHelper.h"
#include "framework/widgets/CheckBoxListView.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MultiSprite.h"
#include "framework/widgets/MyScollView.h"

namespace {

// The two ids must differ so that the harness can follow both fingers of a pinch or turn at once.
constexpr int kFingerA = 1;
constexpr int kFingerB = 2;

}  // namespace

kt::Rect PopcornDecorationDriver::worldRect(const kt::Node* node) {
    return NodeHelper::getNodeRectInWorld(const_cast<kt::Node*>(node));
}

bool PopcornDecorationDriver::waitUntilReady(double timeoutSeconds) const {
    const bool ready = harness().waitFor(
        [&] {
            const kt::Node* bar = findNode(kBar);
            // An unfinished opening shows in several ways, so the bar must be shown, input must be
            // on, and the first tile must have grown past 0.9 of its size. The list is checked for
            // being empty before its front is read.
            if (!bar || !isShown(bar) || !inputOn()) return false;
            const auto& tiles = CheckBoxListView::boxesOf(bar);
            return !tiles.empty() && tiles.front()->getScale() > 0.9f;
        },
        timeoutSeconds);
    if (!ready) return fail("the decoration step's category bar did not open");
    harness().step(1.0);  // the bar slides home
    return true;
}

bool PopcornDecorationDriver::chooseCategory(const std::string& category) {
    const kt::Node* bar = findNode(kBar);
    const kt::Node* tile = findNode(category);
    if (!bar || !tile) return fail("no category " + category);
    // The tile's place is measured on each pass, because the arrows move it. With a bar from 100
    // to 540, a tile at 600 needs "next", one at 120 needs "pre", and anything between 140 and 500
    // is tapped.
    for (int tries = 0; tries < 8; ++tries) {
        const kt::Rect view = worldRect(bar);
        const float x = kt::Harness::centreOf(*tile).x;
        if (x > view.getMinX() + 40 && x < view.getMaxX() - 40) break;
        tapNode(x < view.getMinX() + 40 ? kBarBack : kBarOn);
        harness().step(0.4);
    }
    // After eight tries the tap goes out wherever the tile is, and the check on the item list
    // below decides whether it worked.
    harness().tap(kt::Harness::centreOf(*tile));
    harness().step(1.2);  // the strip slides in
    Zub::MyScollView* list = itemList();
    if (list && !list->getItems().empty()) return true;
    return fail("the " + category + " items did not come");
}

// Returns the first scroll view among the tray's direct children, or null when there is no tray or
// no list in it, so callers must check.
Zub::MyScollView* PopcornDecorationDriver::itemList() const {
    const kt::Node* tray = findNode(kTray);
    if (!tray) return nullptr;
    for (kt::Node* child : tray->getChildren())
        if (auto* list = dynamic_cast<Zub::MyScollView*>(child)) return list;
    return nullptr;
}

bool PopcornDecorationDriver::tapItem(std::size_t index, double settle) {
    Zub::MyScollView* list = itemList();
    if (!list || index >= list->getItems().size())
        return fail("no item " + std::to_string(index) + " in the strip");
    const Zub::EventSprite* icon = list->getItems()[index].get();
    for (int tries = 0; tries < 6; ++tries) {
        const kt::Rect view = worldRect(list);
        // An icon at 700 in a view from 0 to 640 is 380 too far right; the swipe is held to -300,
        // which brings it to about 400 if the strip follows the finger, inside the 50 point
        // margins.
        const float x = kt::Harness::centreOf(*icon).x;
        if (x > view.getMinX() + 50 && x < view.getMaxX() - 50) break;
        // A slow swipe along the strip, in the open space above the icons' middle.
        const float by = std::clamp(view.getMidX() - x, -300.0f, 300.0f);
        const kt::Vec2 from{view.getMidX(), view.getMidY() + 38};
        harness().drag(from, from + kt::Vec2{by, 0}, 0.8);
        harness().step(1.0);
    }
    // Input may still be off from an earlier item, and a tap sent then could be lost, so it gets
    // up to 3 seconds to come back.
    if (!inputOn() && !harness().waitFor(inputOn, 3)) return fail("the screen takes no fingers");
    harness().tap(kt::Harness::centreOf(*icon));
    harness().step(settle);
    return harness().waitFor(inputOn, 3) || fail("item " + std::to_string(index) + " never landed");
}

// Reads the icons of the strip now on show, so the category has to be open already.
std::size_t PopcornDecorationDriver::pickedItem(const std::string& category,
                                                std::size_t usual) const {
    return pickItem(_picks, category, usual, iconsInView(itemList()));
}

kt::Vec2 PopcornDecorationDriver::insideBox(float dx, float dy) const {
    const kt::Node* box = findNode(kBox);
    // The offset is added in the box's own space before the change to world points: (-70, -10)
    // means the box point (140, 690). Without a box the result is (0, 0), which cannot be told
    // from a real point, so the box must be on stage.
    return box ? box->convertToWorldSpace({210 + dx, 700 + dy}) : kt::Vec2{};
}

void PopcornDecorationDriver::tapCandy(kt::Vec2 at) {
    harness().tap(at);
    harness().step(0.3);
}

std::vector<kt::Node*> PopcornDecorationDriver::placed(const std::string& category) const {
    std::vector<kt::Node*> found;
    NodeHelper::visitAllNode(findNode(kContainer), [&](kt::Node* node) {
        // The name is the category followed by "dec", so "candy" looks for "candydec".
        if (node->getName() == category + "dec") found.push_back(node);
    });
    return found;
}

Zub::MultiSprite* PopcornDecorationDriver::sticker(const std::string& category,
                                                   std::size_t index) const {
    const auto stickers = placed(category);
    // Null covers both an index past the end and a decoration that is not a MultiSprite, as the
    // play's last sticker shows by testing for it.
    return index < stickers.size() ? dynamic_cast<Zub::MultiSprite*>(stickers[index]) : nullptr;
}

void PopcornDecorationDriver::moveSticker(kt::Node* sticker, kt::Vec2 by, double seconds) {
    const kt::Vec2 from = kt::Harness::centreOf(*sticker);
    harness().drag(from, from + by, seconds);
    harness().step(0.1);
}

// The distances run from finger to finger, so each finger takes half. From 60 to 140 over 30
// frames, the fingers start 30 from the middle, are 50 away at frame 15 and end 70 away. The
// middle is read once and stays fixed even if the sticker shifts.
void PopcornDecorationDriver::pinchSticker(kt::Node* sticker, float from, float to, int frames) {
    const kt::Vec2 at = kt::Harness::centreOf(*sticker);
    auto apart = [&](float d) { return kt::Vec2{d / 2, 0}; };
    harness().touchDown(kFingerA, at - apart(from));
    harness().touchDown(kFingerB, at + apart(from));
    for (int i = 1; i <= frames; ++i) {
        const float d = from + (to - from) * static_cast<float>(i) / static_cast<float>(frames);
        harness().touchMove(kFingerA, at - apart(d));
        harness().touchMove(kFingerB, at + apart(d));
        // Both fingers move before the frame is stepped, so no frame falls between one finger's
        // move and the other's.
        harness().stepFrame();
    }
    harness().touchUp(kFingerA, at - apart(to));
    harness().touchUp(kFingerB, at + apart(to));
    harness().step(0.1);
}

// The fingers stay opposite each other at the same reach, so their distance never changes and the
// gesture is a pure turn. For 30 degrees and a reach of 40, the second finger goes from (40, 0) to
// about (34.6, -20) from the middle, and the first mirrors it.
void PopcornDecorationDriver::turnSticker(kt::Node* sticker, float degrees, float reach,
                                          int frames) {
    const kt::Vec2 at = kt::Harness::centreOf(*sticker);
    // Clockwise on screen is a falling angle with y up.
    auto spoke = [&](float turned) {
        const float a = -turned * 3.14159265f / 180;
        return kt::Vec2{reach * std::cos(a), reach * std::sin(a)};
    };
    harness().touchDown(kFingerA, at - spoke(0));
    harness().touchDown(kFingerB, at + spoke(0));
    for (int i = 1; i <= frames; ++i) {
        const float turned = degrees * static_cast<float>(i) / static_cast<float>(frames);
        harness().touchMove(kFingerA, at - spoke(turned));
        harness().touchMove(kFingerB, at + spoke(turned));
        harness().stepFrame();
    }
    harness().touchUp(kFingerA, at - spoke(degrees));
    harness().touchUp(kFingerB, at + spoke(degrees));
    harness().step(0.1);
}

std::optional<std::filesystem::file_time_type> PopcornDecorationDriver::snapshotTime() {
    std::error_code error;
    const auto path = kt::FileUtils::getInstance()->getWritablePath() + kSnapshot;
    // The error code form reports a missing file without throwing, and that becomes an empty
    // result.
    const auto time = std::filesystem::last_write_time(path, error);
    if (error) return std::nullopt;
    return time;
}

bool PopcornDecorationDriver::snapshotWrittenSince(
    const std::optional<std::filesystem::file_time_type>& since) {
    const auto now = snapshotTime();
    // No file now means not written; a file where there was none means written; otherwise the two
    // times must differ. Testing for a difference, not for a later time, also covers a clock that
    // was set back.
    return now && (!since || *now != *since);
}

bool PopcornDecorationDriver::goNext() {
    // Taken before the tap, since a snapshot written in answer to it would otherwise already be in
    // the time compared against.
    const auto before = snapshotTime();
    if (!tapNode(kNextStep)) return false;
    const bool answered = harness().waitFor(
        [&] {
            return currentScreen() != kScreen ||
                   !harness().getTraceFacts("log PopcornDecorationLayer: no screen").empty();
        },
        4);
    // A writable folder that cannot be written must not end the round.
    kt::trace(std::string("robot: ") + kSnapshot +
              (snapshotWrittenSince(before) ? " written" : " not written"));
    return answered || fail("next did not lead on from the decoration step");
}

bool PopcornDecorationDriver::play(const Moment& moment) {
    if (!waitUntilReady()) return false;
    mark(moment);

    const auto tapPicked = [&](const std::string& category, std::size_t usual) {
        // The order matters: the item is picked only after the category has opened, and a category
        // that fails skips both the pick and the tap.
        return chooseCategory(category) && tapItem(pickedItem(category, usual));
    };
    if (!tapPicked("box", 4)) return false;
    mark(moment, "box");
    if (!tapPicked("drink", 2)) return false;
    mark(moment, "drink");

    if (!tapPicked("candy", 1)) return false;
    for (kt::Vec2 offset :
         {kt::Vec2{-70, -10}, kt::Vec2{-20, 20}, kt::Vec2{30, -15}, kt::Vec2{80, 10}})
        tapCandy(insideBox(offset.x, offset.y));
    if (!tapPicked("shape", 2)) return false;
    // The count waits until the shape has been tapped, which puts at least 2.4 seconds of stepping
    // between the last candy and this check.
    if (placed("candy").empty()) return fail("no candy landed in the box");
    mark(moment, "candies");

    // The first shape is required, because the turn and the pinch need it; the animal further down
    // is moved only if it is found.
    Zub::MultiSprite* star = sticker("shape");
    if (!star) return fail("the sticker did not land");
    moveSticker(star, {-60, 50});
    turnSticker(star, 30);
    pinchSticker(star, 60, 140);
    if (!tapPicked("animal", 5)) return false;
    if (Zub::MultiSprite* friendly = sticker("animal")) moveSticker(friendly, {70, -40});
    mark(moment, "sticker");

    harness().step(1.0);
    mark(moment, "decorated");
    return goNext();
}
