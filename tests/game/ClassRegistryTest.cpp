#include "framework/BaseStepLayer.h"
#include "framework/DynObject.h"
#include "framework/StudioLayer.h"
#include "game/ChooseLayer.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

DynObject* impostor() {
    return nullptr;
}

class ClassRegistryTest : public ShellFixture {
protected:
    SceneFiles files;
};

TEST_F(ClassRegistryTest, ScreensAreMadeByNameAndTheFirstRegistrationWins) {
    // Screens created directly are not in the registry.
    EXPECT_EQ(DynObject::createDynObject("HomeLayer"), nullptr);
    EXPECT_EQ(DynObject::createDynObject("LoadingLayer"), nullptr);
    EXPECT_EQ(DynObject::createDynObject("NoSuchScreen"), nullptr);

    auto* choice = dynamic_cast<BaseStepLayer*>(DynObject::createDynObject("ChooseLayer"));
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->getClassInfo(), &ChooseLayer::_classInfo);
    ASSERT_NE(choice->getStudioLayer(), nullptr);
    EXPECT_NE(choice->getStudioLayer()->getNodeByName("Popcorn"), nullptr);
    EXPECT_EQ(choice->getPromptHand(), choice->getStudioLayer()->getNodeByName("finger"));

    // A second record under a taken name changes nothing; a null record is ignored.
    static DynClassInfo second("ChooseLayer", &impostor);
    Register(&second);
    Register(nullptr);
    EXPECT_NE(dynamic_cast<ChooseLayer*>(DynObject::createDynObject("ChooseLayer")), nullptr);
    EXPECT_NE(dynamic_cast<StudioLayer*>(DynObject::createDynObject("StudioLayer")), nullptr);
}

// Registration is static alone: every screen made by name and every component is in the
// registry before anything is called, and the screens made directly are not.
TEST_F(ClassRegistryTest, TheRegistryHoldsTheClassesMadeByNameAndNoOthers) {
    for (const char* name :
         {"ChooseLayer", "PopcornStripCorn", "PopcornMachineLayer", "PopcornScoopLayer",
          "SodaChooseLayer", "SodaFallLayer", "StudioLayer", "AblumLayer"}) {
        SCOPED_TRACE(name);
        DynObject* made = DynObject::createDynObject(name);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->getClassInfo()->className, name);
    }
    for (const char* name :
         {"LoadingLayer", "HomeLayer", "particleLayer", "PopcornDecorationLayer", "PopcornEatLayer",
          "SodaAddCreamLayer", "SodaDecorationLayer", "SodaEatLayer"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(DynObject::createDynObject(name), nullptr);
    }
}

}  // namespace
