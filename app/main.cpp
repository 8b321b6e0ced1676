// The game's executable: the runner with the game's start-up.
#include "app/AppDelegate.h"
#include "app/robot/RobotPlayers.h"
#include "engine/platform/Application.h"

int main(int argc, char** argv) {
    registerRobotPlayers();
    AppDelegate delegate;
    return kt::runApplication(delegate, argc, argv);
}
