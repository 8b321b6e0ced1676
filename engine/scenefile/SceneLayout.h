#pragma once

namespace kt {

class Node;

// The layout pass: places every node below `root` that has a layout rule against its
// parent's content size, parents before children. Run it after giving the root its real
// size (the visible size for a screen). Running it again gives the same result.
void applySceneLayout(Node* root);

}  // namespace kt
