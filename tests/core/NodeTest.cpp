/*
 * Steps a scene frame by frame and checks how nodes order their children, convert between spaces,
 * survive removal and release what they hold. The tests build small trees under the fixture's
 * scene, attach actions, scheduled callbacks or components, advance time, then compare positions,
 * counters or logs with worked values. Frees are seen through a shared count of live instances,
 * which the tests using it set to zero before they create nodes. Raw node pointers rely on the
 * tree for ownership, so a node that must outlive its removal is held in a RefPtr.
 */
#include <memory>
#include <string>
#include <vector>

#include "tests/support/SteppedScene.h"
#include "engine/actions/Actions.h"
#include "engine/scene/Component.h"
#include "engine/scene/Transition.h"

namespace {

using kt::Vec2;

// A node that counts the live instances, to see what is freed.
class Counted : public kt::Node {
public:
    static Counted* create() { return kt::make<Counted>(); }
    Counted() { ++live; }
    ~Counted() override { --live; }
    // Shared by the tests in this process, so each test that reads it resets it first; a leftover
    // from an earlier test would otherwise shift the count.
    static inline int live = 0;
};

class NodeTest : public SteppedScene {};

// Returns the names in the order getChildren gives them, so comparing the result checks the sort
// order as well as the membership.
std::vector<std::string> namesOf(const kt::Node* parent) {
    std::vector<std::string> names;
    for (const kt::Node* child : parent->getChildren()) names.push_back(child->getName());
    return names;
}

// --- Z-order -------------------------------------------------------------------------------

TEST_F(NodeTest, ChildrenSortByZThenArrivalAndReorder) {
    kt::Node* parent = addNode();
    const std::pair<const char*, int> children[] = {
        {"c1", 0}, {"c2", -1}, {"c3", 2}, {"c4", 0}, {"c5", -1}};
    for (auto [name, z] : children) parent->addChild(kt::Node::create(), z, name);
    using Names = std::vector<std::string>;
    // The two at -1 come first in order of arrival (c2, c5), then the two at 0 (c1, c4), then c3
    // at 2.
    EXPECT_EQ(namesOf(parent), (Names{"c2", "c5", "c1", "c4", "c3"}));

    // c1 joins c3 at z 2 and lands behind it although it was added earlier, because a reorder
    // counts as a new arrival.
    parent->reorderChild(parent->getChildByName("c1"), 2);
    EXPECT_EQ(namesOf(parent), (Names{"c2", "c5", "c4", "c3", "c1"})) << "a reorder arrives last";
    // c2 already has z -1. Were this treated as a new arrival, c2 would drop behind c5.
    parent->getChildByName("c2")->setLocalZOrder(-1);
    EXPECT_EQ(namesOf(parent), (Names{"c2", "c5", "c4", "c3", "c1"})) << "same z: no move";
    parent->getChildByName("c3")->setLocalZOrder(-5);
    EXPECT_EQ(namesOf(parent), (Names{"c3", "c2", "c5", "c4", "c1"}));
    EXPECT_EQ(parent->getChildByName("c3")->getLocalZOrder(), -5);

    // getChildByName looks at direct children only, while findChildByName also descends, so only
    // the second finds a grandchild.
    parent->getChildByName("c5")->addChild(kt::Node::create(), 0, "deep");
    EXPECT_EQ(parent->getChildByName("deep"), nullptr);
    ASSERT_NE(parent->findChildByName("deep"), nullptr);
    EXPECT_EQ(parent->findChildByName("deep")->getParent()->getName(), "c5");
}

// --- Spaces --------------------------------------------------------------------------------

struct Rig {
    // Borrowed pointers: the nodes belong to the tree under the root given to makeRig and are
    // valid only while something keeps them there.
    kt::Node* parent;
    kt::Node* child;
    kt::Node* grandchild;
};

// A parent at (100, 200), anchored in its middle, scaled 2 and turned 90 degrees clockwise;
// a child at (10, 0) in it, turned back and halved; a grandchild at (4, 0) in that.
Rig makeRig(kt::Node* root) {
    Rig rig{kt::Node::create(), kt::Node::create(), kt::Node::create()};
    rig.parent->setContentSize({50, 50});
    rig.parent->setAnchorPoint({0.5f, 0.5f});
    rig.parent->setPosition(100, 200);
    rig.parent->setScale(2);
    rig.parent->setRotation(90);
    rig.child->setPosition(10, 0);
    rig.child->setRotation(-90);
    rig.child->setScale(0.5f);
    rig.grandchild->setPosition(4, 0);
    root->addChild(rig.parent);
    rig.parent->addChild(rig.child);
    rig.child->addChild(rig.grandchild);
    return rig;
}

TEST_F(NodeTest, SpaceConversionsUnderAScaledAndRotatedParent) {
    Rig rig = makeRig(scene);
    // (10, 0) - anchor (25, 25) = (-15, -25); x2 = (-30, -50); 90 cw = (-50, 30); + (100, 200).
    EXPECT_VEC2_NEAR(rig.child->convertToWorldSpace({0, 0}), 50, 230, 1e-3f);
    EXPECT_VEC2_NEAR(rig.parent->convertToWorldSpace({10, 0}), 50, 230, 1e-3f);
    EXPECT_VEC2_NEAR(rig.parent->convertToNodeSpace({50, 230}), 10, 0, 1e-3f);
    // The parent's local +x points down the screen.
    EXPECT_VEC2_NEAR(rig.parent->convertToWorldSpace({11, 0}), 50, 228, 1e-3f);
    // The AR variants measure from the anchor point instead of the lower left corner, so the
    // origin lands exactly on the node's position.
    EXPECT_VEC2_NEAR(rig.parent->convertToWorldSpaceAR({0, 0}), 100, 200, 1e-3f);
    EXPECT_VEC2_NEAR(rig.parent->convertToNodeSpaceAR({100, 200}), 0, 0, 1e-3f);
    // The child undoes the turn and the scale: its grandchild sits 4 points right of it.
    EXPECT_VEC2_NEAR(rig.grandchild->convertToWorldSpace({0, 0}), 54, 230, 1e-3f);
    // The net turn is 90 - 90 = 0 and the net scale 2 x 0.5 = 1, so 10 points up in the world are
    // 10 points up in the grandchild.
    EXPECT_VEC2_NEAR(rig.grandchild->convertToNodeSpace({54, 240}), 0, 10, 1e-3f);

    // 50 x 50 scaled by 2 is 100 x 100 around (100, 200), which starts at (50, 150); a quarter
    // turn leaves a square's box unchanged.
    const kt::Rect box = rig.parent->getBoundingBox();
    EXPECT_NEAR(box.getMinX(), 50, 1e-3f);
    EXPECT_NEAR(box.getMinY(), 150, 1e-3f);
    EXPECT_NEAR(box.size.width, 100, 1e-3f);
    EXPECT_NEAR(box.size.height, 100, 1e-3f);

    kt::Node* skewed = addNode();
    // A 45 degree skew shifts x by y times tan 45, so (0, 10) goes to (10, 10).
    skewed->setSkewX(45);
    EXPECT_VEC2_NEAR(skewed->convertToWorldSpace({0, 10}), 10, 10, 1e-3f);

    kt::Node* ignoring = addNode({10, 10});
    ignoring->setContentSize({20, 20});
    ignoring->setAnchorPoint({0.5f, 0.5f});
    // The position now places the lower left corner. With the anchor applied, the origin would
    // land at 10 - 20 x 0.5 = 0 on both axes.
    ignoring->setIgnoreAnchorPointForPosition(true);
    EXPECT_VEC2_NEAR(ignoring->convertToWorldSpace({0, 0}), 10, 10, 1e-3f);
}

TEST_F(NodeTest, ReparentingWithoutCleanupKeepsPlaceActionsAndCallbacks) {
    Rig rig = makeRig(scene);
    kt::Node* newParent = addNode({300, 50});
    newParent->setScale(0.5f);
    // The RefPtr keeps the node alive between leaving one parent and joining the other, when no
    // tree holds it.
    kt::RefPtr<kt::Node> node = kt::Node::create();
    node->setPosition(10, 0);
    rig.parent->addChild(node.get());
    node->runAction(kt::MoveBy::create(1.0f, {20, 0}));
    int ticks = 0;
    node->schedule([&](float) { ++ticks; }, 0.1f, "tick");
    run(0.5f);
    EXPECT_EQ(ticks, 5);

    // Taken before the removal, since the conversion depends on the parents. After half the move
    // the node is at (20, 0) in the rig, which is (50, 210) in the world.
    const Vec2 world = node->convertToWorldSpace({});
    node->removeFromParentAndCleanup(false);
    // Under the parent at (300, 50) with scale 0.5 this gives ((50 - 300) / 0.5, (210 - 50) / 0.5)
    // = (-500, 320).
    node->setPosition(newParent->convertToNodeSpace(world));
    newParent->addChild(node.get());
    EXPECT_VEC2_NEAR(node->convertToWorldSpace({}), world.x, world.y, 1e-3f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);

    const Vec2 at = node->getPosition();
    run(0.5f);
    // The remaining 10 of the 20 points are added to the position set by hand; a move that
    // interpolated from its old start would jump back.
    EXPECT_VEC2_NEAR(node->getPosition(), at.x + 10, at.y, 1e-3f) << "the move goes on";
    EXPECT_EQ(ticks, 10);
}

// --- Removal while running ----------------------------------------------------------------

TEST_F(NodeTest, ScheduledCallbackRemovesASiblingAndItself) {
    Counted::live = 0;
    kt::Node* remover = Counted::create();
    kt::Node* victim = Counted::create();
    scene->addChild(remover);
    scene->addChild(victim);
    int victimTicks = 0, removerTicks = 0;
    // Interval 0 means every frame. The victim has one callback registered before the remover's
    // and one after, so the removal falls between them within a single frame.
    victim->schedule([&](float) { ++victimTicks; }, 0, "victim early");
    remover->schedule(
        [&](float) {
            ++removerTicks;
            if (removerTicks < 3) return;
            // Both nodes are freed while the scheduler is still going through this frame's
            // callbacks, one of them the owner of the callback now running.
            victim->removeFromParent();
            remover->removeFromParent();
        },
        0, "remover");
    victim->schedule([&](float) { ++victimTicks; }, 0, "victim late");
    frames(10);
    EXPECT_EQ(removerTicks, 3);
    // Two full frames give 2 x 2 ticks; in the third only the early callback runs before the
    // victim goes. The seven frames left must add nothing.
    EXPECT_EQ(victimTicks, 2 * 2 + 1) << "the late callback never runs after the removal";
    EXPECT_EQ(Counted::live, 0);
}

TEST_F(NodeTest, CallFuncRemovingNodesStopsTheirActionsSafely) {
    Counted::live = 0;
    kt::Node* self = Counted::create();
    kt::Node* other = Counted::create();
    kt::Node* looper = Counted::create();
    scene->addChild(self);
    scene->addChild(other);
    scene->addChild(looper);
    int after = 0;
    // At 0.1 s one sequence removes another node and then its own, so the steps behind the second
    // removal must not run.
    self->runAction(kt::Sequence::create(
        kt::DelayTime::create(0.1f), kt::CallFunc::create([&] { other->removeFromParent(); }),
        kt::CallFunc::create([&] { self->removeFromParent(); }),
        kt::CallFunc::create([&] { ++after; }), kt::MoveBy::create(1, {1, 1})));
    other->runAction(kt::MoveBy::create(1, {100, 0}));
    // Due at the same 0.1 s as the removal of its node, so it would raise the counter if that
    // removal did not stop it in time.
    other->runAction(
        kt::Sequence::create(kt::DelayTime::create(0.1f), kt::CallFunc::create([&] { ++after; })));
    int loops = 0;
    looper->runAction(kt::RepeatForever::create(
        kt::Spawn::create(kt::MoveBy::create(0.05f, {1, 0}), kt::CallFunc::create([&] {
                              // Removes the node from inside its endless action; otherwise a new
                              // round would start every 0.05 s for the whole run.
                              if (++loops == 3) looper->removeFromParent();
                          }))));
    run(0.5f);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(loops, 3);
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(NodeTest, RemoveSelfEndsTheNodeAfterItsSequence) {
    Counted::live = 0;
    kt::Node* node = Counted::create();
    scene->addChild(node);
    node->runAction(
        kt::Sequence::create(kt::MoveBy::create(0.5f, {10, 0}), kt::RemoveSelf::create()));
    // 29 frames of 1/60 s are 0.483 s, just short of the move's 0.5 s. The 30th frame ends the
    // move and runs the removal as well.
    frames(29);
    EXPECT_EQ(node->getParent(), scene);
    frames(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    EXPECT_EQ(Counted::live, 0);

    kt::RefPtr<kt::Node> kept = kt::Node::create();
    scene->addChild(kept.get());
    // Without cleanup the node's other actions stay registered, and the reference in kept lets the
    // test count them afterwards.
    kept->runAction(kt::RemoveSelf::create(false));
    kept->runAction(kt::MoveBy::create(1.0f, {10, 0}));
    frames(1);
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getNumberOfRunningActions(), 1u) << "without cleanup the move is kept";
}

// --- Components ----------------------------------------------------------------------------

class Probe : public kt::Component {
public:
    // The log is borrowed and must outlive the probe. The name is set before the probe is attached
    // because the hooks write it into their entries.
    static Probe* create(const std::string& name, std::vector<std::string>* log) {
        Probe* probe = kt::make<Probe>();
        probe->setName(name);
        probe->_log = log;
        return probe;
    }
    void onAdd() override { _log->push_back(getName() + ":add"); }
    void onRemove() override { _log->push_back(getName() + ":remove"); }
    void onEnter() override { _log->push_back(getName() + ":enter"); }
    void onExit() override { _log->push_back(getName() + ":exit"); }

private:
    std::vector<std::string>* _log = nullptr;
};

TEST_F(NodeTest, ComponentsOnePerNameWithAttachDetachAndLifecycleHooks) {
    using Log = std::vector<std::string>;
    // Declared before the owner and the probe so that it is destroyed after them, as their hooks
    // may still write to it.
    Log log;
    kt::RefPtr<kt::Node> owner = kt::Node::create();
    kt::RefPtr<Probe> sound = Probe::create("sound", &log);
    EXPECT_TRUE(owner->addComponent(sound.get()));
    EXPECT_FALSE(owner->addComponent(Probe::create("sound", &log))) << "one per name";
    EXPECT_EQ(owner->getComponent("sound"), sound.get());
    EXPECT_EQ(sound->getOwner(), owner.get());
    EXPECT_EQ(log, (Log{"sound:add"}));

    scene->addChild(owner.get());
    // Adding to a node already on stage calls onAdd and onEnter at once, while the sound probe got
    // its onEnter only when the owner entered.
    owner->addComponent(Probe::create("physics", &log));
    // Leaving the scene only sends onExit; the components stay attached and enter again with the
    // owner below.
    owner->removeFromParent();
    EXPECT_EQ(log, (Log{"sound:add", "sound:enter", "physics:add", "physics:enter", "sound:exit",
                        "physics:exit"}));

    log.clear();
    scene->addChild(owner.get());
    EXPECT_TRUE(owner->removeComponent("sound"));
    EXPECT_FALSE(owner->removeComponent("sound"));
    EXPECT_EQ(sound->getOwner(), nullptr);
    EXPECT_EQ(owner->getComponent("sound"), nullptr);
    EXPECT_EQ(log, (Log{"sound:enter", "physics:enter", "sound:exit", "sound:remove"}));

    log.clear();
    owner->removeFromParent();
    owner.reset();
    frames(1);  // the autorelease pool lets go of it
    EXPECT_EQ(log, (Log{"physics:exit", "physics:remove"})) << "a freed owner detaches the rest";
}

// --- Leaks ---------------------------------------------------------------------------------

TEST_F(NodeTest, ResetFreesScenesNodesAndActionsEvenMidTransition) {
    Counted::live = 0;
    // Every action and callback copies this pointer, so its use count tells how many of them still
    // exist. populate captures it by reference and adds nothing.
    auto token = std::make_shared<int>(0);
    auto populate = [&](kt::Node* root) {
        for (int i = 0; i < 5; ++i) {
            kt::Node* node = Counted::create();
            node->addChild(Counted::create());
            root->addChild(node, i % 2);
            node->runAction(kt::RepeatForever::create(kt::Sequence::create(
                kt::MoveBy::create(0.2f, {1, 0}), kt::CallFunc::create([token] { ++*token; }))));
            node->schedule([token](float) { ++*token; }, 0.1f, "tick");
        }
    };
    populate(scene);
    run(0.5f);
    kt::Scene* next = kt::Scene::create();
    populate(next);
    director->replaceScene(kt::TransitionPageTurn::create(1.0f, next, true));
    // Half of the one second transition has passed, so the outgoing and the incoming scene, with
    // ten counted nodes each, are both in play at the reset.
    run(0.5f);
    // Shows that the callbacks really ran, so the counts below are about used objects.
    EXPECT_GT(*token, 0);
    director->reset();
    EXPECT_EQ(Counted::live, 0);
    EXPECT_EQ(token.use_count(), 1) << "every action and callback holding the token is gone";
}

}  // namespace
