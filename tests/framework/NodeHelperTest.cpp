/*
 * Checks three node utilities on small trees built under the running scene: a walk over a subtree,
 * a change of parent that keeps the place on screen, and a node's rectangle in world coordinates.
 * Each test builds its nodes with child(), calls the helper and compares names or coordinates
 * worked out by hand.
 */
#include "engine/scene/Node.h"
#include "framework/NodeHelper.h"
#include "tests/support/ShellFixture.h"

namespace {

class NodeHelperTest : public ShellFixture {
protected:
    // The parent holds the lasting reference, so the returned pointer is good only while the node
    // stays attached or something else retains it.
    kt::Node* child(kt::Node* parent, const std::string& name) {
        auto* node = kt::Node::create();
        node->setName(name);
        parent->addChild(node);
        return node;
    }
};

TEST_F(NodeHelperTest, VisitAllNodeIsDepthFirstAndSurvivesDetaching) {
    kt::Node* root = child(scene, "root");
    kt::Node* a = child(root, "a");
    child(a, "a1");
    child(root, "b");
    child(root, "c");

    std::vector<std::string> seen;
    NodeHelper::visitAllNode(root, [&](kt::Node* node) {
        seen.push_back(node->getName());
        // Detaching the current node (and with it the last reference) must not end the walk.
        if (node->getName() == "a" || node->getName() == "b") node->removeFromParent();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"root", "a", "a1", "b", "c"}));
    // "a" and "b" detached themselves during the walk, which leaves only "c".
    EXPECT_EQ(root->getChildrenCount(), 1u);

    NodeHelper::visitAllNode(nullptr, [&](kt::Node*) { FAIL(); });
    NodeHelper::visitAllNode(root, nullptr);
}

TEST_F(NodeHelperTest, ReAddNodeKeepsTheOnScreenPlace) {
    kt::Node* from = child(scene, "from");
    from->setPosition(100, 50);
    kt::Node* to = child(scene, "to");
    to->setPosition(-30, 200);
    to->setScale(2);
    kt::Node* node = child(from, "node");
    node->setContentSize({40, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setPosition(10, 10);
    // The anchor lies at (100 + 10, 50 + 10) = (110, 60) in the world. To stay there under "to",
    // at (-30, 200) with scale 2, the node needs the local position ((110 + 30) / 2, (60 - 200) /
    // 2) = (70, -70).
    const kt::Vec2 before = node->convertToWorldSpace(node->getAnchorPointInPoints());

    NodeHelper::reAddNode(node, to);
    ASSERT_EQ(node->getParent(), to);
    const kt::Vec2 after = node->convertToWorldSpace(node->getAnchorPointInPoints());
    EXPECT_NEAR(after.x, before.x * 1, 1e-3);
    EXPECT_NEAR(after.x, 110, 1e-3);
    EXPECT_NEAR(after.y, 60, 1e-3);
    EXPECT_EQ(from->getChildrenCount(), 0u);

    // A null on either side must change nothing.
    NodeHelper::reAddNode(nullptr, to);
    NodeHelper::reAddNode(node, nullptr);
    EXPECT_EQ(node->getParent(), to);
}

TEST_F(NodeHelperTest, RectInWorldUsesOnlyTheNodesOwnScale) {
    kt::Node* parent = child(scene, "parent");
    parent->setPosition(100, 100);
    parent->setScale(3);
    kt::Node* node = child(parent, "node");
    node->setContentSize({50, 20});
    node->setAnchorPoint({0.5f, 0.5f});
    node->setScale(2);
    const kt::Rect rect = NodeHelper::getNodeRectInWorld(node);
    // Local (0, 0) is 50 x 20 below-left of the anchor at the node's scale, then the parent's.
    EXPECT_NEAR(rect.origin.x, 100 - 50 * 3, 1e-3);
    EXPECT_NEAR(rect.origin.y, 100 - 20 * 3, 1e-3);
    // The size takes the node's scale 2 but not the parent's 3: 50 x 20 becomes 100 x 40, while
    // the origin above includes both.
    EXPECT_EQ(rect.size, kt::Size(100, 40));
}

}  // namespace
