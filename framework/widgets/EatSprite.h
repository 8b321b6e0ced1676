#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/math/Vec2.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/Node.h"

namespace kt {
class ClippingNode;
class Event;
class EventListenerTouchOneByOne;
class Image;
class Sprite;
class Touch;
}  // namespace kt

// Food that can be eaten bite by bite: every tap on a food picture cuts a bite-shaped hole
// into it and a slightly smaller one into a darker copy beneath, so each bite shows a
// darker rim; crumbs fly and the bite sound plays. Covers the whole screen, origin at (0, 0).
class EatSprite : public kt::Node {
public:
    static constexpr float kAlphaThreshold = 0.05f;
    static constexpr float kCheckInterval = 2.0f;
    static constexpr float kDarkerShade = 0.8f;
    static constexpr float kInnerBiteScale = 0.85f;
    static constexpr int kCrumbsZOrder = 15;

    static EatSprite* create();
    bool init() override;
    ~EatSprite() override;

    virtual void addSprite(kt::Sprite* sprite);
    virtual void addDownSprite(kt::Sprite* sprite);
    virtual void checkEatStatus(float);
    virtual void reset();
    virtual bool getEnable() const { return enable; }
    virtual void setEnable(bool on) { enable = on; }
    virtual bool getCheckEnable() const { return checkEnable; }
    // Takes effect at the next entry or reset().
    virtual void setCheckEnable(bool on) { checkEnable = on; }
    virtual void onTouchEnded(kt::Touch* touch, kt::Event* event);
    virtual bool onTouchBegin(kt::Touch* touch, kt::Event* event);

    // The darker copy of every food picture, beneath it.
    void CloneSprite();
    kt::Node* getMaksLayer() const { return maskLayer.get(); }
    kt::Node* getDownMaskLayer() const { return downMaskLayer.get(); }
    // Visible pixels: alpha above 10 and not pure black.
    static uint64_t calcute(const kt::Image& image);
    // 1 - current / initial.
    float getEatPercentage() const;
    // Six bites over half a second each, in two rows across the largest food picture.
    void autoEatSelf();

    const std::vector<kt::RefPtr<kt::Sprite>>& getSprites() const { return sprites; }
    kt::ClippingNode* getUpperClip() const { return upperClip; }
    kt::ClippingNode* getLowerClip() const { return lowerClip; }
    uint64_t getInitialCount() const { return initialCount; }
    uint64_t getCurrentCount() const { return currentCount; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

    std::string eatPath = "eat.png";
    std::string bitingPath = "biting.plist";
    std::string eatSound = "eat.mp3";
    std::function<void(float)> onCheck;
    std::function<void(kt::Vec2)> onBite;

private:
    static constexpr const char* kCheckKey = "EatSprite.check";

    // The crumbs of a bite at a point of this node's parent.
    void addCrumbs(kt::Vec2 inParent, kt::Vec2 anchor);
    void scheduleCheck();

    bool enable = true;
    bool checkEnable = true;
    kt::RefPtr<kt::Node> maskLayer;
    kt::RefPtr<kt::Node> downMaskLayer;
    std::vector<kt::RefPtr<kt::Sprite>> sprites;
    kt::RefPtr<kt::EventListenerTouchOneByOne> listener;
    uint64_t initialCount = 0;
    uint64_t currentCount = 0;
    kt::ClippingNode* upperClip = nullptr;
    kt::ClippingNode* lowerClip = nullptr;
    kt::RefPtr<kt::RenderTexture> checkPicture;
};
