/*
 * Starts a program with a merged environment, sends its stdout and stderr to files or /dev/null,
 * waits for it to end and reads the files back. Files rather than pipes mean that the child cannot
 * block on a full pipe while this process waits.
 */
#include "Program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

Finished runProgram(const std::vector<std::string>& arguments, const std::filesystem::path& folder,
                    const std::vector<std::string>& environment, bool keepOutput) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // This process's environment with the given entries replacing those of the same name.
    std::vector<std::string> entries;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        bool replaced = false;
        // The "=" is part of the comparison, so a change to "AB=2" leaves "A=1" alone. An entry
        // without "=" yields an empty name, as npos + 1 wraps to 0.
        for (const std::string& change : environment)
            replaced |=
                text.substr(0, text.find('=') + 1) == change.substr(0, change.find('=') + 1);
        if (!replaced) entries.push_back(text);
    }
    entries.insert(entries.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    // Pointers are taken once entries is complete; a vector that grows moves its strings and would
    // leave them dangling.
    for (std::string& entry : entries) envp.push_back(entry.data());
    envp.push_back(nullptr);

    const std::filesystem::path errorFile = folder / "stderr.txt";
    const std::filesystem::path outputFile = folder / "stdout.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 1, keepOutput ? outputFile.c_str() : "/dev/null",
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t child = 0;
    Finished finished;
    // posix_spawn does not search PATH, so the first argument must be a path to the program.
    const int started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // A program that could not be started gives the default result: exited false, code -1, no
    // text.
    if (started != 0) return finished;
    int status = 0;
    waitpid(child, &status, 0);
    finished.exited = WIFEXITED(status);
    finished.code = finished.exited ? WEXITSTATUS(status) : -1;
    finished.errors = readFile(errorFile);
    if (keepOutput) finished.output = readFile(outputFile);
    return finished;
}
