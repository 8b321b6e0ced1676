#pragma once

// The game's process-wide state back to how a fresh process starts: the framework's (see
// framework/ProcessState.h), the food chosen, the soda's flavour and ice cream, both
// decoration stores and the file-count cache. Tests call it between apps (through
// tests/support/ProcessReset.h).
void resetGameState();

// The pieces, each defined beside the state it restores.
void resetFoodChoice();  // game/FoodData.cpp
void resetSodaChoice();  // game/SodaFoodData.cpp
