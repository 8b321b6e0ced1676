#include "app/robot/SodaRobot.h"

#include <string>

#include "app/drivers/PlayScreen.h"
#include "app/drivers/ShellDriver.h"
#include "app/drivers/SodaAddCreamDriver.h"
#include "app/drivers/SodaChooseDriver.h"
#include "app/drivers/SodaDecorationDriver.h"
#include "app/drivers/SodaFallDriver.h"
#include "engine/platform/Application.h"
#include "engine/platform/Harness.h"

bool SodaRobot::playRound() {
    const auto takeShot = [&](const std::string& label, const auto&) { shot(label); };
    const kt::Application* app = kt::Application::getRunning();
    const unsigned seed = app ? app->getSeed() : 0;
    ShellDriver shell(harness());
    if (!shell.reachChoice(takeShot) || !shell.chooseSoda()) return false;

    // The soda steps in the order the game plays them: one block a screen.
    SodaChooseDriver choose(harness(), seed % SodaChooseDriver::kMachines);
    if (!choose.waitForScreen(SodaChooseDriver::kScreen, 15) || !choose.play(takeShot))
        return false;
    if (!playScreen<SodaFallDriver>(harness(), takeShot)) return false;
    SodaAddCreamDriver cream(harness(), seed / SodaChooseDriver::kMachines);
    if (!cream.waitForScreen(SodaAddCreamDriver::kScreen, 15) || !cream.play(takeShot))
        return false;
    if (!playScreen<SodaDecorationDriver>(harness(), takeShot)) return false;
    // The eating step follows; until the game has it, the decoration step stays on show.
    harness().waitFor(
        [&] {
            return shell.currentScreen() != SodaDecorationDriver::kScreen ||
                   !harness().getTraceFacts("log SodaDecorationLayer: no screen").empty();
        },
        4.0);
    shot();
    return true;
}
