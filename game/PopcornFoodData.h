#pragma once

#include <string>
#include <vector>

#include "game/DecorationStore.h"

// The popcorn box being decorated: which scene nodes make it up, and the picture paths of
// every decoration category.
class PopcornFoodData {
public:
    PopcornFoodData() = delete;

    static void addDecoration(const std::string& category, kt::Node* node);
    static DecorationStore::NodeList getDecoration(const std::string& category);
    static void eraseDecoration(const std::string& category);
    static void clearDecoration();

    // Icon 0 removes the decoration; icon i >= 1 stands for decoration i - 1.
    static std::vector<std::string> getIconPath(const std::string& category);
    // The main picture of a decoration first, then its extra layers. "sprinkle" gives sprite
    // frame names (its sheet is loaded into the frame cache), the rest file paths.
    static std::vector<std::string> getDecorationPath(const std::string& category, int index);

    static DecorationStore decorations;
};
