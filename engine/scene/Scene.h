#pragma once

#include "engine/scene/Node.h"

namespace kt {

// The root of a screen's tree; its content size is the visible size.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
};

}  // namespace kt
