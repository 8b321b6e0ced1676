// The game started on a copy of the built asset tree with one file damaged: it must start,
// say which file is bad in one log line, reach the home screen and answer the back key there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "engine/files/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// The scene files read from launch to the home screen's exit question, in that order.
const char* const kScenesOnTheWayHome[] = {"loading/LoadingLayer.csb", "HomeLayer.csb",
                                           "popLayer/pop_yesno.csb"};
// Played by the loading screen as the food flies in.
const char* const kLoadingSound = "sound/general/ingredients_fly_in.mp3";

// A copy of the built tree in a temporary folder, used as the asset root while it lives.
class AssetCopy {
public:
    // In the temporary folder, or in that folder when given.
    explicit AssetCopy(const fs::path& folder = fs::temp_directory_path()) {
        const char* built = std::getenv("GAME_ASSET_ROOT");
        _source = built ? built : GAME_ASSET_OUTPUT_DIR;
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        _root = folder / ("vantorel-assets-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(_root);
        fs::copy(_source, _root, fs::copy_options::recursive);
        kt::FileUtils::getInstance()->setAssetRoot(_root.string());
    }
    ~AssetCopy() {
        kt::FileUtils::getInstance()->setAssetRoot(_source);
        std::error_code error;
        fs::remove_all(_root, error);
    }

    const fs::path& root() const { return _root; }
    // The file under one of the game's search folders, or empty.
    fs::path find(const std::string& name) const {
        for (const char* folder : {GAME_STUDIO_FOLDER, "android"})
            if (fs::is_regular_file(_root / folder / name)) return _root / folder / name;
        return {};
    }

    // Names of the files of that kind the scenes on the way home refer to, skipping one scene.
    std::vector<std::string> referencedOnTheWayHome(const std::string& suffix,
                                                    const std::string& skipScene = {}) const {
        std::vector<std::string> names;
        for (const char* scene : kScenesOnTheWayHome) {
            const fs::path path = find(scene);
            if (path.empty() || scene == skipScene) continue;
            std::ifstream in(path);
            const auto json = nlohmann::json::parse(in, nullptr, false);
            collectStrings(json, suffix, names);
        }
        std::erase_if(names, [this](const std::string& name) { return find(name).empty(); });
        return names;
    }

private:
    static void collectStrings(const nlohmann::json& json, const std::string& suffix,
                               std::vector<std::string>& out) {
        if (json.is_string()) {
            const std::string text = json.get<std::string>();
            if (text.size() > suffix.size() && text.ends_with(suffix)) out.push_back(text);
        } else if (json.is_structured()) {
            for (const auto& item : json) collectStrings(item, suffix, out);
        }
    }

    std::string _source;
    fs::path _root;
};

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The damaged file's name as the game asks for it, or empty when this build reads no such file
// on the way home.
struct Damage {
    const char* kind;
    std::function<std::string(const AssetCopy&)> apply;
    const char* repeatFault = nullptr;  // a known fault that tells the problem more than once
};

const Damage kDamages[] = {
    {"TruncatedScene",
     [](const AssetCopy& copy) -> std::string {
         for (const char* scene : kScenesOnTheWayHome) {
             const fs::path path = copy.find(scene);
             if (path.empty()) continue;
             fs::resize_file(path, fs::file_size(path) / 2);
             return scene;
         }
         return {};
     }},
    {"CorruptPicture",
     [](const AssetCopy& copy) -> std::string {
         const auto pictures = copy.referencedOnTheWayHome(".png");
         if (pictures.empty()) return {};
         // A PNG signature and a broken header chunk: the decoder's own error path.
         writeFile(copy.find(pictures.front()),
                   std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xff", 18) + "garbage");
         return pictures.front();
     }},
    {"MissingSound",
     [](const AssetCopy& copy) -> std::string {
         const fs::path path = copy.find(kLoadingSound);
         if (path.empty()) return {};
         fs::remove(path);
         return kLoadingSound;
     },
     "AudioEngine::playEffect logs a missing sound on every play "
     "(engine/audio/AudioEngine.cpp:108)"},
    {"GarbageParticleFile",
     [](const AssetCopy& copy) -> std::string {
         const auto particles = copy.referencedOnTheWayHome(".plist");
         if (particles.empty()) return {};
         writeFile(copy.find(particles.front()), "<?xml version=\"1.0\"?><plist><dict><key>ma");
         return particles.front();
     }},
};

// Test names and messages show the case, not its bytes.
void PrintTo(const Damage& value, std::ostream* out) {
    *out << value.kind;
}

class BadAssetsTest : public ::testing::TestWithParam<Damage> {};

TEST_P(BadAssetsTest, GameStartsSaysWhichFileAndReachesHome) {
    AssetCopy copy;
    const std::string damaged = GetParam().apply(copy);
    if (damaged.empty()) {
        GTEST_SKIP() << "this build reads no file of that kind on the way to the home screen";
    }
    GameRun run(11);
    ASSERT_TRUE(run.launched());
    ASSERT_TRUE(run.waitForScreen("HomeLayer", 15)) << "stopped on '" << run.screen() << "'";
    // The exit question reads its own scene file and pictures.
    run.harness().step(4);
    run.harness().pressBack();
    run.harness().step(1.5);
    run.harness().tapNode("btn_no");
    run.harness().step(1.5);
    EXPECT_TRUE(run.harness().isRunning());
    EXPECT_EQ(run.screen(), "HomeLayer");

    const auto lines = run.logLinesMentioning(damaged);
    ASSERT_FALSE(lines.empty()) << "no log line names " << damaged;
    // Every line names the file once; the same problem is not told again and again.
    EXPECT_LE(lines.size(), 1u) << "the log repeats the problem with " << damaged << " ("
                                << lines.size() << " lines, the first: " << lines.front() << ")";
}

INSTANTIATE_TEST_SUITE_P(OneBadFile, BadAssetsTest, ::testing::ValuesIn(kDamages),
                         [](const auto& info) { return std::string(info.param.kind); });

// The asset root given as a path relative to the working folder works like the absolute one.
TEST(AssetRootTest, RelativeRootLoadsPictures) {
    // Below the working folder, so that the relative path does not climb to the file system's
    // root (where "../" stops and any base would do).
    AssetCopy copy(fs::current_path());
    const fs::path relative = fs::relative(copy.root(), fs::current_path());
    kt::FileUtils::getInstance()->setAssetRoot(relative.string());
    GameRun run(12);
    ASSERT_TRUE(run.launched());
    ASSERT_TRUE(run.waitForScreen("HomeLayer", 15));
    run.harness().step(4);
    run.harness().pressBack();
    run.harness().step(1.5);
    EXPECT_EQ(run.logLinesMentioning("image:"), std::vector<std::string>{})
        << "pictures fail to load under the asset root " << relative;
}

}  // namespace
