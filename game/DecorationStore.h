#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

// The scene nodes that make up each part of a decorated food, by category, in the order they
// were added. Every node is held by a reference, so it outlives the screen that made it.
class DecorationStore {
public:
    using NodeList = std::vector<kt::RefPtr<kt::Node>>;

    // Appends the node (twice if added twice); a null node is ignored.
    void addDecoration(const std::string& category, kt::Node* node);
    // A copy holding its own references; empty for a missing category.
    NodeList getDecoration(const std::string& category) const;
    void eraseDecoration(const std::string& category);
    void clearDecoration();

private:
    std::unordered_map<std::string, NodeList> _categories;
};
