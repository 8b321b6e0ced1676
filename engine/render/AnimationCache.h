#pragma once

#include <string>
#include <unordered_map>

#include "engine/render/Animation.h"

namespace kt {

// Frame animations by name.
class AnimationCache {
public:
    static AnimationCache* getInstance();

    void addAnimation(Animation* animation, const std::string& name);
    // Null when there is none of that name.
    Animation* getAnimation(const std::string& name) const;
    void removeAnimation(const std::string& name) { _animations.erase(name); }
    void removeAllAnimations() { _animations.clear(); }

private:
    AnimationCache() = default;
    std::unordered_map<std::string, RefPtr<Animation>> _animations;
};

}  // namespace kt
