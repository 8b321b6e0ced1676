#pragma once

#include <functional>
#include <string>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/scene/Node.h"

namespace kt {
class ClippingNode;
class Sprite;
}  // namespace kt

namespace Zub {

// How the picture hangs: 0 from its top-left corner and rises, 1 on its bottom-left corner
// and sinks.
enum shde_action_type { kShadeRise = 0, kShadeSink = 1 };

// A picture seen through a fixed stencil while it slides vertically at a constant speed: a
// drink level that rises or sinks in a glass. The slide can be paused and resumed any number
// of times; it always ends exactly the whole distance from where it started.
class ShadeSprite : public kt::Node {
public:
    static constexpr int kActionTag = 9876;
    static constexpr float kAlphaThreshold = 0.05f;

    // Null when either picture cannot be loaded.
    static ShadeSprite* create(const std::string& srcPath, const std::string& maskPath,
                               kt::Vec2 srcPosition, kt::Vec2 maskPosition, int type,
                               float distanceFactor);
    // With pictures the caller has already placed and anchored.
    static ShadeSprite* create(kt::Sprite* srcSprite, kt::Sprite* maskSprite, int type);

    // Starts or continues the slide; nothing while running or after the end.
    virtual void resumAction();
    virtual bool initSprite(const std::string& srcPath, const std::string& maskPath,
                            kt::Vec2 srcPosition, kt::Vec2 maskPosition, int type,
                            float distanceFactor);
    virtual void initSprite(kt::Sprite* srcSprite, kt::Sprite* maskSprite);
    virtual void endAction();

    ~ShadeSprite() override;

    virtual void pasuAction();
    // Back to the start, usable again.
    void resetScrSprite();
    // The old picture stays in the clipping node; the new one joins it.
    void setNewSrc(kt::Sprite* sprite);
    void drink(float) {}

    void setSpeed(float speed) { _speed = speed; }
    float getSpeed() const { return _speed; }
    void setDistance(float distance) { _distance = distance; }
    float getDistance() const { return _distance; }
    kt::Sprite* getSrcSprite() const { return _srcSprite.get(); }
    kt::Sprite* getMaskSprite() const { return _maskSprite.get(); }
    kt::ClippingNode* getClippingNode() const { return _clipping; }
    bool isRunning() const { return _running; }
    bool isEnded() const { return _ended; }

    std::function<void(ShadeSprite*)> endCallback;

protected:
    // Runs the tagged move of `moving` that covers what is left of the way by `offset`.
    void runMove(kt::Node* moving, float offset);
    bool makeClipping(kt::Sprite* stencil);

    kt::RefPtr<kt::Sprite> _srcSprite;
    kt::RefPtr<kt::Sprite> _maskSprite;
    kt::ClippingNode* _clipping = nullptr;
    float _speed = 30;
    float _distance = 0;
    bool _running = false;
    bool _ended = false;
    int _actionType = kShadeRise;
    float _startY = 0;
};

}  // namespace Zub
