/*
 * Fills the class registry in one call, the component classes through their own function and then
 * three layers by their class records.
 */
#include "app/GameClasses.h"

#include "framework/DynObject.h"
#include "framework/StudioLayer.h"
#include "framework/components/ComponentClasses.h"
#include "framework/widgets/AblumLayer.h"
#include "game/ChooseLayer.h"

void registerGameClasses() {
    registerComponentClasses();
    DynObject::Register(&StudioLayer::_classInfo);
    DynObject::Register(&AblumLayer::_classInfo);
    DynObject::Register(&ChooseLayer::_classInfo);
}
