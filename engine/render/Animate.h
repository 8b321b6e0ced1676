#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/render/Animation.h"

namespace kt {

// Plays a frame animation on a sprite over the animation's duration times its loops. With
// "restore original frame" the sprite gets back the frame it had when it started.
class Animate : public ActionInterval {
public:
    static Animate* create(Animation* animation);
    bool init(Animation* animation);

    Animation* getAnimation() const { return _animation.get(); }

    Animate* clone() const override;
    // The frames in the opposite order.
    Animate* reverse() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    RefPtr<Animation> _animation;
    std::vector<float> _splitTimes;  // start of each frame within one pass, 0..1
    RefPtr<SpriteFrame> _originalFrame;
    int _currentFrame = -1;
};

}  // namespace kt
