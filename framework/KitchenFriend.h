#pragma once

#include <string>

#include "engine/scene/Node.h"

class StudioLayer;

namespace kt {
class Sprite;
}

// Our kitchen friend: a little popcorn chef who keeps the child company. It blinks and
// breathes while idle, bounces for a finished step and dances for a saved photo. It is only
// pictures: it has no listener, so a touch on it goes to whatever lies under it.
class KitchenFriend : public kt::Node {
public:
    static constexpr const char* kName = "kitchenFriend";
    // The node of a scene file that marks where the friend's feet stand.
    static constexpr const char* kSpotName = "friendSpot";
    static constexpr const char* kIdlePicture = "PNG/friend/friend_idle.png";
    static constexpr const char* kBlinkPicture = "PNG/friend/friend_blink.png";
    static constexpr const char* kHappyPicture = "PNG/friend/friend_happy.png";
    static constexpr int kMoveTag = 0x4b46;

    static KitchenFriend* create();
    // A friend standing on that file's spot node; null (nothing added) when it has none.
    static KitchenFriend* standOn(StudioLayer* layer);
    // A friend on that file's spot who starts a happy dance at once (a photo saved).
    static KitchenFriend* danceOn(StudioLayer* layer);
    // The first friend in that subtree, depth first, or null.
    static KitchenFriend* findIn(kt::Node* root);

    bool init() override;

    // One happy hop.
    void bounce();
    // Arms up, hopping and swaying for a moment, then back to looking on.
    void happyDance();
    bool isDancing() const { return _dancing; }
    const std::string& getPicture() const { return _picture; }

private:
    void breathe(float dt);
    void showPicture(const std::string& file);
    void blink();

    kt::Sprite* _body = nullptr;
    std::string _picture;
    bool _dancing = false;
    int _blinks = 0;
    float _breath = 0;  // seconds into the breath
};
