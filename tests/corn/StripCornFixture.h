#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioRequest.h"
#include "engine/audio/SilentAudioBackend.h"
#include "engine/files/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/platform/Application.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/platform/Harness.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/CMVisibleRect.h"
#include "tests/support/PhysicsScreenTest.h"
#include "game/popcorn/PopcornStripCorn.h"

// The real app, headless, opened straight on the corn stripping step in a physics scene (as
// the food choice opens it), driven through the harness with real touches.
class StripCornTest : public PhysicsScreenTest<PopcornStripCorn> {
protected:
    StripCornTest() : PhysicsScreenTest(2024) {}
    static constexpr const char* kRubSound = "sound/popcorn/corn_rub.mp3";
    static constexpr int kRubFinger = 3;

    kt::Vec2 overBowl() { return centre("bowl") + kt::Vec2{0, 180}; }
    std::string cob(int i) { return "plate_popcorn" + std::to_string(i); }
    std::string held(int i) { return "fallNode" + std::to_string(i); }

    // The plate with its cobs has arrived and the drags are set up.
    void waitForPlate() { harness().step(2.0); }

    void dropCob(int i, kt::Vec2 at) { harness().drag(grabPoint(i), at, 0.5); }

    // A point of the cob that no cob lying over it covers, where a finger picks it up.
    kt::Vec2 grabPoint(int i) {
        kt::Node* picked = node(cob(i));
        const kt::Size size = picked->getContentSize();
        for (float fx = 0.5f; fx > 0.05f; fx -= 0.05f)
            for (float fy : {0.5f, 0.75f, 0.25f}) {
                const kt::Vec2 point =
                    picked->convertToWorldSpace({size.width * fx, size.height * fy});
                bool covered = false;
                for (int above = i + 1; above < 3; ++above) {
                    kt::Node* over = node(cob(above));
                    if (!over || !over->isVisible()) continue;
                    const kt::Vec2 local = over->convertToNodeSpace(point);
                    const kt::Size box = over->getContentSize();
                    covered = covered || (local.x >= 0 && local.y >= 0 && local.x <= box.width &&
                                          local.y <= box.height);
                }
                if (!covered) return point;
            }
        ADD_FAILURE() << cob(i) << " is covered by the cobs over it";
        return centre(cob(i));
    }

    // Rubs the held cob for `frames` frames, the finger moving `stroke` points a frame.
    void startRub(int cobsDone) {
        _rubAt = centre(held(cobsDone));
        _rubMiddle = _rubAt;
        _rubTravel = 0;
        harness().touchDown(kRubFinger, _rubAt);
    }
    void rubFrames(int frames, float stroke = 15) {
        for (int i = 0; i < frames; ++i) {
            _rubTravel += stroke;
            const float phase = static_cast<float>(static_cast<int>(_rubTravel / 80) % 2);
            const float along = std::fmod(_rubTravel, 80.0f);
            _rubAt = _rubMiddle + kt::Vec2{phase == 0 ? along - 40 : 40 - along, 0};
            harness().touchMove(kRubFinger, _rubAt);
            harness().stepFrame();
        }
    }
    void holdStill(int frames) {
        for (int i = 0; i < frames; ++i) {
            harness().touchMove(kRubFinger, _rubAt + kt::Vec2{i % 2 ? 2.0f : 0.0f, 0});
            harness().stepFrame();
        }
    }
    void lift() { harness().touchUp(kRubFinger, _rubAt); }
    // Rubs until the cob in hand is bare.
    void rubBare(int cobsDone) {
        startRub(cobsDone);
        for (int i = 0; i < 600 && screen->getCobIndex() == cobsDone; ++i) rubFrames(1);
        lift();
    }
    // Takes the top cob still on the plate and rubs it bare.
    void stripOneCob() {
        const int done = screen->getCobIndex();
        for (int i = 2; i >= 0; --i)
            if (node(cob(i)) && node(cob(i))->isVisible()) {
                dropCob(i, overBowl());
                break;
            }
        rubBare(done);
    }

    // The kernels in the bowl.
    std::vector<kt::Node*> kernels() {
        std::vector<kt::Node*> found;
        for (kt::Node* child : node("bowl")->getChildren())
            if (dynamic_cast<kt::Sprite*>(child) && kt::PhysicsBody::getBody(child))
                found.push_back(child);
        return found;
    }
    std::string pictureOf(const std::string& name) {
        auto* sprite = dynamic_cast<kt::Sprite*>(node(name));
        return sprite && sprite->getTexture() ? sprite->getTexture()->getPath() : "";
    }

    int soundRequests(kt::AudioRequestKind kind, const std::string& path = {}) {
        int count = 0;
        for (const kt::AudioRequest& request : harness().getAudioRecord()->getRequests())
            if (request.kind == kind && (path.empty() || request.path == path)) ++count;
        return count;
    }
    bool logged(const std::string& fact) {
        for (const std::string& line : harness().getTraceFacts("log "))
            if (line == "log " + fact) return true;
        return false;
    }

private:
    kt::Vec2 _rubAt, _rubMiddle;
    float _rubTravel = 0;
};
