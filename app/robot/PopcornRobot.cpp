#include "app/robot/PopcornRobot.h"

#include <string>

#include "app/drivers/MachineDriver.h"
#include "app/drivers/PlayScreen.h"
#include "app/drivers/PopcornDecorationDriver.h"
#include "app/drivers/PopcornEatDriver.h"
#include "app/drivers/ScoopDriver.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/StripCornDriver.h"
#include "engine/platform/Harness.h"

bool PopcornRobot::playRound() {
    const auto takeShot = [&](const std::string& label, const auto&) { shot(label); };
    ShellDriver shell(harness());
    if (!reachChoice(takeShot) || !shell.choosePopcorn()) return false;
    // The popcorn steps in the order the game plays them: one line a screen.
    if (!playScreen<StripCornDriver>(harness(), takeShot) ||
        !playScreen<MachineDriver>(harness(), takeShot) ||
        !playScreen<ScoopDriver>(harness(), takeShot))
        return false;
    // Each round of a run decorates the box another way.
    PopcornDecorationDriver decoration(harness(), roundSeed());
    if (!decoration.waitForScreen(PopcornDecorationDriver::kScreen, 15) ||
        !decoration.play(takeShot) || !playScreen<PopcornEatDriver>(harness(), takeShot))
        return false;
    // The round ends back at the food choice.
    return shell.waitForScreen("ChooseLayer", 5);
}
