#include "game/FilePathUtil.h"

#include <vector>

#include "engine/files/FileUtils.h"
#include "framework/platform/STSystemFunction.h"

std::unique_ptr<std::unordered_map<std::string, int>> FilePathUtil::numCache;

int FilePathUtil::getFileNum(std::string dir) {
    if (!numCache) {
        numCache = std::make_unique<std::unordered_map<std::string, int>>();
        numCache->max_load_factor(1.0f);
    }
    if (auto found = numCache->find(dir); found != numCache->end()) return found->second;

    STSystemFunction platform;
    int count = platform.listAssetFiles(dir);
    // Search paths may be written from the packaged tree ("assets/studio/"): the platform
    // counts from inside it. The asset root (an empty prefix) comes last.
    std::vector<std::string> prefixes = kt::FileUtils::getInstance()->getSearchPaths();
    prefixes.emplace_back();
    for (std::size_t i = 0; count == 0 && i < prefixes.size(); ++i) {
        std::string prefix = prefixes[i];
        if (const std::size_t at = prefix.find("assets/"); at != std::string::npos)
            prefix.erase(at, 7);
        count = platform.listAssetFiles(prefix + dir);
    }
    (*numCache)[dir] = count;
    return count;
}
