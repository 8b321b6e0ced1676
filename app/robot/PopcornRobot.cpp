#include "app/robot/PopcornRobot.h"

#include <string>

#include "app/drivers/MachineDriver.h"
#include "app/drivers/PlayScreen.h"
#include "app/drivers/PopcornDecorationDriver.h"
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
        !playScreen<ScoopDriver>(harness(), takeShot) ||
        !playScreen<PopcornDecorationDriver>(harness(), takeShot))
        return false;
    return true;
}
