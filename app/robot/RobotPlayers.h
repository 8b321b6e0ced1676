#pragma once

// Registers the game's robot players with the runner (--autoplay NAME). Call before the
// command line is read.
void registerRobotPlayers();
