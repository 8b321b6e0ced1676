#pragma once

#include <string>

#include "framework/BaseStepLayer.h"

// The title screen's framework part: its buttons (play, privacy page, more games) and the
// exit question on the back key. No corner button slides in here.
class BaseHomeLayer : public BaseStepLayer {
public:
    BaseHomeLayer();

    // What the play button leads to once any interruption is over.
    virtual void showAdsCallBack() = 0;
    // Play was taken: block the buttons and go on.
    virtual void playClick();

    void touchEnd(kt::ui::Widget* widget) override;
    bool onBack() override;
    void onEnterTransitionDidFinish() override;

protected:
    // Class name of the screen play opens, made through the class registry.
    std::string nextScreen;
    std::string startSound = "sound/start.mp3";
    std::string privacyPage;
};
