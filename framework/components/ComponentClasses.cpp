/*
 * Registers the component classes by passing the address of each one's static _classInfo to
 * DynObject::Register. Naming the objects here is also what makes the linker keep their files.
 */
#include "framework/components/ComponentClasses.h"

#include "framework/components/AccleComponent.h"
#include "framework/components/AccleRoteComponent.h"
#include "framework/components/DragFall.h"
#include "framework/components/LQComponent.h"
#include "framework/components/MoveHideShade.h"
#include "framework/components/ShakeComponent.h"
#include "framework/components/TouchAccleRoteComponent.h"
#include "framework/components/TouchComponent.h"
#include "framework/components/TouchLineComonent.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/components/TouchNodeComponent.h"

void registerComponentClasses() {
    // A new component class belongs in this list as well. The pointers stay valid after the call,
    // since they point to static objects and not to copies.
    for (const DynClassInfo* info :
         {&DynObject::_classInfo, &LQComponent::_classInfo, &ShakeComponent::_classInfo,
          &TouchMoveComponent::_classInfo, &TouchLineComonent::_classInfo,
          &TouchNodeComponent::_classInfo, &TouchComponent::_classInfo,
          &AccleComponent::_classInfo, &AccleRoteComponent::_classInfo,
          &TouchAccleRoteComponent::_classInfo, &MoveHideShade::_classInfo,
          &DragFall::_classInfo}) {
        DynObject::Register(info);
    }
}
