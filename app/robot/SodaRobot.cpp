#include "app/robot/SodaRobot.h"

#include <string>

#include "app/drivers/PlayScreen.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/SodaAddCreamDriver.h"
#include "app/drivers/SodaChooseDriver.h"
#include "app/drivers/SodaDecorationDriver.h"
#include "app/drivers/SodaEatDriver.h"
#include "app/drivers/SodaFallDriver.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"

bool SodaRobot::playRound() {
    const auto takeShot = [&](const std::string& label, const auto&) { shot(label); };
    // Each round of a run picks another flavour, cream and decorations.
    const unsigned seed = roundSeed();
    ShellDriver shell(harness());
    if (!reachChoice(takeShot) || !shell.chooseSoda()) return false;

    // The soda steps in the order the game plays them: one block a screen.
    SodaChooseDriver choose(harness(), seed % SodaChooseDriver::kMachines);
    if (!choose.waitForScreen(SodaChooseDriver::kScreen, 15) || !choose.play(takeShot))
        return false;
    if (!playScreen<SodaFallDriver>(harness(), takeShot)) return false;
    SodaAddCreamDriver cream(harness(), seed / SodaChooseDriver::kMachines);
    if (!cream.waitForScreen(SodaAddCreamDriver::kScreen, 15) || !cream.play(takeShot))
        return false;
    SodaDecorationDriver decoration(harness(), seed);
    if (!decoration.waitForScreen(SodaDecorationDriver::kScreen, 15) ||
        !decoration.play(takeShot) || !playScreen<SodaEatDriver>(harness(), takeShot))
        return false;
    // The round ends back at the food choice.
    if (!shell.waitForScreen("ChooseLayer", 5)) return false;
    shot();
    return true;
}
