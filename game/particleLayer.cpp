#include "game/particleLayer.h"

#include "framework/StudioLayer.h"

particleLayer* particleLayer::create() {
    return kt::make<particleLayer>();
}

bool particleLayer::init() {
    if (!BaseStepLayer::init()) return false;
    if (StudioLayer* layer = addStudioLayer("particleLayer.csb")) layer->playNodeSound("particle");
    return true;
}
