/*
 * Prepares the engine for a fuzz process, turns raw bytes into files for readers that need a path,
 * and cleans up between inputs. A target calls setUpEngine at the start of each input, which costs
 * nothing after the first time, and endInput when it is done.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/scene/Director.h"

namespace fuzz {

namespace {
// The process id in the name keeps fuzz processes running side by side from overwriting each
// other's files. The folder is made on the first call only.
std::filesystem::path scratchFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("kt-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}
}  // namespace

void setUpEngine() {
    static bool done = false;
    if (done) return;
    done = true;
    kt::setLogSink([](std::string_view) {});
    kt::FileUtils* files = kt::FileUtils::getInstance();
    files->setAssetRoot(GAME_FUZZ_ASSETS);
    files->setSearchPaths({"studio/", "android/"});
    kt::AudioEngine::getInstance().useSilentBackend();
    kt::Director::getInstance()->reset();
}

std::string writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size) {
    const std::filesystem::path path = scratchFolder() / name;
    // The temporary stream closes at the end of this statement, so the bytes are written out
    // before a reader opens the path. Truncating keeps the tail of a longer earlier input out of
    // the file.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

std::string writeScratchFile(const std::string& name, const std::string& content) {
    return writeScratchFile(name, reinterpret_cast<const uint8_t*>(content.data()),
                            content.size());
}

void endInput() {
    kt::AutoreleasePool::current().drain();
    // The caches keep only files of the built tree (a missing name is not kept), so they stay
    // small; emptying them would reload every picture for every input.
    if (kt::SpriteFrameCache::getInstance()->getSpriteFrameCount() > 5000)
        kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
}

}  // namespace fuzz
