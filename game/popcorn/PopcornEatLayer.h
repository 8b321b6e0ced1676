#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/BaseStepLayer.h"

namespace kt {
class Node;
}
namespace Zub {
class ShadeSprite;
}
class CheckEatPercent;
class EatSprite;
class TouchNodeComponent;

// The decorated popcorn box (and its drink, if one was chosen) eaten bite by bite. Pushed on
// top of the decoration screen, so "back" pops to it unchanged. The end buttons come once
// more than 70 % of the popcorn has gone and the drink is empty.
class PopcornEatLayer : public BaseStepLayer {
public:
    static constexpr const char* kSceneFile = "Popcorn/EatLayer.csb";
    static constexpr const char* kSnapshotFile = "fileImage.png";
    static constexpr const char* kBitePicture = "PNG/eat.png";
    static constexpr const char* kBiteSound = "sound/eat 2.mp3";
    static constexpr const char* kPhotoMask = "ui/ui_photo/photo_mask.png";
    static constexpr float kEatenEnough = 0.7f;
    static constexpr float kCheckInterval = 1.0f;
    static constexpr float kDrinkDistance = 180;
    // Without a drink the box stands this far right of its place, in the middle.
    static constexpr float kAloneShift = 90;

    static PopcornEatLayer* create();
    bool init() override;
    ~PopcornEatLayer() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;

    void initFood();
    void checkEnd();
    void saveAbumle();

    // What the screen has got to, for the harness and the tests.
    CheckEatPercent* getChecker() const { return checker; }
    const std::vector<kt::RefPtr<EatSprite>>& getEatSprites() const { return eatSprites; }
    Zub::ShadeSprite* getDrinkShade() const { return drinkShade; }
    TouchNodeComponent* getCupTouch() const;
    bool isPopcornEaten() const { return popcornEaten; }
    bool isDrinkDone() const { return drinkDone; }
    bool isEnded() const { return ended; }
    // Where the box flies to.
    kt::Vec2 getBoxTarget() const { return boxTarget; }

private:
    void copyBoxPictures();
    void addEdibleContent();
    void setUpDrink();
    void boxArrived();
    void onPopcornEaten(float fraction);
    void onDrinkEmpty();
    // This screen's own input (its buttons and everything on its nodes).
    void setTouches(bool on);

    kt::Vec2 eatAgainPosition;
    bool popcornEaten = false;
    bool drinkDone = true;
    CheckEatPercent* checker = nullptr;
    std::vector<kt::RefPtr<EatSprite>> eatSprites;
    Zub::ShadeSprite* drinkShade = nullptr;
    kt::Vec2 boxTarget;
    bool ended = false;
    bool touchesOn = true;
};
