#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/BaseStepLayer.h"
#include "framework/components/LQPolygon.h"

namespace kt {
class Node;
class PhysicsContact;
class Sprite;
}  // namespace kt
class LQComponent;
class OperateListner;
class TouchMoveComponent;

// The third popcorn step: the popped corn lies in a drawer; the player pulls the scoop down
// through it, carries the load to the paper box and tips it in, the pieces falling into the
// box under physics. Five scoops empty the drawer and the decoration step follows.
class PopcornScoopLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(PopcornScoopLayer)

    static constexpr const char* kSceneFile = "Popcorn/ScoopLayer.csb";
    static constexpr const char* kPiecePicture = "PNG/popcorn_make_2/corn1.png";
    static constexpr int kPieces = 68;
    static constexpr int kPiecesPerScoop = 15;
    static constexpr int kPieceTag = 110;
    // Physics categories, by object: box, spoon, drawer (8 is not used).
    static constexpr unsigned kBoxBits = 1;
    static constexpr unsigned kSpoonBits = 2;
    static constexpr unsigned kDrawerBits = 4;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void touchEnd(kt::ui::Widget* widget) override;

    void showSpoon();
    void get(LQComponent* component, OperateListner* listener);
    void put(LQComponent* component, OperateListner* listener);
    void endAll();

    // What the step has got to, for the harness and the tests.
    const std::vector<kt::RefPtr<kt::Sprite>>& getDrawerPopcorn() const { return _drawerPopcorn; }
    const std::vector<kt::RefPtr<kt::Sprite>>& getSpoonPopcorn() const { return _spoonPopcorn; }
    LQPolygon* getBoxOutline() const { return _boxOutline.get(); }
    TouchMoveComponent* getSpoonDrag() const;
    int getScoopsEmptied() const { return _scoopsEmptied; }

private:
    bool findNodes();
    void givePhysicsBodies();
    void fillDrawer();
    void addDrawerPiece();
    void bringBoxIn();
    void armForScooping(const kt::Vec2* checkPoint);
    void armForEmptying();
    TouchMoveComponent* replaceSpoonDrag();
    void takeLoad();
    void dropLoad();
    void spoonBack();
    void goToDecoration();
    bool allowContact(kt::PhysicsContact& contact) const;
    kt::Vec2 keyframePosition(const char* animation) const;

    // Null when the scene file lacks a node the step needs (the step then stays still).
    kt::Node* _box = nullptr;
    kt::Node* _boxUp = nullptr;
    kt::Node* _boxContainer = nullptr;
    kt::Node* _drawer = nullptr;
    kt::Node* _drawerUp = nullptr;
    kt::Node* _spoon = nullptr;
    kt::Node* _spoonUp = nullptr;
    kt::Node* _getTarget = nullptr;
    kt::Node* _putTarget = nullptr;
    bool _ready = false;

    std::vector<kt::RefPtr<kt::Sprite>> _drawerPopcorn;
    std::vector<kt::RefPtr<kt::Sprite>> _spoonPopcorn;
    kt::RefPtr<LQPolygon> _boxOutline;
    int _piecesMade = 0;
    int _scoopsEmptied = 0;
};
