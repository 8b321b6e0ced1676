/*
 * Holds the chosen food as one process-wide string, first set to kFirstModule and returned there
 * by resetFoodChoice; setModuleName stores its argument without checking it against ModuleNames.
 */
#include "game/FoodData.h"

#include "game/GameState.h"

const std::vector<std::string> FoodData::ModuleNames = {"Popcorn", "Soda"};
const char* const kFirstModule = "Popcorn";

std::string FoodData::moduleName = kFirstModule;

void resetFoodChoice() {
    FoodData::moduleName = kFirstModule;
}

const std::vector<std::string>& FoodData::getAllModuleNames() {
    return ModuleNames;
}
const std::string& FoodData::getModuleName() {
    return moduleName;
}
void FoodData::setModuleName(const std::string& name) {
    moduleName = name;
}
