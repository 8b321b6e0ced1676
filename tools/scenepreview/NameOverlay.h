#pragma once

#include <string>

#include "engine/math/AffineTransform.h"

namespace kt {
class Image;
class Node;
}  // namespace kt

namespace scenepreview {

// Draws, over a rendered frame, the box of every named node below `root` and its name, so a
// scene can be checked by eye against the names its code uses. Returns false (and draws
// boxes without names) when the font cannot be loaded.
bool drawNodeNames(kt::Image& frame, kt::Node* root, const kt::AffineTransform& worldToPixels,
                   const std::string& fontFile);

}  // namespace scenepreview
