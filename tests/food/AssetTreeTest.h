#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/files/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "game/PopcornFoodData.h"
#include "game/SodaFoodData.h"
#include "tests/food/SheetFile.h"

// A private asset tree in a temporary folder, the only place files are looked up in; the
// asset root, the search paths, the caches and both foods' decoration are put back after.
class AssetTreeTest : public ::testing::Test {
protected:
    using Paths = std::vector<std::string>;

    void SetUp() override {
        kt::Director::getInstance()->reset();
        char pattern[] = "/tmp/vantorel-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        files = kt::FileUtils::getInstance();
        savedRoot = files->getAssetRoot();
        savedSearchPaths = files->getSearchPaths();
        files->setAssetRoot(root);
        files->setSearchPaths({});
    }
    void TearDown() override {
        PopcornFoodData::clearDecoration();
        SodaFoodData::clearDecoration();
        kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
        kt::TextureCache::getInstance()->removeAllTextures();
        files->setAssetRoot(savedRoot);
        files->setSearchPaths(savedSearchPaths);
        kt::Director::getInstance()->reset();
        std::filesystem::remove_all(root);
    }

    void writeSheet(const std::string& plist, const Paths& frameNames) {
        ::writeSheet(root, plist, frameNames);
    }
    // `count` empty files in a folder of the tree.
    void addFiles(const std::string& dir, int count) {
        std::filesystem::create_directories(root + "/" + dir);
        for (int i = 0; i < count; ++i) std::ofstream(root + "/" + dir + "/" + std::to_string(i));
    }

    std::string root;
    kt::FileUtils* files = nullptr;
    std::string savedRoot;
    Paths savedSearchPaths;
};
