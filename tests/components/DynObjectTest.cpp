/*
 * Checks that objects can be made from a class name: which names give an object, which give null,
 * and what happens when a taken name is registered again. Each test asks createDynObject by name
 * and looks at the returned object or at null. The class infos built here are static, so a pointer
 * kept to one stays valid after its test body has returned.
 */
#include <gtest/gtest.h>

#include <memory>

#include "framework/DynObject.h"
#include "framework/components/LQComponent.h"
#include "tests/components/ComponentTestScene.h"

namespace {

DynObject* makeNothing() { return nullptr; }

// The scene fixture drains the autorelease pool between tests.
class DynObjectTest : public ComponentTestScene {};

TEST_F(DynObjectTest, CreatesRegisteredClassesByName) {
    // The caller owns this plain root object, so the unique_ptr deletes it; the component made
    // below is left to the autorelease pool.
    std::unique_ptr<DynObject> root(DynObject::createDynObject("DynObject"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getClassInfo()->className, "DynObject");

    DynObject* made = DynObject::createDynObject("LQComponent");
    auto* component = dynamic_cast<LQComponent*>(made);
    // A dynamic_cast of null is null, so this one check catches both a failed creation and an
    // object of the wrong type.
    ASSERT_NE(component, nullptr);
    EXPECT_EQ(component->getName(), "LQComponent");
    EXPECT_EQ(component->getReferenceCount(), 1u) << "handed to the autorelease pool";
}

TEST_F(DynObjectTest, UnknownNamesAndNullFactoriesYieldNull) {
    EXPECT_EQ(DynObject::createDynObject("HomeLayer"), nullptr);
    static DynClassInfo noFactory("DynObjectTestNoFactory", nullptr);
    EXPECT_EQ(DynObject::createDynObject("DynObjectTestNoFactory"), nullptr);
    static DynClassInfo failing("DynObjectTestFailing", &makeNothing);
    EXPECT_EQ(DynObject::createDynObject("DynObjectTestFailing"), nullptr);
}

TEST_F(DynObjectTest, FirstRegistrationWins) {
    // This factory returns null, so a non-null result below can only come from the entry that was
    // there first.
    static DynClassInfo impostor("LQComponent", &makeNothing);
    Register(&impostor);
    Register(nullptr);
    EXPECT_NE(DynObject::createDynObject("LQComponent"), nullptr);
}

TEST_F(DynObjectTest, EveryComponentClassIsCreatableByItsName) {
    for (const char* name :
         {"LQComponent", "ShakeComponent", "TouchMoveComponent", "TouchLineComonent",
          "TouchNodeComponent", "TouchComponent", "AccleComponent", "AccleRoteComponent",
          "TouchAccleRoteComponent", "MoveHideShade", "DragFall"}) {
        SCOPED_TRACE(name);
        auto* component = dynamic_cast<LQComponent*>(DynObject::createDynObject(name));
        ASSERT_NE(component, nullptr);
        EXPECT_EQ(component->getName(), name);
        EXPECT_EQ(component->getClassInfo()->className, name);
    }
}

}  // namespace
