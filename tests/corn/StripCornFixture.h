#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/drivers/StripCornDriver.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/popcorn/PopcornStripCorn.h"
#include "tests/support/ScreenTest.h"

// The real app, headless, opened straight on the corn stripping step in a physics scene (as
// the food choice opens it), played through the step's driver.
class StripCornTest : public ScreenTest<PopcornStripCorn> {
protected:
    StripCornTest() : ScreenTest(2024) {}
    static constexpr const char* kRubSound = "sound/popcorn/corn_rub.mp3";
    // A short, quick rub with a finger of its own: a test counts its kernels frame by frame.
    static constexpr int kRubFinger = 3;
    static constexpr float kRubReach = 40;
    static constexpr float kRubStroke = 15;

    StripCornDriver& driver() {
        if (!_driver) _driver = std::make_unique<StripCornDriver>(harness());
        return *_driver;
    }
    kt::Vec2 overBowl() { return driver().overBowl(); }
    static std::string cob(int i) { return StripCornDriver::cobName(i); }
    static std::string held(int i) { return StripCornDriver::heldName(i); }

    // The plate with its cobs has arrived and the drags are set up.
    void waitForPlate() { harness().step(2.0); }

    void dropCob(int i, kt::Vec2 at) { EXPECT_TRUE(driver().dropCob(i, at, 0.5)); }
    kt::Vec2 grabPoint(int i) {
        const auto point = driver().grabPoint(i);
        if (!point) ADD_FAILURE() << cob(i) << " is covered by the cobs over it";
        return point ? *point : centre(cob(i));
    }

    // Puts a finger on the held cob; rubFrames rubs it frame by frame, lift ends the rub.
    void startRub(int cobsDone) {
        _rub = std::make_unique<StripCornDriver::Rub>(harness(), centre(held(cobsDone)), kRubReach,
                                                      kRubStroke, kRubFinger);
    }
    void rubFrames(int frames) {
        for (int i = 0; i < frames; ++i) _rub->frame();
    }
    // The finger rests on the cob, trembling by 2 points.
    void holdStill(int frames) {
        for (int i = 0; i < frames; ++i) {
            harness().touchMove(kRubFinger, _rub->at() + kt::Vec2{i % 2 ? 2.0f : 0.0f, 0});
            harness().stepFrame();
        }
    }
    void lift() { _rub.reset(); }
    // Rubs until the cob in hand is bare.
    void rubBare(int cobsDone) {
        startRub(cobsDone);
        for (int i = 0; i < 600 && screen->getCobIndex() == cobsDone; ++i) rubFrames(1);
        lift();
    }
    // Takes the top cob still on the plate and rubs it bare.
    void stripOneCob() {
        const int done = screen->getCobIndex();
        for (int i = StripCornDriver::kCobs - 1; i >= 0; --i)
            if (node(cob(i)) && node(cob(i))->isVisible()) {
                dropCob(i, overBowl());
                break;
            }
        rubBare(done);
    }

    // The kernels in the bowl.
    std::vector<kt::Node*> kernels() {
        std::vector<kt::Node*> found;
        for (kt::Node* child : node(StripCornDriver::kBowl)->getChildren())
            if (dynamic_cast<kt::Sprite*>(child) && kt::PhysicsBody::getBody(child))
                found.push_back(child);
        return found;
    }
    std::string pictureOf(const std::string& name) {
        auto* sprite = dynamic_cast<kt::Sprite*>(node(name));
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
    }

    void TearDown() override {
        _rub.reset();
        _driver.reset();
        ScreenTest::TearDown();
    }

private:
    std::unique_ptr<StripCornDriver> _driver;
    std::unique_ptr<StripCornDriver::Rub> _rub;
};
