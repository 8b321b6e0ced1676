#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "framework/DynObject.h"
#include "framework/platform/STSystemFunction.h"

namespace kt {
class EventListener;
}

class StudioLayer;

// Every screen of the game: one scene-file layer, the background fitted to the screen, the
// shared corner buttons sliding in, button releases routed to process-wide handlers or to
// the screen's touchEnd, a prompt hand and the back key.
class BaseStepLayer : public kt::Node, public DynObject {
public:
    using ButtonHandler = std::function<void(kt::ui::Widget*)>;

    // Process-wide button handlers by name; they win over a screen's own touchEnd.
    static std::unordered_map<std::string, ButtonHandler>* clickBtns;
    // Process-wide back-key behaviour of the step screens (empty until installed).
    static std::function<bool()> keyBack;
    // Installs or replaces the handler for that button name; an empty one is ignored.
    static void insertBtnClick(const std::string& name, ButtonHandler callback);

    // A step screen made from its registered class name; null when the build has no such
    // screen (whatever else the registry made of the name is disposed of).
    static BaseStepLayer* createStepByName(const std::string& className);
    // The next making step, by name, in a new physics-enabled scene under a 1.8 s page turn.
    // When the build has no such screen, `from` logs one line and the player stays.
    static bool turnPageToPhysicsStep(const std::string& className, const std::string& from);

    bool init() override;
    ~BaseStepLayer() override;

    // The screen's own button handler.
    virtual void touchEnd(kt::ui::Widget* widget) {}
    // The back key; true when handled.
    virtual bool onBack();
    // Stops and hides the prompt hand.
    virtual void stopPrompt();

    // A second nudge: after this long without a touch while the prompt hand shows, the hand
    // grows, bounces and a friendly sound plays; again every interval while the child waits.
    static constexpr float kNudgeInterval = 8.0f;
    static constexpr int kNudgeActionTag = 0x4e55;
    static const char* const kNudgeSound;
    // Whether the prompt hand is showing or looping (its hidden pauses count as showing).
    bool isPromptShowing() const;
    float getIdleTime() const { return _idleTime; }

    // Adds a half-scale high-resolution child (bg.png -> bg_h.png) on big tablets.
    void changeHDPic(const std::string& nodeName, const std::string& suffix);

    StudioLayer* getStudioLayer() const { return studioLayer; }
    kt::Node* getPromptHand() const { return promptHand; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

protected:
    // Adds the scene-file layer of this screen (call right after the base init()).
    StudioLayer* addStudioLayer(const std::string& file);
    // The node of that name in this screen's scene file; null before addStudioLayer() or
    // when the file has none.
    kt::Node* sceneNode(const std::string& name) const;
    // Makes the file's "finger" node the prompt hand, if the file has one.
    void usePromptFromFile();
    // The class name the trace reports for this screen.
    std::string getScreenName() const;
    // Every node of the screen stops where it is. For a screen being replaced under a fade,
    // never shown again: the fade then only lays its colour over a still picture, which costs
    // a fraction of redrawing what moves under it.
    void holdStill();

    StudioLayer* studioLayer = nullptr;
    kt::Node* promptHand = nullptr;
    STSystemFunction platformBridge;
    int loopSoundId = -1;
    std::vector<std::string> slideInButtons{"btn_home", "btn_more"};

private:
    void fitBackground();
    void wireButtons();
    void slideInButtonsNow();
    void animateNextButton();
    void startNudgeWatch();
    void stopNudgeWatch();
    void tickNudge(float dt);
    bool canNudge() const;
    void nudge();
    void endNudge();

    kt::RefPtr<kt::EventListener> _backListener;
    // Hears every finger first without claiming it, only to restart the idle time.
    kt::RefPtr<kt::EventListener> _touchWatch;
    float _idleTime = 0;
    // The hand's scale before a nudge grew it; restored when the nudge ends or is cut short.
    bool _nudging = false;
    float _nudgeScaleX = 1, _nudgeScaleY = 1;
    // How the hand looked before the nudge brought it out; put back unless its loop has
    // moved it on meanwhile.
    struct NudgeLook {
        bool visible = false;
        std::uint8_t opacity = 255;
        kt::Vec2 where;
    } _nudgeLook;
};
