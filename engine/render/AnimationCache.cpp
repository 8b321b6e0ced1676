/*
 * Keeps one shared table of animations by name; adding under a taken name replaces its entry, and
 * adding null leaves the table unchanged.
 */
#include "engine/render/AnimationCache.h"

namespace kt {

AnimationCache* AnimationCache::getInstance() {
    static AnimationCache cache;
    return &cache;
}

void AnimationCache::addAnimation(Animation* animation, const std::string& name) {
    if (animation) _animations[name] = animation;
}

Animation* AnimationCache::getAnimation(const std::string& name) const {
    auto it = _animations.find(name);
    return it == _animations.end() ? nullptr : it->second.get();
}

}  // namespace kt
