#pragma once

#include <string>
#include <vector>

// Which food the player is making. Memory only: every launch starts with popcorn.
class FoodData {
public:
    FoodData() = delete;

    static const std::vector<std::string>& getAllModuleNames();
    static const std::string& getModuleName();
    static void setModuleName(const std::string& name);

    static const std::vector<std::string> ModuleNames;
    static std::string moduleName;
};
