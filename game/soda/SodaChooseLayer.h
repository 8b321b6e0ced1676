#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "framework/widgets/BaseDecorationLayer.h"

class SodaFallLayer;

// The first soda step: twelve soda machines, one per flavour, slide in along the counter.
// Tapping one records its flavour, sends the others away and carries it in a jump onto the
// spot where the pouring step shows its machine; the pouring step then takes over without a
// transition, so the machine seems to stay on screen.
class SodaChooseLayer : public BaseDecorationLayer {
    DYN_DECLARE_CLASS(SodaChooseLayer)

    static constexpr const char* kSceneFile = "Soda/ChooseLayer.csb";
    static constexpr float kListScale = 0.8f;
    static constexpr float kListHeight = 554.09f;
    static constexpr float kSlideIn = 0.8f;
    static constexpr float kHandOver = 1.6f;

    bool init() override;
    void onEnterTransitionDidFinish() override;
    void touchEnd(kt::ui::Widget*) override {}
    Zub::MyBaseAdapter* createAdapter(const std::string& category) override;
    void freeClick(Zub::EventSprite* item, std::size_t index, Zub::MyScollView* list) override;

    const std::vector<std::string>& getMachineLabels() const { return _machineLabels; }
    // The pouring step waiting to take over (null until a machine is chosen).
    SodaFallLayer* getNextStep() const { return _next.get(); }

private:
    void sendAway(Zub::EventSprite* machine);
    void handOver();

    std::vector<std::string> _machineLabels;
    kt::RefPtr<SodaFallLayer> _next;
};
