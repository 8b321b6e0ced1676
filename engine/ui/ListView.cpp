/*
 * Lays out the inner container's children as a strip, with the child order as the list order. The
 * methods that add or remove items or set the margin finish in refreshView, which measures the
 * strip, places the items and then resizes the container. Changing the direction or the view size
 * doesn't do this, so call refreshView afterwards.
 */
#include "engine/ui/ListView.h"

#include <algorithm>
#include <cmath>

namespace kt::ui {

ListView* ListView::create() { return make<ListView>(); }

bool ListView::init() {
    if (!ScrollView::init()) return false;
    setBounceEnabled(true);
    return true;
}

// Returns a copy, which later changes to the list don't alter.
std::vector<Node*> ListView::getItems() const { return getInnerContainer()->getChildren(); }

std::size_t ListView::getItemCount() const { return getInnerContainer()->getChildrenCount(); }

Node* ListView::getItem(std::size_t index) const {
    const auto& items = getInnerContainer()->getChildren();
    return index < items.size() ? items[index] : nullptr;
}

long ListView::getIndex(const Node* item) const {
    const auto& items = getInnerContainer()->getChildren();
    auto found = std::find(items.begin(), items.end(), item);
    return found == items.end() ? -1 : long(found - items.begin());
}

void ListView::pushBackCustomItem(Node* item) {
    if (!item) return;
    // Items keep arrival order: the last z-order in use, so it goes after every other.
    const auto& items = getInnerContainer()->getChildren();
    addChild(item, items.empty() ? 0 : items.back()->getLocalZOrder());
    refreshView();
}

void ListView::insertCustomItem(Node* item, std::size_t index) {
    if (!item) return;
    // The references keep the items alive while they are out of the container.
    std::vector<RefPtr<Node>> items;
    for (Node* existing : getInnerContainer()->getChildren()) items.emplace_back(existing);
    // An index past the end appends: 9 in a list of three becomes 3.
    index = std::min(index, items.size());
    items.insert(items.begin() + long(index), RefPtr<Node>(item));
    for (auto& existing : items)
        if (existing->getParent() == getInnerContainer())
            getInnerContainer()->removeChild(existing.get(), false);
    // With one z-order for all, the order of adding becomes the list order. Any z-orders the items
    // had are lost.
    for (auto& existing : items) getInnerContainer()->addChild(existing.get(), 0);
    refreshView();
}

void ListView::removeItem(std::size_t index) {
    if (Node* item = getItem(index)) {
        getInnerContainer()->removeChild(item, true);
        refreshView();
    }
}

void ListView::removeAllItems() {
    getInnerContainer()->removeAllChildren();
    refreshView();
}

void ListView::setItemsMargin(float margin) {
    _itemsMargin = margin;
    refreshView();
}

void ListView::refreshView() {
    const auto items = getInnerContainer()->getChildren();
    const Size view = getViewSize();
    const bool horizontal = getDirection() == Direction::HORIZONTAL;
    float length = 0;
    for (Node* item : items) {
        const Size& size = item->getContentSize();
        length += horizontal ? size.width * std::fabs(item->getScaleX())
                             : size.height * std::fabs(item->getScaleY());
    }
    // Margins lie only between items: three of height 100 with margin 10 need 320. The test keeps
    // the unsigned size() - 1 from wrapping on an empty list.
    if (!items.empty()) length += _itemsMargin * float(items.size() - 1);
    const Size inner = horizontal ? Size{std::max(view.width, length), view.height}
                                  : Size{view.width, std::max(view.height, length)};

    // From the start (top or left) of the strip, each item's box one after the other.
    float cursor = horizontal ? 0 : inner.height;
    for (Node* item : items) {
        const Size& size = item->getContentSize();
        const float w = size.width * std::fabs(item->getScaleX());
        const float h = size.height * std::fabs(item->getScaleY());
        // An item that ignores its anchor is placed by its lower-left corner, hence the zero.
        const Vec2 anchor =
            item->isIgnoreAnchorPointForPosition() ? Vec2{} : item->getAnchorPoint();
        if (horizontal) {
            item->setPosition(cursor + anchor.x * w, inner.height / 2 + (anchor.y - 0.5f) * h);
            cursor += w + _itemsMargin;
        } else {
            // In a strip 320 high, with items 100 high, centre anchors and margin 10, the first
            // goes to y = 270 and the next to 160.
            item->setPosition(inner.width / 2 + (anchor.x - 0.5f) * w, cursor - (1 - anchor.y) * h);
            cursor -= h + _itemsMargin;
        }
    }
    // Comes last so that onScrolled finds the items in place. It also sends the list back to its
    // start, so adding or removing an item loses the scroll position.
    setInnerContainerSize(inner);
}

}  // namespace kt::ui
