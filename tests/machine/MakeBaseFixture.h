#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/files/FileUtils.h"
#include "framework/components/DragFall.h"
#include "game/popcorn/BaseMakeLayer.h"
#include "tests/support/ScreenTest.h"

// The making-step base on a scene of its own, written for each test: a bowl (and, when asked,
// its front rim), a target area, a tilt hint and one container "jar" that needs tilting, whose
// pouring pose turns it by `pourRotation`; with `withSpoon`, a spoon, its limit, a mix and the
// mix's end particles.
struct MakeBaseScene {
    bool withBowlUp = true;
    float pourRotation = -40;
    bool withSpoon = false;
};

class FixtureMakeLayer : public BaseMakeLayer {
public:
    static FixtureMakeLayer* create() { return kt::make<FixtureMakeLayer>(); }
    bool init() override {
        if (!BaseMakeLayer::init()) return false;
        addStudioLayer(scenePath);
        spoonFrameFiles = frames;
        return true;
    }
    void onEnterTransitionDidFinish() override {
        BaseMakeLayer::onEnterTransitionDidFinish();
        showBowl();
        if (kt::Node* jar = sceneNode("jar")) {
            jarDrag = createDraOperate(jar);
            if (jarDrag) jarDrag->setNeedGravity(true);
        }
    }

    static inline std::string scenePath;
    static inline std::vector<std::string> frames;
    DragFall* jarDrag = nullptr;
};

class MakeBaseTest : public ScreenTest<FixtureMakeLayer> {
protected:
    MakeBaseTest() : ScreenTest(5) {}

    // Writes the scene and opens the screen on it.
    void open(const MakeBaseScene& scene) {
        // In the writable folder: the game reads full paths only inside its own folders.
        folder = kt::FileUtils::getInstance()->getWritablePath() + "make-base-" +
                 std::to_string(::getpid());
        std::filesystem::create_directories(folder);
        FixtureMakeLayer::scenePath = (folder / "MakeBase.csb").string();
        FixtureMakeLayer::frames = {"PNG/popcorn_make_2/kettle_oil.png",
                                    "PNG/popcorn_make_2/kettle_corn.png"};
        writeScene(scene, FixtureMakeLayer::scenePath);
        ScreenTest::SetUp();
        harness().step(1.4);  // the bowl has come in
    }
    void SetUp() override {}
    void TearDown() override {
        ScreenTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Carries the jar into the target area and waits for its pouring pose (and the tilt).
    void carryJar() {
        harness().drag(centre("jar"), centre("limit"), 0.5);
        harness().step(0.6);
    }
    void tipJar() {
        harness().tap(centre("jar"));
        harness().step(0.8);  // the tip-over turn of 0.6 s, then the pour
    }

    static void writeScene(const MakeBaseScene& s, const std::string& path);

    std::filesystem::path folder;
};

inline void MakeBaseTest::writeScene(const MakeBaseScene& s, const std::string& path) {
    const std::string bowlTimeline =
        R"("timeline": {"scale": [{"frame": 0, "value": 1.0}, {"frame": 10, "value": 1.2},
                                  {"frame": 50, "value": 0.9}, {"frame": 70, "value": 1.1}]})";
    std::string nodes =
        R"({"type": "Sprite", "name": "bowl", "image": "PNG/popcorn_make_2/bowl.png",
            "position": [320, 200], "z": 1, )" +
        bowlTimeline + "}";
    if (s.withBowlUp)
        nodes += R"(, {"type": "Sprite", "name": "bowlUp", "image": "PNG/popcorn_make_2/bowlUp.png",
                       "position": [320, 200], "z": 3, )" +
                 bowlTimeline + "}";
    nodes += R"(, {"type": "Node", "name": "limit", "position": [160, 220], "size": [320, 300]},
        {"type": "Sprite", "name": "gravityPrompt", "image": "PNG/popcorn_make_2/tilt.png",
         "position": [520, 700], "visible": false, "z": 20},
        {"type": "Sprite", "name": "jar", "image": "PNG/popcorn_make_2/oil.png",
         "position": [520, 520], "scale": 0.6,
         "timeline": {"position": [{"frame": 0, "value": [520, 520]}, {"frame": 10, "value": [330, 420]}],
                      "rotation": [{"frame": 0, "value": 0}, {"frame": 10, "value": )" +
             std::to_string(s.pourRotation) + "}]}}";
    if (s.withSpoon)
        nodes +=
            R"(, {"type": "Node", "name": "spoonLImit", "position": [120, 120], "size": [400, 320]},
            {"type": "Sprite", "name": "mixLayer", "image": "PNG/popcorn_make_2/pot0.png",
             "position": [320, 230], "z": 2},
            {"type": "Particle", "name": "mixEndPraticle", "file": "particles/oil_stream.plist",
             "position": [320, 300], "autoStart": false, "z": 4},
            {"type": "Sprite", "name": "spoon", "image": "PNG/popcorn_make_3/spoon.png",
             "position": [330, 300], "scale": 0.5, "visible": false, "z": 5})";
    std::ofstream(path)
        << R"({"format": "kt-scene", "version": 1, "designSize": [640, 960], "fps": 60,
      "animations": [{"name": "pouring", "start": 10, "end": 20}, {"name": "mixPos", "start": 50, "end": 60},
                     {"name": "addPos", "start": 70, "end": 80}],
      "root": {"type": "Node", "name": "root", "size": [640, 960], "children": [
        {"type": "Node", "name": "canvas", "anchor": [0.5, 0.5], "size": [640, 960],
         "position": [320, 480], "children": [)"
        << nodes << "]}]}}";
}
