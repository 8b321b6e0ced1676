#pragma once

#include <vector>

#include "engine/ui/ScrollView.h"

namespace kt::ui {

// A scroll view whose children are items laid out in one strip along its direction:
// top to bottom (vertical) or left to right (horizontal), centred across, `itemsMargin`
// apart. The inner container grows to hold them all.
class ListView : public ScrollView {
public:
    static ListView* create();
    bool init() override;

    void pushBackCustomItem(Node* item);
    void insertCustomItem(Node* item, std::size_t index);
    void removeItem(std::size_t index);
    void removeAllItems();
    std::vector<Node*> getItems() const;
    Node* getItem(std::size_t index) const;
    // The item's position in the list, or -1.
    long getIndex(const Node* item) const;
    std::size_t getItemCount() const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return _itemsMargin; }

    // Lays the items out again (after changing an item's size by hand).
    void refreshView();

private:
    float _itemsMargin = 0;
};

}  // namespace kt::ui
