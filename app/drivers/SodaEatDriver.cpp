#include "app/drivers/SodaEatDriver.h"

#include "app/drivers/AlbumDriver.h"
#include "engine/platform/Harness.h"
#include "engine/scene/Node.h"
#include "framework/components/TouchNodeComponent.h"

TouchNodeComponent* SodaEatDriver::cupTouch() const {
    kt::Node* area = findNode(kHold);
    return area ? dynamic_cast<TouchNodeComponent*>(area->getComponent("TouchNodeComponent"))
                : nullptr;
}

kt::Vec2 SodaEatDriver::holdPoint() const {
    // The middle of the glass: the touch area also covers the lid above it.
    return kt::Harness::centreOf(*findNode(kCup));
}

bool SodaEatDriver::waitForCup() const {
    if (!harness().waitFor([&] { return cupTouch() != nullptr; }, 3))
        return fail("the soda never came into the cup");
    return waitUntilStill(kCup, 4);
}

void SodaEatDriver::hold(double seconds) {
    const kt::Vec2 at = holdPoint();
    harness().touchDown(0, at);
    TouchNodeComponent* touch = cupTouch();
    harness().waitFor([&] { return !touch || !touch->isEnabled(); }, seconds);
    harness().touchUp(0, at);
    harness().stepFrame();
}

bool SodaEatDriver::drink(double timeoutSeconds) {
    TouchNodeComponent* touch = cupTouch();
    if (!touch) return fail("there is no cup to drink from");
    hold(timeoutSeconds);
    return touch->isEnabled() ? fail("the soda did not empty while the cup was held") : true;
}

bool SodaEatDriver::waitForEnd() const {
    // "next" pulses for ever: shown, then given the time it takes to fly in.
    if (!waitUntilShown(kNext, 4)) return false;
    harness().step(1.2);
    return true;
}

bool SodaEatDriver::takePhoto(const Moment& moment, bool share) {
    if (!waitUntilShown(kCamera, 2) || !tapNode(kCamera)) return false;
    AlbumDriver album(harness());
    // The photo of the food as made, and the one when it is finished.
    return album.play(moment, share, share ? "photo" : "photo_made");
}

bool SodaEatDriver::play(const Moment& moment) {
    if (!waitForCup()) return false;
    mark(moment, "cup");
    // A photo of the food as it was made, before a bite is taken.
    if (!takePhoto(moment, false)) return false;
    TouchNodeComponent* touch = cupTouch();
    if (touch && touch->isEnabled()) {
        hold(kDrinkTime / 2.5);
        mark(moment, "drinking");
        if (!drink()) return false;
    }
    if (!waitForEnd()) return false;
    mark(moment, "end");
    if (!takePhoto(moment)) return false;
    return waitUntilShown(kNext, 3) && tapNode(kNext);
}
