#pragma once

#include "game/BaseHomeLayer.h"

// The title screen: the popcorn lands, the logo spins in with a sparkle, the play button
// twirls in and pulses, and the music starts.
class HomeLayer : public BaseHomeLayer {
public:
    static HomeLayer* create();
    bool init() override;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;
    void showAdsCallBack() override;
    void playClick() override;

private:
    void landFood();
    void spinInLogo();
    void twirlInPlay();
    void bobLogo();
    void restartParticle(const char* name);
};
