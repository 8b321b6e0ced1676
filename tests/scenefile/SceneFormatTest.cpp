// The scene format is written down three times: the reader's tables, the checker that turns
// scene sources into runtime files (tools/assets/check_scene.py) and docs/scene-format.md.
// They must name the same node types, timeline tracks and eases.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/scenefile/SceneReader.h"

namespace {

std::vector<std::string> sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

// What the checker prints for --tables; null when it could not be run.
nlohmann::json checkerTables() {
    const std::string command =
        "python3 '" GAME_SOURCE_DIR "/tools/assets/check_scene.py' --tables";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe) return nullptr;
    std::string output;
    std::array<char, 512> chunk{};
    while (std::fgets(chunk.data(), chunk.size(), pipe.get())) output += chunk.data();
    return nlohmann::json::parse(output, nullptr, false);
}

std::string formatDocument() {
    std::ifstream file(GAME_SOURCE_DIR "/docs/scene-format.md");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(SceneFormatTest, TheCheckerKnowsWhatTheReaderKnows) {
    const kt::SceneFormat reader = kt::SceneReader::format();
    const nlohmann::json checker = checkerTables();
    ASSERT_TRUE(checker.is_object()) << "check_scene.py --tables gave no tables";
    EXPECT_EQ(sorted(reader.nodeTypes), checker["nodeTypes"].get<std::vector<std::string>>());
    EXPECT_EQ(sorted(reader.tracks), checker["tracks"].get<std::vector<std::string>>());
    EXPECT_EQ(sorted(reader.eases), checker["eases"].get<std::vector<std::string>>());
}

TEST(SceneFormatTest, TheFormatDocumentNamesEveryTypeTrackAndEaseFamily) {
    const std::string document = formatDocument();
    ASSERT_FALSE(document.empty());
    const kt::SceneFormat reader = kt::SceneReader::format();
    std::vector<std::string> names = reader.nodeTypes;
    names.insert(names.end(), reader.tracks.begin(), reader.tracks.end());
    // The document names the eases by family ("sineIn, sineOut, sineInOut, and the same for
    // `quad`, ..."): each family is named once.
    for (std::string ease : reader.eases) {
        for (const char* kind : {"InOut", "In", "Out"})
            if (ease.size() > std::string(kind).size() && ease.ends_with(kind)) {
                ease.resize(ease.size() - std::string(kind).size());
                break;
            }
        names.push_back(ease);
    }
    for (const std::string& name : names)
        EXPECT_NE(document.find("`" + name), std::string::npos)
            << name << " is not in docs/scene-format.md";
}

}  // namespace
