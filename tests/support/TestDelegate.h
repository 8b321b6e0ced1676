#pragma once

#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/platform/ApplicationDelegate.h"
#include "engine/scene/Director.h"
#include "framework/CMVisibleRect.h"

// A test's own start-up: it builds its scene in applicationDidFinishLaunching and does
// nothing on going to the background and back.
class TestDelegate : public kt::ApplicationDelegate {
public:
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}
};

// The game's frame as its own start-up sets it: 60 frames a second on the 640 x 960 design,
// the built assets found after the test's own folders (each ending in '/').
inline void useGameFrame(const std::vector<std::string>& ownFolders = {}) {
    kt::Director::getInstance()->setAnimationInterval(1.0f / 60);
    CMVisibleRect::setupVisibleRect(640, 960);
    std::vector<std::string> paths = ownFolders;
    paths.push_back(std::string(GAME_STUDIO_FOLDER) + "/");
    paths.push_back("android/");
    kt::FileUtils::getInstance()->setSearchPaths(paths);
}
