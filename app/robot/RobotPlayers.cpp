#include "app/robot/RobotPlayers.h"

#include <memory>

#include "app/robot/PopcornRobot.h"
#include "app/robot/SodaRobot.h"
#include "engine/platform/RobotPlayer.h"

void registerRobotPlayers() {
    kt::registerRobotPlayer("popcorn", [] { return std::make_unique<PopcornRobot>(); });
    kt::registerRobotPlayer("soda", [] { return std::make_unique<SodaRobot>(); });
}
