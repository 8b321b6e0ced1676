/*
 * Turns an action's 0..1 progress into the sprite frame to show. init works out when each frame
 * starts within one pass and stretches the action over all loops; startWithTarget then clears the
 * playback state, and update swaps the sprite's frame only when the index changes. Targets that
 * are not sprites are ignored.
 */
#include "engine/render/Animate.h"

#include <cmath>

#include "engine/render/Sprite.h"

namespace kt {

Animate* Animate::create(Animation* animation) { return make<Animate>(animation); }

bool Animate::init(Animation* animation) {
    if (!animation) return false;
    _animation = animation;
    const float total = animation->getTotalDelayUnits();
    float accumulated = 0;
    _splitTimes.clear();
    for (const Animation::Frame& frame : animation->getFrames()) {
        // Delay units 1, 2, 1 total 4, giving starts 0, 0.25 and 0.75.
        _splitTimes.push_back(total > 0 ? accumulated / total : 0);
        accumulated += frame.delayUnits;
    }
    return initWithDuration(animation->getDuration() * float(std::max(1u, animation->getLoops())));
}

Animate* Animate::clone() const { return create(_animation->clone()); }

Animate* Animate::reverse() const {
    Animation* reversed = _animation->clone();
    if (!reversed) return nullptr;
    Animation* ordered = Animation::create();
    const auto& frames = reversed->getFrames();
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        ordered->addSpriteFrame(it->spriteFrame.get(), it->delayUnits);
    ordered->setDelayPerUnit(reversed->getDelayPerUnit());
    ordered->setLoops(reversed->getLoops());
    ordered->setRestoreOriginalFrame(reversed->getRestoreOriginalFrame());
    return create(ordered);
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No real index equals -1, so the first update sets a frame even when it is frame 0.
    _currentFrame = -1;
    _originalFrame.reset();
    if (auto* sprite = dynamic_cast<Sprite*>(target);
        sprite && _animation->getRestoreOriginalFrame())
        _originalFrame = sprite->getSpriteFrame();
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(_target); sprite && _originalFrame)
        sprite->setSpriteFrame(_originalFrame.get());
    ActionInterval::stop();
}

void Animate::update(float t) {
    auto* sprite = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!sprite || frames.empty()) return;
    // Within one pass of the loops; the very end shows the last frame.
    const unsigned loops = std::max(1u, _animation->getLoops());
    // With 2 loops, t = 0.7 gives 1.4, so pass is 0.4 and the starts above select index 1. At t =
    // 1 fmod would wrap to 0 and jump back to the first frame.
    float pass = t >= 1 ? 1.0f : std::fmod(t * float(loops), 1.0f);
    int index = 0;
    for (std::size_t i = 0; i < _splitTimes.size(); ++i)
        if (_splitTimes[i] <= pass) index = int(i);
    if (t >= 1) index = int(frames.size()) - 1;
    if (index != _currentFrame) {
        _currentFrame = index;
        sprite->setSpriteFrame(frames[std::size_t(index)].spriteFrame.get());
    }
}

}  // namespace kt
