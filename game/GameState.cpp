/*
 * Restores the process-wide state by calling each owner in turn; dropping the file-count map makes
 * the next getFileNum build a new one.
 */
#include "game/GameState.h"

#include "framework/ProcessState.h"
#include "game/FilePathUtil.h"
#include "game/PopcornFoodData.h"
#include "game/SodaFoodData.h"

void resetGameState() {
    resetFrameworkState();
    resetFoodChoice();
    resetSodaChoice();
    PopcornFoodData::decorations.clearDecoration();
    SodaFoodData::decorations.clearDecoration();
    FilePathUtil::numCache.reset();
}
