/*
 * Keeps the soda's flavour, ice-cream index and decoration nodes in process-wide statics, and
 * builds picture paths from them or from a category and index. The "fruit" and "candy" categories
 * are drawn from the popcorn folders, and the others from the soda's own. Sprinkles are looked up
 * in the sprite frame cache, while other paths are formatted without checking that the picture
 * exists.
 */
#include "game/SodaFoodData.h"

#include <cstdio>

#include "engine/render/SpriteFrameCache.h"
#include "game/FilePathUtil.h"
#include "game/GameState.h"

const std::vector<std::string> SodaFoodData::flavorNames = {
    "cola", "dream",  "grape",   "lemon",     "love",       "magic",
    "mint", "orange", "rainbow", "sourapple", "strawberry", "watermelon"};
const char* const kFirstFlavor = "grape";

std::string SodaFoodData::flavor = kFirstFlavor;
int SodaFoodData::icecreamIndex = 0;

// Restores the same values the two definitions above start with; the decoration store is cleared
// separately by resetGameState.
void resetSodaChoice() {
    SodaFoodData::flavor = kFirstFlavor;
    SodaFoodData::icecreamIndex = 0;
}
DecorationStore SodaFoodData::decorations;

namespace {

std::vector<std::string> sprinklePaths(int index) {
    auto* frames = kt::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("PNG/soda_make3dec/sprinkles/Plist.plist");
    std::vector<std::string> paths;
    std::string main = formatAssetPath("PNG/soda_make3dec/sprinkles/sprinkle%d.png", index);
    // The main frame is checked too, so an unknown index can give an empty list; callers must not
    // count on a first entry.
    if (frames->hasSpriteFrame(main)) paths.push_back(std::move(main));
    // Layers count from 1 and must be numbered without gaps: with _1, _2 and _4 in the sheet, _4
    // is never reached.
    for (int i = 1; i <= 9; ++i) {
        std::string layer =
            formatAssetPath("PNG/soda_make3dec/sprinkles/sprinkle%d_%d.png", index, i);
        if (!frames->hasSpriteFrame(layer)) break;  // the first gap ends the list
        paths.push_back(std::move(layer));
    }
    return paths;
}

// Decides for both icons and pictures, so the two lists of a category come from the same food's
// folders.
bool isPopcornCategory(const std::string& category) {
    return category == "fruit" || category == "candy";
}

}  // namespace

const std::vector<std::string>& SodaFoodData::getAllFlavor() {
    return flavorNames;
}
const std::string& SodaFoodData::getFlavor() {
    return flavor;
}
// Stored unchecked, and getInCupPath puts it straight into file names, so pass a name from
// flavorNames.
void SodaFoodData::setFlavor(const std::string& chosen) {
    flavor = chosen;
}
int SodaFoodData::getIcecreamIndex() {
    return icecreamIndex;
}
void SodaFoodData::saveIcecreamIndex(int index) {
    icecreamIndex = index;
}

// Built from the current flavour at each call: "grape" gives soda_grape0.png and soda_grape1.png.
// Paths fetched earlier do not follow a later setFlavor.
std::vector<std::string> SodaFoodData::getInCupPath() {
    return {"PNG/soda_make2/soda_" + flavor + "0.png", "PNG/soda_make2/soda_" + flavor + "1.png"};
}

void SodaFoodData::addDecoration(const std::string& category, kt::Node* node) {
    decorations.addDecoration(category, node);
}
DecorationStore::NodeList SodaFoodData::getDecoration(const std::string& category) {
    return decorations.getDecoration(category);
}
void SodaFoodData::eraseDecoration(const std::string& category) {
    decorations.eraseDecoration(category);
}
void SodaFoodData::clearDecoration() {
    decorations.clearDecoration();
}

std::vector<std::string> SodaFoodData::getIconPath(const std::string& category) {
    std::vector<std::string> icons;
    // Without the remove icon, entry i of the "cream" list is icon file i; in the other lists the
    // files are shifted by one, so entry 3 is file 2.
    if (category != "cream") icons.emplace_back("ui/decorate/no.png");
    if (isPopcornCategory(category)) {
        const std::string dir = "PNG/popcorn_make_4dec/icon/" + category;
        const int count = FilePathUtil::getFileNum(dir);
        for (int i = 0; i < count; ++i)
            icons.push_back(formatAssetPath("%s/icon_%s%d.png", dir.c_str(), category.c_str(), i));
        return icons;
    }
    const std::string dir = "PNG/soda_make3dec/icon/" + category;
    const int count = FilePathUtil::getFileNum(dir);
    for (int i = 0; i < count; ++i) {
        // In the soda's icon folders only the sprinkle files carry the "icon_" prefix:
        // icon_sprinkle0.png, but cream0.png.
        if (category == "sprinkle")
            icons.push_back(formatAssetPath("%s/icon_%s%d.png", dir.c_str(), "sprinkle", i));
        else
            icons.push_back(formatAssetPath("%s/%s%d.png", dir.c_str(), category.c_str(), i));
    }
    return icons;
}

std::vector<std::string> SodaFoodData::getDecorationPath(const std::string& category, int index) {
    if (category == "sprinkle") return sprinklePaths(index);
    if (isPopcornCategory(category))
        return {formatAssetPath("%s%s/%s%d.png", "PNG/popcorn_make_4dec/", category.c_str(),
                                category.c_str(), index)};
    // For example, "cream" with index 1 gives PNG/soda_make3dec/cream/cream1.png.
    return {formatAssetPath("PNG/soda_make3dec/%s/%s%d.png", category.c_str(), category.c_str(),
                            index)};
}
