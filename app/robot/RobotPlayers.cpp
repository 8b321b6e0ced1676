#include "app/robot/RobotPlayers.h"

#include <memory>

#include "app/robot/BothFoodsRobot.h"
#include "app/robot/MonkeyRobot.h"
#include "app/robot/PopcornRobot.h"
#include "app/robot/SodaRobot.h"
#include "engine/platform/RobotPlayer.h"

void registerRobotPlayers() {
    // The first is what --autoplay without a name plays: a round of each food.
    kt::registerRobotPlayer("both", [] { return std::make_unique<BothFoodsRobot>(); });
    kt::registerRobotPlayer("popcorn", [] { return std::make_unique<PopcornRobot>(); });
    kt::registerRobotPlayer("soda", [] { return std::make_unique<SodaRobot>(); });
    kt::registerRobotPlayer("monkey", [] { return std::make_unique<MonkeyRobot>(); });
}
