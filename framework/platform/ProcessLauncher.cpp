/*
 * Spawns helper programs and keeps their process ids in one shared list, so that finished ones can
 * be collected later. launch sweeps that list before it starts anything, so an exited helper
 * lingers at most until the next launch or an explicit reapFinished.
 */
#include "framework/platform/ProcessLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"

extern char** environ;

std::vector<int>& ProcessLauncher::running() {
    static std::vector<int> pids;
    return pids;
}

void ProcessLauncher::reapFinished() {
    auto& pids = running();
    std::erase_if(pids, [](int pid) {
        int status = 0;
        // WNOHANG yields 0 for a helper still running, which stays listed; ECHILD means there is
        // no such child left to wait for, so its entry goes too.
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

bool ProcessLauncher::launch(const std::vector<std::string>& arguments) {
    reapFinished();
    if (arguments.empty() || arguments.front().empty()) return false;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument vector must end in a null pointer; the other entries borrow the caller's
    // strings, which outlive the spawn call.
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        kt::log(arguments.front() + " could not be started: " + std::strerror(error));
        return false;
    }
    running().push_back(pid);
    return true;
}
