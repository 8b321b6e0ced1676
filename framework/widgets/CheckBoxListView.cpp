/*
 * Runs a bar of check boxes as a single choice. A tap reaches touchBtn, which settles which box
 * stays ticked, tints and wobbles it, and calls onSelect or onUnSelect with its index; chooseIndex
 * and resetState change the same selectedBox silently. setContainer has to come first, as it hooks
 * up the boxes and measures the spacing that the scroll steps divide by.
 */
#include "framework/widgets/CheckBoxListView.h"

#include <algorithm>

#include "engine/actions/Actions.h"

namespace {
const kt::Color3B kWhite{255, 255, 255};
const kt::Color3B kGray{166, 166, 166};
}  // namespace

void CheckBoxListView::setContainer(kt::Node* node) {
    container = node;
    if (!node) return;
    addLis(node);
    const auto& children = boxesOf(node);
    // A value of -1 means not yet measured, so the first spacing found is kept for later
    // containers too. While it stays -1, scrollToIndex does nothing.
    if (itemSpace == -1 && children.size() >= 2)
        itemSpace = int(children[1]->getPositionX() - children[0]->getPositionX());
}

// Goes down the whole subtree, so nested boxes are heard too. The listeners capture this object's
// address, so it must not move or die while the boxes can still fire.
void CheckBoxListView::addLis(kt::Node* node) {
    for (kt::Node* child : node->getChildren()) {
        if (auto* box = dynamic_cast<kt::ui::CheckBox*>(child))
            box->addEventListener(
                [this](kt::Ref* ref, kt::ui::CheckBox::EventType type) { touchBtn(ref, type); });
        addLis(child);
    }
}

const std::vector<kt::Node*>& CheckBoxListView::boxesOf(const kt::Node* node) {
    static const std::vector<kt::Node*> none;
    if (!node) return none;
    if (auto* view = dynamic_cast<const kt::ui::ScrollView*>(node))
        return view->getInnerContainer()->getChildren();
    return node->getChildren();
}

kt::ui::ScrollView* CheckBoxListView::getListView() const {
    return dynamic_cast<kt::ui::ScrollView*>(container);
}

int CheckBoxListView::indexOf(const kt::Node* box) const {
    if (!container) return -1;
    const auto& children = getBoxes();
    const auto found = std::find(children.begin(), children.end(), box);
    return found == children.end() ? -1 : int(found - children.begin());
}

void CheckBoxListView::tint(kt::ui::CheckBox* box, bool gray) const {
    box->setColor(gray ? kGray : kWhite);
}

// A jelly wobble that settles back to full size.
void CheckBoxListView::squash(kt::ui::CheckBox* box) const {
    // Ends a wobble still running from an earlier tap, or two sequences would pull at the scale
    // together.
    box->stopActionByTag(kSquashTag);
    kt::Action* wobble = kt::Sequence::create({
        kt::ScaleTo::create(0.13f, 1.0f, 0.8f),
        kt::ScaleTo::create(0.11f, 0.82f, 1.0f),
        kt::ScaleTo::create(0.1f, 1.0f, 0.86f),
        kt::ScaleTo::create(0.09f, 0.88f, 1.0f),
        kt::ScaleTo::create(0.08f, 1.0f, 0.89f),
        kt::ScaleTo::create(0.07f, 1.0f, 1.0f),
    });
    wobble->setTag(kSquashTag);
    box->runAction(wobble);
}

void CheckBoxListView::touchBtn(kt::Ref* ref, kt::ui::CheckBox::EventType) {
    auto* box = dynamic_cast<kt::ui::CheckBox*>(ref);
    if (!box) return;
    if (!enabled) {
        // Flipping the box a second time undoes the tap.
        box->setSelected(!box->isSelected());
        return;
    }
    tint(box, false);
    squash(box);
    // Holds the box through the callbacks, which may drop it from the scene; tint can still use it
    // afterwards.
    kt::RefPtr<kt::ui::CheckBox> keep(box);
    if (box == selectedBox) {
        // Without an onUnSelect handler a tap can't clear the choice, so the tick is put back.
        if (!onUnSelect) {
            box->setSelected(!box->isSelected());
            tint(box, useGray);
            return;
        }
        selectedBox = nullptr;
        const BoxCallback callback = onUnSelect;
        callback(box, indexOf(box));
        tint(box, false);
        return;
    }
    if (selectedBox) {
        selectedBox->setSelected(false);
        tint(selectedBox, false);
    }
    selectedBox = box;
    tint(box, useGray);
    if (onSelect) {
        // Calls a copy, so the handler may replace onSelect while it runs.
        const BoxCallback callback = onSelect;
        callback(box, indexOf(box));
    }
}

void CheckBoxListView::chooseIndex(std::size_t i) {
    if (!container || i >= getBoxes().size()) return;
    auto* box = dynamic_cast<kt::ui::CheckBox*>(getBoxes()[i]);
    if (!box || box == selectedBox) return;
    if (selectedBox) selectedBox->setSelected(false);
    box->setSelected(true);
    selectedBox = box;
}

void CheckBoxListView::resetState() {
    if (selectedBox) selectedBox->setSelected(false);
    selectedBox = nullptr;
}

void CheckBoxListView::preScolll() {
    scrollToIndex(-1);
}

void CheckBoxListView::nextScoll() {
    scrollToIndex(+1);
}

// The bar rests with a whole check box at its left edge; step one box either way.
void CheckBoxListView::scrollToIndex(int step) {
    kt::ui::ScrollView* view = getListView();
    if (!view || !enabled || itemSpace <= 0) return;
    const float range = view->getInnerContainerSize().width - view->getContentSize().width;
    // A bar that fits its panel has nowhere to go.
    if (range <= 0) return;
    const int s = itemSpace;
    // Rounds to the nearest box: with a spacing of 100 and the inner container at x = -130, (130 +
    // 50) / 100 gives 1. A step of +1 then aims at 200, which is 50 percent of a range of 400.
    const int current = (int(-view->getInnerContainer()->getPositionX()) + s / 2) / s;
    const float percent = float(s * (current + step)) / range * 100;
    view->scrollToPercentHorizontal(std::clamp(percent, 0.0f, 100.0f), kScrollTime, true);
}
