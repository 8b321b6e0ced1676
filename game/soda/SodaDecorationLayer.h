#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "framework/widgets/BaseDecorationLayer.h"
#include "framework/widgets/CheckBoxListView.h"

namespace kt {
class Node;
class Sprite;
namespace ui {
class CheckBox;
}
}  // namespace kt
class AddSprinkle;
class LQComponent;
class OperateListner;
namespace Zub {
class MultiSprite;
}

// The finished ice-cream soda is decorated in two stages: first the cup design, a straw and
// sprinkles; the first "next" brings the lid, which the player drags onto the glass; then
// candies and toppings. The second "next" photographs the decorated cup for the eating step.
// Decorations live in a layer clipped to the soda's shape (and, before the lid is on, to a
// band above the rim, so the ice cream and what is on it shows).
class SodaDecorationLayer : public BaseDecorationLayer {
public:
    // Made directly by the step before it (not by name).
    static SodaDecorationLayer* create();

    static constexpr const char* kSceneFile = "Soda/DecorationLayer.csb";
    static constexpr const char* kSnapshotFile = "fileImage.png";
    static constexpr const char* kNextScreen = "SodaEatLayer";
    static constexpr const char* kPlainCup = "PNG/soda_make2/cup1.png";
    static constexpr const char* kLidMask = "PNG/soda_make2/lidmask.png";
    // The snapshot is this much wider than the decorations, the cup drawn half of it in.
    static constexpr float kSnapshotMargin = 150;
    static constexpr std::size_t kFirstStageCategories = 3;
    static constexpr float kBoxStagger = 0.15f;
    static constexpr float kButtonsDelay = 0.6f;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;
    void stopPrompt() override;
    Zub::MyBaseAdapter* createAdapter(const std::string& category) override;
    void reset() override;
    void freeClick(Zub::EventSprite* icon, std::size_t index, Zub::MyScollView* list) override;

    void select(kt::ui::CheckBox* box, std::size_t index);
    void unSelect(kt::ui::CheckBox* box, std::size_t index);
    void showLid();
    void initPolygon();
    void showTouchPrompt();
    void addParicle(const kt::Vec2& worldPoint);

    // What the screen has got to, for the robot and the tests.
    const std::vector<kt::Vec2>& getDropPolygon() const { return dropPolygon; }
    kt::Node* getDecorationLayer() const { return decorationLayer; }
    kt::Node* getTopLayer() const { return topLayer; }
    AddSprinkle* getSprinkleTool() const { return sprinkleTool; }
    CheckBoxListView& getCategoryBar() { return categoryBar; }
    bool isLidOn() const { return lidOn; }
    bool hasRimBand() const { return rimBand != nullptr; }
    bool isFirstEntry() const { return firstEntry; }

private:
    kt::Node* categoryBox(std::size_t index) const;
    void setTouches(bool on);
    void buildClippedLayers(const std::vector<std::string>& sodaPaths);
    void bringButtons();
    void growBoxes(std::size_t from, std::size_t to, bool touchesOnAtLast);
    void shrinkFirstStage();
    void poseFor(const std::string& animation, float duration, float jumpHeight);
    void placeLid(LQComponent* component);
    void backToDecoration();
    void enableCategoryDecorations();
    void saveSnapshot();
    void goToEating();

    // The items (SodaDecorationItems.cpp).
    void removeCategory(const std::string& category);
    void chooseCup(const std::vector<std::string>& paths);
    void flyStraw(Zub::EventSprite* icon, const std::vector<std::string>& paths);
    void landStraw(kt::Sprite* straw, const kt::Vec2& strawPlace);
    void useSprinkles(std::size_t kind);
    void dropCandies(const std::vector<std::string>& paths);
    void dropCandy(const std::string& path, const kt::Vec2& worldPoint);
    void flyTopping(Zub::EventSprite* icon, const std::vector<std::string>& paths);

    std::vector<kt::Vec2> dropPolygon;
    bool firstEntry = true;
    kt::Node* decorationLayer = nullptr;
    CheckBoxListView categoryBar;
    AddSprinkle* sprinkleTool = nullptr;
    bool lidOn = false;
    kt::Sprite* rimBand = nullptr;
    kt::Node* topLayer = nullptr;
};
