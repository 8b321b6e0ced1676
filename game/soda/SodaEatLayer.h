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
class TouchNodeComponent;

// The decorated ice-cream soda drunk through its straw: the cup jumps in, and while a finger
// holds the cup both soda layers (and the decorated top with them) sink; when the top layer
// is empty the end buttons come.
class SodaEatLayer : public BaseStepLayer {
public:
    static constexpr const char* kSceneFile = "Soda/EatLayer.csb";
    static constexpr const char* kSnapshotFile = "fileImage.png";
    static constexpr const char* kLidMask = "PNG/soda_make2/lidmask.png";
    static constexpr float kDrinkDistance = 480;

    static SodaEatLayer* create();
    bool init() override;
    ~SodaEatLayer() override;

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;

    void initFood();
    void checkEnd();
    void saveAbumle();

    // What the screen has got to, for the harness and the tests.
    const std::vector<kt::RefPtr<Zub::ShadeSprite>>& getShades() const { return shades; }
    TouchNodeComponent* getCupTouch() const;
    bool isEnded() const { return ended; }

private:
    void copyDecorations();
    void addTouchArea();
    Zub::ShadeSprite* addLayer(const char* containerName, const std::string& source,
                               const std::string& mask, bool orderChildren);
    void addSnapshot(Zub::ShadeSprite* top);
    void cupJumpsIn();
    void onDrinkEmpty();
    void goBackToDecoration();

    kt::Vec2 eatAgainPosition;
    std::vector<kt::RefPtr<Zub::ShadeSprite>> shades;
    bool ended = false;
};
