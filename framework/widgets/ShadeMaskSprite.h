#pragma once

#include <string>

#include "framework/widgets/ShadeSprite.h"

// A picture revealed from the bottom up: the picture stands still and the stencil, hung
// below it, rises by the picture's height. The ice-cream topping builds up this way.
class ShadeMaskSprite : public Zub::ShadeSprite {
public:
    // Null when either picture cannot be loaded.
    static ShadeMaskSprite* create(const std::string& srcPath, const std::string& maskPath);

    void resumAction() override;
    void pasuAction() override;
    using Zub::ShadeSprite::initSprite;
    virtual bool initSprite(const std::string& srcPath, const std::string& maskPath);
};
