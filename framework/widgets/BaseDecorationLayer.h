#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "framework/BaseStepLayer.h"
#include "framework/widgets/MyBaseAdapter.h"
#include "framework/widgets/MyScollView.h"

namespace Zub {
class EventSprite;
}

// The base of every screen where the player picks a category from a bar and then taps items
// from a strip: the strip is switched to the category, slides in and out with the scene's
// timelines, a tapped icon gets the selection mark and a click, and the reset button asks
// first. The derived screen loads its scene, names its categories and places the strip.
class BaseDecorationLayer : public BaseStepLayer {
public:
    static constexpr float kIconSlide = 400;  // how far the strip waits out of view
    static constexpr float kIconSlideTime = 0.5f;
    static constexpr const char* kClickSound = "sound/other/category_selection_1.mp3";

    ~BaseDecorationLayer() override;

    void touchEnd(kt::ui::Widget* widget) override;
    void stopPrompt() override;
    virtual Zub::MyBaseAdapter* createAdapter(const std::string& category);
    // Fills the strip with the icons of category `index` (std::out_of_range past the end) and
    // puts it out of view, ready for showCatagore.
    virtual void creatIcon(std::size_t index);
    virtual std::vector<std::string> getIconPath(const std::string& category);
    virtual void showEnd() {}
    virtual void hideEnd() {}
    virtual void reset() {}
    virtual void catagoreClick(Zub::EventSprite* icon, std::size_t index, Zub::MyScollView* list);
    virtual void freeClick(Zub::EventSprite* icon, std::size_t index, Zub::MyScollView* list) = 0;

    void showCatagore();
    void hideCatagore();

    void onEnterTransitionDidFinish() override;

    const std::string& getCurrentCategory() const { return currentCategory; }
    const std::vector<std::string>& getCategoryNames() const { return categoryNames; }
    Zub::MyScollView* getItemList() const { return itemList; }
    kt::Node* getSelectionMark() const { return selectionMark.get(); }

protected:
    // Makes the strip (itemList) in the scene's tray, centred in it: sideways, the tray's width
    // but for a small edge. No strip when it cannot be made.
    void addItemList(kt::Node* tray);

    std::string showIconAction = "showIcon";
    std::string hideIconAction = "hideIcon";
    std::string resetButtonName = "btn_reset";
    std::string resetQuestion = "Are you sure you want to reset?";
    std::vector<std::string> categoryNames;
    Zub::MyScollView* itemList = nullptr;  // owned by the scene graph
    std::string currentCategory;
    kt::RefPtr<kt::Node> selectionMark;

private:
    // Plays a timeline of the scene file; with no such timeline the end comes at once.
    void playTimeline(const std::string& name, std::function<void()> onEnd);
    kt::Vec2 slideOut() const;
};
