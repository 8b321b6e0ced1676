#pragma once

#include <string>
#include <vector>

namespace kt {
class Harness;
}  // namespace kt

// The way a child gets to each screen of the game from launch, played through the screens'
// drivers: the one route the monkey robot, the robustness tests and the soak all take before
// they go random.
namespace monkey_route {

// Every screen a player can reach, in playing order; the photo pop-ups are named after the
// eating screen they open over ("PopcornEatLayer+photo").
const std::vector<std::string>& screens();
// From a fresh start (the loading screen coming up) to that screen, settled. `seed` picks
// the soda's flavour and ice cream. False, after a log line, when a step did not come.
bool reach(kt::Harness& harness, const std::string& screen, unsigned seed);
// The game back to a fresh start in this process, as it is at launch: every scene dropped,
// the game's own state put back, the loading screen on show, the trace emptied.
void restart(kt::Harness& harness);

}  // namespace monkey_route
