/*
 * Turns a decoration category and index into picture paths for the popcorn, and forwards the node
 * calls to one static store shared by the whole process. Icon lists are as long as the file count
 * of the icon folder. For the pictures, "sprinkle" and "box" have their own layering rules, while
 * other categories give a single path.
 */
#include "game/PopcornFoodData.h"

#include <cstdio>

#include "engine/render/SpriteFrameCache.h"
#include "game/FilePathUtil.h"

DecorationStore PopcornFoodData::decorations;

namespace {

std::vector<std::string> sprinklePaths(int index) {
    auto* frames = kt::SpriteFrameCache::getInstance();
    // The sheet must be loaded before hasSpriteFrame is asked, or the layers below would not be
    // found.
    frames->addSpriteFramesWithFile("Popcorn/PNG/10/sprinkle/Plist.plist");
    std::vector<std::string> paths = {
        formatAssetPath("Popcorn/PNG/10/%s/%s%d.png", "sprinkle", "sprinkle", index)};
    // A missing layer is skipped and the search goes on: if index 3 has layers 0 and 2, the result
    // is sprinkle3, sprinkle3_0, sprinkle3_2. The main name is added without a check.
    for (int i = 0; i <= 6; ++i) {
        std::string name =
            formatAssetPath("Popcorn/PNG/10/%s/%s%d_%d.png", "sprinkle", "sprinkle", index, i);
        if (frames->hasSpriteFrame(name)) paths.push_back(std::move(name));
    }
    return paths;
}

std::vector<std::string> boxPaths(int index) {
    std::vector<std::string> paths = {
        formatAssetPath("PNG/popcorn_make_4dec/box/box%d_1.png", index)};
    // Boxes up to 6 share one second layer and shadow, higher ones the round set: index 2 gives
    // box2_1, box0_0, box_shadow; index 7 gives box7_1, box7_0, box_round_shadow.
    if (index <= 6) {
        paths.emplace_back("PNG/popcorn_make_4dec/box/box0_0.png");
        paths.emplace_back("PNG/popcorn_make_4dec/box/box_shadow.png");
    } else {
        paths.emplace_back("PNG/popcorn_make_4dec/box/box7_0.png");
        paths.emplace_back("PNG/popcorn_make_4dec/box/box_round_shadow.png");
    }
    return paths;
}

}  // namespace

void PopcornFoodData::addDecoration(const std::string& category, kt::Node* node) {
    decorations.addDecoration(category, node);
}
DecorationStore::NodeList PopcornFoodData::getDecoration(const std::string& category) {
    return decorations.getDecoration(category);
}
void PopcornFoodData::eraseDecoration(const std::string& category) {
    decorations.eraseDecoration(category);
}
void PopcornFoodData::clearDecoration() {
    decorations.clearDecoration();
}

std::vector<std::string> PopcornFoodData::getIconPath(const std::string& category) {
    std::vector<std::string> icons = {"ui/decorate/no.png"};
    const std::string dir = "PNG/popcorn_make_4dec/icon/" + category;
    const int count = FilePathUtil::getFileNum(dir);
    // The count is of files, so icons must be numbered from 0 without gaps and stand alone in the
    // folder. Three files give four entries, the remove icon first.
    for (int i = 0; i < count; ++i)
        icons.push_back(formatAssetPath("%s/icon_%s%d.png", dir.c_str(), category.c_str(), i));
    return icons;
}

std::vector<std::string> PopcornFoodData::getDecorationPath(const std::string& category,
                                                            int index) {
    if (category == "sprinkle") return sprinklePaths(index);
    if (category == "box") return boxPaths(index);
    return {formatAssetPath("%s%s/%s%d.png", "PNG/popcorn_make_4dec/", category.c_str(),
                            category.c_str(), index)};
}
