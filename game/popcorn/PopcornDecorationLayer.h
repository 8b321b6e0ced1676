#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/components/LQPolygon.h"
#include "framework/widgets/BaseDecorationLayer.h"
#include "framework/widgets/CheckBoxListView.h"

namespace kt {
class ClippingNode;
class Sprite;
namespace ui {
class CheckBox;
}
}  // namespace kt

// The popcorn decoration step: the popcorn tumbles into the box, and the player gives the
// box a print, a drink beside it, candies tapped onto the popcorn and stickers that can be
// moved, turned and pinched. "Next" draws the box into the snapshot the eating step bites.
class PopcornDecorationLayer : public BaseDecorationLayer {
public:
    static constexpr const char* kSceneFile = "Popcorn/DecorationLayer.csb";
    static constexpr const char* kPiecePicture = "PNG/popcorn_make_4dec/popcorn_normal.png";
    static constexpr const char* kPlainBox = "PNG/popcorn_make_4dec/box1.png";
    static constexpr const char* kSnapshotFile = "fileImage.png";
    static constexpr const char* kEatScreen = "PopcornEatLayer";
    static constexpr int kPieces = 77;
    static constexpr int kPieceTag = 110;
    static constexpr float kPieceRadius = 18;
    // Where a new sticker lands, in the container's space.
    static constexpr float kStickerX = 238.6f;
    static constexpr float kStickerY = 190.61f;
    static constexpr float kStickerMinScale = 0.8f;
    static constexpr float kStickerMaxScale = 1.3f * 1.2f;
    // Room around the container in the snapshot, on every side.
    static constexpr float kSnapshotMargin = 200;

    static PopcornDecorationLayer* create();
    ~PopcornDecorationLayer() override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;
    void stopPrompt() override;
    Zub::MyBaseAdapter* createAdapter(const std::string& category) override;
    void reset() override;
    void freeClick(Zub::EventSprite* icon, std::size_t index, Zub::MyScollView* list) override;

    void select(kt::ui::CheckBox* box, int index);
    void unSelect(kt::ui::CheckBox* box, int index);
    void showTouchPrompt();
    void addParicle(const kt::Vec2& worldPoint);

    // What the step has got to, for the harness and the tests.
    kt::Node* getEatContainer() const { return eatContainer; }
    kt::Node* getDecorationLayer() const { return decorationLayer; }
    LQPolygon* getBoxPolygon() const { return boxPolygon.get(); }
    CheckBoxListView& getCategoryBar() { return categoryBar; }
    bool isFirstEntry() const { return firstEntry; }
    bool isTouchOn() const { return _touchOn; }
    // Whether the last "next" wrote the snapshot.
    bool wroteSnapshot() const { return _snapshotWritten; }
    static std::string snapshotPath();

private:
    bool findNodes();
    void clipDecorations();
    void buildBoxWalls();
    void dropPopcorn();
    void addPopcornPiece();
    void bringBoxIn();
    void bringBarIn();
    void growCategories();
    void categoryGrown(bool first, bool last);
    void setTouchOn(bool on);

    void armCandy(const std::string& picture);
    void dropCandy(const std::string& picture, const kt::Vec2& worldPoint);
    void flyDrink(Zub::EventSprite* icon, const std::string& picture);
    void pourDrink(kt::Sprite* drink);
    void changeBox(const std::vector<std::string>& paths);
    void flySticker(Zub::EventSprite* icon, const std::string& picture);
    void removeCategory(const std::string& category);
    void enableStickers(const std::string& category);

    void goNext();
    bool writeSnapshot();
    void pushEatStep();

    bool firstEntry = true;
    kt::Node* eatContainer = nullptr;
    CheckBoxListView categoryBar;
    kt::Node* decorationLayer = nullptr;
    kt::RefPtr<LQPolygon> boxPolygon;

    // Null when the scene file lacks a node the step needs (the step then stays still).
    kt::Node* _boxDown = nullptr;
    kt::Node* _boxDec = nullptr;
    kt::Node* _boxShadow = nullptr;
    kt::Node* _iconBg = nullptr;
    kt::Node* _categories = nullptr;
    bool _ready = false;
    bool _touchOn = true;
    bool _snapshotWritten = false;
};
