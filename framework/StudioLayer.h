#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/ui/Widget.h"
#include "framework/DynObject.h"

namespace kt {
class Sprite;
class SpriteFrame;
class Texture;
}  // namespace kt

// Press animation mode: 1 = bounce, anything else = none.
using CLICK_BUTTON_ACTION = int;

// Shows one scene file: loads and lays it out for the real visible area, keeps its timeline,
// finds nodes by their editor names, swaps pictures, plays timeline animations and node
// sounds, and makes every button of the file tappable with a bounce and a click sound.
class StudioLayer : public kt::Node, public DynObject {
public:
    static StudioLayer* create(std::string file);
    static StudioLayer* createNoLayout(std::string file);
    static DynObject* createObject();
    static DynClassInfo _classInfo;
    const DynClassInfo* getClassInfo() const override;

    static std::string generalBtnSound;

    bool init() override;

    // While true (in transition, or blocked by the screen) no button reacts at all.
    virtual bool getIsChange() const { return _isChange; }
    virtual void setIsChange(bool change) { _isChange = change; }
    virtual CLICK_BUTTON_ACTION getClickAction() const { return _clickAction; }
    virtual void setClickAction(CLICK_BUTTON_ACTION action) { _clickAction = action; }
    // Every widget of the file reports here.
    virtual void touchBtn(kt::Ref* sender, kt::ui::TouchEventType type);
    // Loads the file and lays it out on the visible size; false (an empty layer) on failure.
    virtual bool initWithFile(std::string file);
    virtual bool initWithFileNoLayout(std::string file);
    // Called first on every release; dialogs answer here.
    virtual void clickBtn(kt::ui::Widget* widget) {}

    // Depth first: this layer, then each child in order; the first node of that name.
    kt::Node* getNodeByName(std::string name) const;
    // The node's children are gathered in one moving group (kt::MovingGroup): while the node
    // grows, shrinks or turns, what lies on it is filtered as one picture. For the cards of
    // pop-ups, which scale in and out whole.
    void moveAsOne(const std::string& name);
    // The world position of the named node's anchor point; (0, 0) if there is none.
    kt::Vec2 getPosinWord(std::string name) const;
    kt::ActionTimeline* getAction() const { return _timeline.get(); }
    kt::Node* getSceneRoot() const { return _sceneRoot.get(); }
    const std::string& getFileName() const { return _fileName; }

    // Plays a timeline animation; onEnd runs once, when the played animation reaches its
    // last frame (an empty onEnd keeps the one set before).
    void playAction(std::string animationName, std::function<void()> onEnd = nullptr,
                    bool loop = false);
    // The sound of the named node's "Audio" child; -1 (as unsigned) when there is none.
    unsigned playNodeSound(std::string name);

    void changeNode(std::string name, kt::Texture* texture);
    void changeNode(std::string name, kt::SpriteFrame* frame);
    void changeNode(std::string name, const std::string& path);
    void changeNode(std::string name, kt::Sprite* sprite);

    // The press bounce (tag 521); always ends at scale 1.0.
    void clickAction(kt::Node* node);
    void registLisnter(kt::Node* node);
    void removeLesner(kt::Node* node);

    void setClickCallback(std::function<void(kt::ui::Widget*)> callback) {
        _clickCallback = std::move(callback);
    }
    bool hasClickCallback() const { return bool(_clickCallback); }

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;

private:
    bool load(const std::string& file, bool layout);

    bool _isChange = true;
    CLICK_BUTTON_ACTION _clickAction = 1;
    std::function<void()> _actionEndCallback;
    kt::RefPtr<kt::Node> _sceneRoot;
    kt::RefPtr<kt::ActionTimeline> _timeline;
    std::string _fileName;
    std::function<void(kt::ui::Widget*)> _clickCallback;
};
