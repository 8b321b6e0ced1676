// sheetpack: packs pictures into one sprite sheet (PNG) and its frame list (XML plist).
//
//   sheetpack OUT.plist OUT.png KEY=PICTURE.png [KEY=PICTURE.png ...]
//
// Each KEY is the frame name the game asks the sprite-frame cache for (e.g. "sprinkle1_1.png").

#include "tools/sheetpack/RgbaImage.h"
#include "tools/sheetpack/SheetLayout.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kPadding = 2;

int usage() {
    std::fprintf(stderr, "usage: sheetpack OUT.plist OUT.png KEY=PICTURE.png...\n");
    return 2;
}

// Keeps what follows the last slash: "out/ui/a.png" gives "a.png", and a path without a slash is
// returned whole.
std::string baseName(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

// Every picture is read before anything is written, so a bad argument or unreadable picture leaves
// existing outputs alone. Exit code 2 means wrong usage, 1 a failure in the work itself.
int main(int argc, char** argv) {
    if (argc < 4) {
        return usage();
    }
    const std::string plistPath = argv[1];
    const std::string pngPath = argv[2];
    std::vector<std::string> keys;
    std::vector<sheetpack::RgbaImage> pictures;
    std::set<std::string> seen;
    for (int i = 3; i < argc; ++i) {
        std::string argument = argv[i];
        size_t equals = argument.find('=');
        // The first equals sign splits the argument, so a path may contain one but a key may not:
        // "a=b=c.png" is key "a" and path "b=c.png".
        if (equals == std::string::npos || equals == 0 || equals + 1 == argument.size()) {
            return usage();
        }
        std::string key = argument.substr(0, equals);
        // Keys become dictionary keys in the plist, where a repeated one would be ambiguous.
        if (!seen.insert(key).second) {
            std::fprintf(stderr, "sheetpack: frame \"%s\" is given twice\n", key.c_str());
            return 1;
        }
        sheetpack::RgbaImage picture;
        std::string error;
        if (!sheetpack::readPng(argument.substr(equals + 1), picture, error)) {
            std::fprintf(stderr, "sheetpack: %s\n", error.c_str());
            return 1;
        }
        // Both lists grow together, since packSheet() matches them by index.
        keys.push_back(key);
        pictures.push_back(std::move(picture));
    }

    // From here on `pictures` must not change, as the sheet points into it.
    sheetpack::Sheet sheet = sheetpack::packSheet(keys, pictures, kPadding);
    std::string error;
    if (!sheetpack::writePng(pngPath, sheetpack::composeSheet(sheet), error)) {
        std::fprintf(stderr, "sheetpack: %s\n", error.c_str());
        return 1;
    }
    std::ofstream plist(plistPath, std::ios::binary | std::ios::trunc);
    plist << sheetpack::sheetPlist(sheet, baseName(pngPath));
    if (!plist.good()) {
        std::fprintf(stderr, "sheetpack: %s: cannot write\n", plistPath.c_str());
        return 1;
    }
    return 0;
}
