#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// A scratch folder with a playable sound, a file that is not a sound, and a log catcher. The
// folder is a search path while the files exist, so that their full paths may be read.
struct AudioTestFiles {
    AudioTestFiles();
    ~AudioTestFiles();

    std::filesystem::path folder;
    std::string sound;    // a short, valid WAV file
    std::string garbage;  // named like an mp3, but not one
    std::string missing;  // never created
    std::vector<std::string> logLines;
    std::vector<std::string> savedSearchPaths;

    int logLinesMentioning(std::string_view text) const;
};
