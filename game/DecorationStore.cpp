/*
 * Keeps nodes in lists by category name, in the order they were added.
 */
#include "game/DecorationStore.h"

void DecorationStore::addDecoration(const std::string& category, kt::Node* node) {
    if (!node) return;
    _categories[category].emplace_back(node);
}

DecorationStore::NodeList DecorationStore::getDecoration(const std::string& category) const {
    // Looking up with find adds no empty entry for an unknown category.
    auto found = _categories.find(category);
    return found == _categories.end() ? NodeList{} : found->second;
}

void DecorationStore::eraseDecoration(const std::string& category) { _categories.erase(category); }

void DecorationStore::clearDecoration() { _categories.clear(); }
