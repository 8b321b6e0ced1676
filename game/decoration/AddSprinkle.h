#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Size.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace kt {
class Event;
class EventListenerTouchOneByOne;
class Touch;
}  // namespace kt

// An invisible node over a food: each tap drops a handful of sprinkles that fall from the
// finger onto the food's visible body, never into the air beside it. The food (the parent) is
// measured once into column tops and bottoms; the tool must sit at the parent's origin,
// unscaled and unturned, because sprinkles are placed with those numbers directly.
class AddSprinkle : public kt::Node {
public:
    static AddSprinkle* create();
    bool init() override;
    void onEnter() override;

    void setEnable(bool enable);
    void setSwallowTouches(bool swallow);
    void setSprinklePath(const std::vector<std::string>& paths);
    void caculatePos();
    void caculatePos(const kt::Size& size);

    bool touchBegan(kt::Touch* touch, kt::Event* event);
    void touchEnded(kt::Touch* touch, kt::Event* event);

    static constexpr int kSprinklesPerTap = 6;

    std::function<void(kt::Touch*)> onSprinkle;

    bool isEnable() const { return _enable; }
    const std::vector<std::string>& getSprinklePaths() const { return _sprinklePaths; }
    const std::vector<int>& getColumnTops() const { return _columnTops; }
    const std::vector<int>& getColumnBottoms() const { return _columnBottoms; }
    const kt::Size& getAreaSize() const { return _areaSize; }

private:
    bool acceptsPoint(const kt::Vec2& pointInParent) const;
    kt::Node* makeSprinkle() const;
    void dropSprinkles(const kt::Vec2& pointInParent);

    bool _enable = true;
    bool _swallow = false;
    kt::RefPtr<kt::EventListenerTouchOneByOne> _listener;
    std::vector<std::string> _sprinklePaths;
    std::vector<int> _columnTops;
    std::vector<int> _columnBottoms;
    kt::Size _areaSize;
};
