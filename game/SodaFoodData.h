#pragma once

#include <string>
#include <vector>

#include "game/DecorationStore.h"

// The ice-cream soda being made: its flavour, its ice-cream kind, the scene nodes of the
// decorated cup, and the picture paths of every decoration category.
class SodaFoodData {
public:
    SodaFoodData() = delete;

    static const std::vector<std::string>& getAllFlavor();
    static const std::string& getFlavor();
    static void setFlavor(const std::string& flavor);
    static int getIcecreamIndex();
    static void saveIcecreamIndex(int index);
    // The soda in the cup, in two layers, for the chosen flavour.
    static std::vector<std::string> getInCupPath();

    static void addDecoration(const std::string& category, kt::Node* node);
    static DecorationStore::NodeList getDecoration(const std::string& category);
    static void eraseDecoration(const std::string& category);
    static void clearDecoration();

    // Every category but "cream" starts with the remove icon.
    static std::vector<std::string> getIconPath(const std::string& category);
    // "sprinkle" gives sprite frame names (its sheet is loaded into the frame cache) and stops
    // at the first missing layer; the rest are file paths.
    static std::vector<std::string> getDecorationPath(const std::string& category, int index);

    static const std::vector<std::string> flavorNames;
    static std::string flavor;
    static int icecreamIndex;
    static DecorationStore decorations;
};
