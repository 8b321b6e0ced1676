#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The game's program run to its end as a separate process, with an argument vector (no shell).
struct Finished {
    bool exited = false;  // false: killed by a signal (a crash or a sanitizer abort)
    int code = -1;
    std::string output;  // stdout, when asked for
    std::string errors;  // stderr
};

// Runs the program with the environment changed by "NAME=VALUE" entries (an empty value is
// set, not removed); its output goes through files in the folder.
Finished runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                    const std::vector<std::string>& environment = {}, bool keepOutput = false);
