#include "framework/widgets/CheckEatPercent.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scheduler.h"
#include "framework/widgets/EatSprite.h"

bool CheckEatPercent::init() {
    setName(kName);
    renderSize = kt::Director::getInstance()->getVisibleSize();
    scheduler = kt::Director::getInstance()->getScheduler();
    return true;
}

CheckEatPercent::~CheckEatPercent() {
    if (scheduler) scheduler->unscheduleAllForTarget(this);
}

bool CheckEatPercent::isChecking() const {
    return scheduler && scheduler->isScheduled(kCheckKey, this);
}

void CheckEatPercent::startChecking() {
    if (!scheduler || isChecking()) return;
    // The scheduler keeps the paused state of targets that went away; a checker that lives
    // where a paused one did must not inherit it.
    scheduler->resumeTarget(this);
    scheduler->schedule([this](float dt) { checkSchedle(dt); }, this, checkPercent,
                        kt::REPEAT_FOREVER, 0, false, kCheckKey);
}

void CheckEatPercent::stopChecking() {
    if (isChecking()) scheduler->unschedule(kCheckKey, this);
}

void CheckEatPercent::setEnabled(bool enabled) {
    kt::Component::setEnabled(enabled);
    if (enabled)
        startChecking();
    else
        stopChecking();
}

void CheckEatPercent::onEnter() {
    if (isEnabled()) startChecking();
}

void CheckEatPercent::onExit() {
    stopChecking();
}

void CheckEatPercent::addCheckNode(kt::Node* node) {
    if (node) nodes.emplace_back(node);
}

void CheckEatPercent::deletNode(int index) {
    if (index >= 0 && index < static_cast<int>(nodes.size())) nodes.erase(nodes.begin() + index);
}

void CheckEatPercent::clearNodes() {
    nodes.clear();
}

void CheckEatPercent::reset() {
    initialCount = 0;
    currentCount = 0;
}

uint64_t CheckEatPercent::calcute(const kt::Image& image) {
    return 1 + EatSprite::calcute(image);
}

// Making a render texture costs far more than drawing into it: one is kept while the size
// stays the same, and every check clears it first.
kt::RenderTexture* CheckEatPercent::renderTarget() {
    const int width = static_cast<int>(renderSize.width);
    const int height = static_cast<int>(renderSize.height);
    if (!picture || picture->getPixelsWide() != width || picture->getPixelsHigh() != height)
        picture = kt::RenderTexture::create(width, height);
    return picture.get();
}

void CheckEatPercent::checkSchedle(float) {
    if (!isEnabled() || nodes.empty()) return;
    kt::RenderTexture* picture = renderTarget();
    if (!picture) return;
    picture->beginWithClear(0, 0, 0, 0);
    // A node may be released by a report; keep them all for the draw.
    const std::vector<kt::RefPtr<kt::Node>> drawn = nodes;
    for (const auto& node : drawn) picture->drawNode(node.get());
    picture->end();
    const uint64_t count =
        calcute(picture->isEmpty() ? kt::Image() : picture->getTexture()->getImage());
    if (initialCount == 0) {
        initialCount = count;
        return;
    }
    currentCount = count;
    if (onPercent)
        onPercent(static_cast<float>(1.0 - static_cast<double>(currentCount) / initialCount));
}
