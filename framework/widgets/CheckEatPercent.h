#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Component.h"

namespace kt {
class Image;
class Node;
class Scheduler;
}  // namespace kt

// How much of the food has gone: every interval it renders its nodes off screen, counts the
// visible pixels and reports 1 - count / first count. The first check after enabling or
// reset() is only the baseline.
class CheckEatPercent : public kt::Component {
public:
    static constexpr const char* kName = "CheckEatPercent";

    bool init() override;
    ~CheckEatPercent() override;

    virtual float getCheckPercent() const { return checkPercent; }
    virtual void setCheckPercent(float seconds) { checkPercent = seconds; }
    virtual kt::Size getRenderSize() const { return renderSize; }
    virtual void setRenderSize(kt::Size size) { renderSize = size; }
    virtual void checkSchedle(float);

    void setEnabled(bool enabled) override;
    void onEnter() override;
    void onExit() override;

    void addCheckNode(kt::Node* node);
    void deletNode(int index);
    void clearNodes();
    // The next check becomes the new baseline.
    void reset();
    // Visible pixels (alpha above 10, not pure black), counted from 1.
    static uint64_t calcute(const kt::Image& image);

    const std::vector<kt::RefPtr<kt::Node>>& getNodes() const { return nodes; }
    uint64_t getInitialCount() const { return initialCount; }
    uint64_t getCurrentCount() const { return currentCount; }
    bool isChecking() const;

    std::function<void(float)> onPercent;

private:
    static constexpr const char* kCheckKey = "CheckEatPercent.check";
    void startChecking();
    void stopChecking();
    kt::RenderTexture* renderTarget();

    float checkPercent = 2.0f;
    kt::Size renderSize;
    std::vector<kt::RefPtr<kt::Node>> nodes;
    kt::Scheduler* scheduler = nullptr;
    uint64_t initialCount = 0;
    uint64_t currentCount = 0;
    kt::RefPtr<kt::RenderTexture> picture;
};
