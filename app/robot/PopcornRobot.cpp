#include "app/robot/PopcornRobot.h"

#include <string>

#include "app/drivers/MachineDriver.h"
#include "app/drivers/PlayScreen.h"
#include "app/drivers/ScoopDriver.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/StripCornDriver.h"
#include "engine/platform/Harness.h"

bool PopcornRobot::playRound() {
    const auto takeShot = [&](const std::string& label, const auto&) { shot(label); };
    ShellDriver shell(harness());
    if (!shell.reachChoice(takeShot) || !shell.choosePopcorn()) return false;
    // The popcorn steps in the order the game plays them: one line a screen.
    if (!playScreen<StripCornDriver>(harness(), takeShot) ||
        !playScreen<MachineDriver>(harness(), takeShot) ||
        !playScreen<ScoopDriver>(harness(), takeShot))
        return false;
    // The decoration step follows; until the game has it, the scooping step stays on show.
    harness().waitFor(
        [&] {
            return shell.currentScreen() != ScoopDriver::kScreen ||
                   !harness().getTraceFacts("log PopcornScoopLayer: no screen").empty();
        },
        6.0);
    return true;
}
