/*
 * Checks a drag component that changes the look of a container while it is carried, by hiding the
 * container's own picture and showing a child picture instead. Each test builds a container with
 * chosen children, drags it, and compares opacities during the carry and after the release. Which
 * child names are present decides what happens: "moving", "noshade" or none.
 */
#include <string>
#include <vector>

#include "framework/components/LQRect.h"
#include "framework/components/MoveHideShade.h"
#include "tests/components/ComponentTestScene.h"
#include "tests/components/EventRecorder.h"

namespace {

class PourComponentsTest : public ComponentTestScene {
protected:
    // A 100 x 100 container centred at (200, 200) with the named picture children.
    kt::Node* makeContainer(const std::vector<std::string>& pictures) {
        kt::Node* container = addNode({200, 200}, {100, 100});
        container->setName("bottle");
        for (const auto& name : pictures) {
            kt::Node* picture = addNode({50, 50}, {100, 100}, container);
            picture->setName(name);
            // "moving" starts invisible, so seeing it at 255 later proves that the drag showed it;
            // "noshade" is opaque from the start.
            if (name != "noshade") picture->setOpacity(0);
        }
        return container;
    }
};

TEST_F(PourComponentsTest, MovingPictureShowsWhileCarriedAndHidesWhenHome) {
    kt::Node* bottle = makeContainer({"moving"});
    auto* drag = MoveHideShade::create();
    drag->setMoveType(MoveBackHome);
    bottle->addComponent(drag);
    kt::Node* moving = bottle->getChildByName("moving");

    dragTo({200, 200}, {300, 300});
    EXPECT_EQ(bottle->getOpacity(), 0);
    // With cascading on, the container's opacity of 0 would hide its children too.
    EXPECT_FALSE(bottle->isCascadeOpacityEnabled());
    EXPECT_EQ(moving->getDisplayedOpacity(), 255) << "children keep their own opacity";
    touchUp({300, 300});
    // No target is set, so the release sends the container home; this wait covers the glide.
    run(0.25f);
    EXPECT_EQ(bottle->getPosition(), (kt::Vec2{200, 200}));
    EXPECT_EQ(moving->getOpacity(), 0);
    EXPECT_EQ(bottle->getOpacity(), 255);
}

TEST_F(PourComponentsTest, ShadowFadesBackInWhenHome) {
    kt::Node* bottle = makeContainer({"noshade"});
    auto* drag = MoveHideShade::create();
    drag->setMoveType(MoveBackHome);
    bottle->addComponent(drag);

    dragTo({200, 200}, {300, 300});
    EXPECT_EQ(bottle->getOpacity(), 0);
    EXPECT_EQ(bottle->getChildByName("noshade")->getDisplayedOpacity(), 255);
    touchUp({300, 300});
    run(0.2f);  // home, the fade starts
    EXPECT_LT(bottle->getOpacity(), 255);
    run(0.2f);
    EXPECT_EQ(bottle->getOpacity(), 255);
}

TEST_F(PourComponentsTest, ContainerWithoutExtraPicturesStaysVisible) {
    kt::Node* bottle = makeContainer({});
    auto* drag = MoveHideShade::create();
    bottle->addComponent(drag);
    dragTo({200, 200}, {300, 300});
    // With no child to take its place, hiding the container would make it vanish during the drag.
    EXPECT_EQ(bottle->getOpacity(), 255);
    touchUp({300, 300});
}

}  // namespace
