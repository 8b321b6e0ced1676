/*
 * Keeps one list of robot names with their factories for the whole process; a robot is made only
 * when asked for by name.
 */
#include "engine/platform/RobotPlayer.h"

#include <utility>

namespace kt {

namespace {
// In registration order, so "the first registered" means something.
std::vector<std::pair<std::string, RobotPlayerFactory>>& registry() {
    static std::vector<std::pair<std::string, RobotPlayerFactory>> robots;
    return robots;
}
}  // namespace

void registerRobotPlayer(const std::string& name, RobotPlayerFactory factory) {
    for (auto& [known, existing] : registry()) {
        if (known == name) {
            // Replaced in place, so a robot that was first stays the choice for an empty name.
            existing = std::move(factory);
            return;
        }
    }
    registry().emplace_back(name, std::move(factory));
}

std::unique_ptr<RobotPlayer> createRobotPlayer(const std::string& name) {
    // An entry with an empty factory is passed over, and the search goes on.
    for (auto& [known, factory] : registry())
        if ((name.empty() || known == name) && factory) return factory();
    return nullptr;
}

std::vector<std::string> getRobotPlayerNames() {
    std::vector<std::string> names;
    for (auto& entry : registry()) names.push_back(entry.first);
    return names;
}

}  // namespace kt
