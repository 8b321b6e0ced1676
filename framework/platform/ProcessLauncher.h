#pragma once

#include <string>
#include <vector>

// Starts a helper program with an argument vector (never through a shell, so no argument
// can change what runs) and does not wait for it. Finished helpers are reaped on later calls.
class ProcessLauncher {
public:
    // False, with one log line, when the program cannot be started (e.g. not installed).
    static bool launch(const std::vector<std::string>& arguments);
    // Collects helpers that have finished; never blocks.
    static void reapFinished();

private:
    static std::vector<int>& running();
};
