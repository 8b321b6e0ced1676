#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "framework/widgets/BaseDecorationLayer.h"

class ShadeMaskSprite;
class TouchMoveComponent;

// The third soda step: the full glass swings in, a shelf offers the ice-cream kinds, and
// dragging the dispenser over the glass builds the chosen kind up from the rim. When the
// topping is complete the next button comes in; choosing another kind starts from empty.
class SodaAddCreamLayer : public BaseDecorationLayer {
public:
    static constexpr const char* kSceneFile = "Soda/AddCreamLayer.csb";
    static constexpr const char* kMask = "PNG/iceCreamMask.png";
    static constexpr const char* kMark = "ui/ui_dec/icon.png";
    static constexpr float kCreamSpeed = 70;
    static constexpr float kTargetRaise = 40;
    static constexpr float kTopReveal = 30;

    static SodaAddCreamLayer* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;
    Zub::MyBaseAdapter* createAdapter(const std::string& category) override;
    void freeClick(Zub::EventSprite* item, std::size_t index, Zub::MyScollView* list) override;

    // What the step has got to, for the harness and the tests.
    ShadeMaskSprite* getCream() const { return _cream.get(); }
    TouchMoveComponent* getToolDrag() const;
    int getCompletions() const { return _completions; }

private:
    void bringCupIn();
    void showDragHint();
    void replaceCream(std::size_t index);
    void attachToolDrag();
    void creamComplete();
    void goToDecoration();

    kt::RefPtr<ShadeMaskSprite> _cream;
    kt::Vec2 _toolPlace;
    kt::Vec2 _nextPlace;
    int _completions = 0;
};
