#pragma once

#include "framework/BaseStepLayer.h"

// Where the player picks what to make: the foods fly in, the tapped one jumps to the centre
// and grows under a celebration, the music changes and that food's first step opens.
class ChooseLayer : public BaseStepLayer {
public:
    static ChooseLayer* create();
    static DynObject* createObject();
    static DynClassInfo _classInfo;
    const DynClassInfo* getClassInfo() const override;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void touchEnd(kt::ui::Widget* widget) override;

private:
    void flyIn(std::size_t module, float delay);
    void choose(kt::ui::Widget* button, std::size_t module);
    // False when that food's first step is not available.
    bool openNextStep(std::size_t module);
    void putBack(kt::ui::Widget* button, kt::Vec2 home, int homeZ);
};
