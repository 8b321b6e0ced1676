#include "game/FoodData.h"

const std::vector<std::string> FoodData::ModuleNames = {"Popcorn", "Soda"};
std::string FoodData::moduleName = "Popcorn";

const std::vector<std::string>& FoodData::getAllModuleNames() { return ModuleNames; }
const std::string& FoodData::getModuleName() { return moduleName; }
void FoodData::setModuleName(const std::string& name) { moduleName = name; }
