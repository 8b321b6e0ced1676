// scene_preview: renders a scene file to a PNG without playing to it.
//
//   scene_preview SCENE.csb OUT.png [--size WxH] [--frame N | --animation NAME]
//                 [--names] [--background #rrggbb] [--assets DIR]
//
// The scene is laid out for the frame as the game does it (640 x 960 design, fitted without
// borders), its timeline paused at frame N (default 0) or at the last frame of NAME, and
// drawn over the background colour. --names draws every named node's box and name.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "engine/scenefile/SceneLayout.h"
#include "engine/scenefile/SceneProperties.h"
#include "engine/scenefile/SceneReader.h"
#include "tools/scenepreview/NameOverlay.h"

namespace {

struct Options {
    std::string scene, output, animation, assets;
    int width = 640, height = 960;
    int frame = 0;
    bool names = false;
    kt::Color3B background{230, 246, 255};
};

int usage() {
    std::fprintf(
        stderr,
        "usage: scene_preview SCENE.csb OUT.png [--size WxH] [--frame N | --animation NAME]\n"
        "                     [--names] [--background #rrggbb] [--assets DIR]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& options) {
    int positional = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--names") {
            options.names = true;
        } else if (argument == "--size" && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &options.width, &options.height) != 2 ||
                options.width < 16 || options.height < 16 || options.width > 8192 ||
                options.height > 8192)
                return false;
        } else if (argument == "--frame" && hasValue) {
            options.frame = std::atoi(argv[++i]);
        } else if (argument == "--animation" && hasValue) {
            options.animation = argv[++i];
        } else if (argument == "--assets" && hasValue) {
            options.assets = argv[++i];
        } else if (argument == "--background" && hasValue) {
            if (!kt::SceneProperties::parseColor(argv[++i], options.background)) return false;
        } else if (!argument.empty() && argument[0] != '-' && positional < 2) {
            (positional++ == 0 ? options.scene : options.output) = argument;
        } else {
            return false;
        }
    }
    return positional == 2;
}

// The game's canvas fitting: the 640 x 960 design covers the frame with no border.
void fitCanvas(const Options& options) {
    kt::Director* director = kt::Director::getInstance();
    director->setFrameSize(float(options.width), float(options.height));
    const float scale = std::min(options.width / 640.0f, options.height / 960.0f);
    director->setDesignResolutionSize(options.width / scale, options.height / scale,
                                      kt::ResolutionPolicy::NO_BORDER);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) return usage();

    kt::FileUtils* files = kt::FileUtils::getInstance();
    if (!options.assets.empty())
        files->setAssetRoot(options.assets);
    else if (!std::getenv("GAME_ASSET_ROOT"))
        files->setAssetRoot(GAME_ASSET_OUTPUT_DIR);
    files->setSearchPaths({GAME_STUDIO_FOLDER, "android"});
    // A scene named by its full path is the user's own choice: its folder is read from too
    // (last, so that the pictures it names still come from the assets first).
    if (files->isAbsolutePath(options.scene))
        files->addSearchPath(std::filesystem::path(options.scene).parent_path().string());
    kt::AudioEngine::getInstance().useSilentBackend();
    fitCanvas(options);

    kt::Director* director = kt::Director::getInstance();
    kt::Scene* scene = kt::Scene::create();
    // One read gives the tree and its timeline; the timeline is held over the first frame,
    // whose end drains the autorelease pool.
    const kt::SceneFile file = kt::SceneReader::read(options.scene);
    kt::Node* root = file.root;
    if (!scene || !root) return 1;  // the reader has said why
    const kt::RefPtr<kt::ActionTimeline> timeline(file.timeline);
    root->setContentSize(director->getVisibleSize());
    root->setPosition(director->getVisibleOrigin());
    kt::applySceneLayout(root);
    scene->addChild(root);
    director->runWithScene(scene);
    director->step(1.0f / 60);

    if (timeline) {
        root->runAction(timeline.get());
        int frame = options.frame;
        if (!options.animation.empty()) {
            const kt::AnimationInfo* info = timeline->getAnimationInfo(options.animation);
            if (!info) {
                std::fprintf(stderr, "scene_preview: %s has no animation \"%s\"\n",
                             options.scene.c_str(), options.animation.c_str());
                return 1;
            }
            frame = info->endIndex;
        }
        timeline->gotoFrameAndPause(frame);
    }

    kt::Renderer renderer;
    if (!renderer.init(options.width, options.height)) return 1;
    renderer.setClearColor(kt::Color4B(options.background, 255));
    kt::Image frame = renderer.renderScene(scene);
    if (options.names &&
        !scenepreview::drawNodeNames(frame, root, renderer.frameTransform(),
                                     files->fullPathForFilename("fonts/ComicNeue-Bold.otf")))
        std::fprintf(stderr, "scene_preview: no font for the names; boxes only\n");
    if (!kt::savePng(frame, options.output)) {
        std::fprintf(stderr, "scene_preview: cannot write %s\n", options.output.c_str());
        return 1;
    }
    return 0;
}
