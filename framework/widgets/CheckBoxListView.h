#pragma once

#include <functional>
#include <vector>

#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"

// The category bar of a decoration screen: the check boxes that are the children of a
// scrollable panel of the scene file, exactly one of them selected at a time. A plain value
// member of its screen; the check boxes belong to the scene.
class CheckBoxListView {
public:
    // index: the box's place among the container's children (-1 when it is not a direct one).
    using BoxCallback = std::function<void(kt::ui::CheckBox* box, int index)>;

    // Listens to every check box below the node and measures the distance between the
    // first two children.
    void setContainer(kt::Node* node);
    kt::Node* getContainer() const { return container; }
    // The container as a scrollable panel, or null.
    kt::ui::ScrollView* getListView() const;
    // The category boxes: the node's children, or a scroll view's inner container's.
    static const std::vector<kt::Node*>& boxesOf(const kt::Node* node);
    const std::vector<kt::Node*>& getBoxes() const { return boxesOf(container); }

    // Where every tap of a check box arrives (the box has already flipped).
    void touchBtn(kt::Ref* ref, kt::ui::CheckBox::EventType eventType);
    // Selects child i without telling anyone.
    void chooseIndex(std::size_t i);
    // Nothing selected, without telling anyone.
    void resetState();
    // One check box back or forward, in 0.2 s.
    void preScolll();
    void nextScoll();

    void setEnable(bool value) { enabled = value; }
    bool isEnable() const { return enabled; }
    void setUserGary(bool value) { useGray = value; }
    bool isUserGary() const { return useGray; }
    kt::ui::CheckBox* getSelectedBox() const { return selectedBox; }
    int getItemSpace() const { return itemSpace; }

    BoxCallback onSelect;
    BoxCallback onUnSelect;

    static constexpr int kSquashTag = 7301;
    static constexpr float kScrollTime = 0.2f;

private:
    void addLis(kt::Node* node);
    int indexOf(const kt::Node* box) const;
    void squash(kt::ui::CheckBox* box) const;
    void tint(kt::ui::CheckBox* box, bool gray) const;
    void scrollToIndex(int step);

    kt::Node* container = nullptr;
    kt::ui::CheckBox* selectedBox = nullptr;
    bool enabled = true;
    int itemSpace = -1;
    bool useGray = false;
};
