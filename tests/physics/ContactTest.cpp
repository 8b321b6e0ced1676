#include <set>

#include "engine/physics/PhysicsContactListener.h"
#include "tests/physics/PhysicsTestScene.h"

namespace kt::test {

namespace {
constexpr int kKernelTag = 110;
constexpr float kFloor = 300;

Node* tagged(Node* node, int tag) {
    PhysicsBody::getBody(node)->setTag(tag);
    return node;
}
}  // namespace

// Kernels fly through each other high in the kettle and pile up once down in it.
class KernelFloorTest : public PhysicsTest {
protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        Node* kettle = Node::create();
        kettle->setPosition(320, 300);
        PhysicsBody* box = PhysicsBody::createEdgeBox({60, 600});
        box->setContactTestBitmask(1);
        PhysicsBody::setBody(kettle, box);
        scene->addChild(kettle);  // inside: x 290..350, y 0..600
    }

    void listenAboveTheFloor() {
        PhysicsContactListener* listener = PhysicsContactListener::create();
        listener->onContactPreSolve = [this](PhysicsContact& contact) {
            seen.insert(contact.getNodeA());
            seen.insert(contact.getNodeB());
            if (contact.getBodyA()->getTag() != kKernelTag ||
                contact.getBodyB()->getTag() != kKernelTag)
                return true;
            return contact.getNodeA()->getPositionY() <= kFloor &&
                   contact.getNodeB()->getPositionY() <= kFloor;
        };
        scene->addComponent(listener);
    }

    Node* kernel(Vec2 at, Vec2 velocity) {
        Node* node = tagged(addCircle(scene, at, 20), kKernelTag);
        PhysicsBody::getBody(node)->setContactTestBitmask(1);
        PhysicsBody::getBody(node)->setVelocity(velocity);
        return node;
    }

    // One kernel falls from high up, one is thrown up to meet it above the floor. True if
    // they went through each other.
    bool crossHigh() {
        Node* falling = kernel({320, 580}, {0, 0});
        Node* rising = kernel({320, 340}, {0, 500});
        bool crossed = false;
        for (int i = 0; i < 60 && !crossed; ++i) {
            frames(1);
            crossed = rising->getPositionY() > falling->getPositionY();
        }
        return crossed;
    }

    std::set<Node*> seen;
};

TEST_F(KernelFloorTest, WithoutTheListenerKernelsBounceOffEachOtherHigh) {
    EXPECT_FALSE(crossHigh());
}

TEST_F(KernelFloorTest, KernelsAboveTheFloorPassThroughEachOther) {
    listenAboveTheFloor();
    EXPECT_TRUE(crossHigh());
    EXPECT_FALSE(seen.empty());
}

TEST_F(KernelFloorTest, KernelsBelowTheFloorPileUp) {
    listenAboveTheFloor();
    std::vector<Node*> kernels;
    for (int i = 0; i < 5; ++i) kernels.push_back(kernel({320.0f + (i % 2), 330.0f + 60 * i}, {}));
    seconds(5);
    // A column of five, each resting on the one below (the kettle is 60 wide, kernels 40).
    std::vector<float> heights;
    for (Node* k : kernels) heights.push_back(k->getPositionY());
    std::sort(heights.begin(), heights.end());
    EXPECT_NEAR(heights.front(), 20.5f, 2);
    for (std::size_t i = 1; i < heights.size(); ++i) EXPECT_GT(heights[i] - heights[i - 1], 25);
    EXPECT_LE(heights.back(), kFloor);
    // The listener saw the kernels and the kettle's box.
    EXPECT_TRUE(seen.count(kernels[0]));
    EXPECT_EQ(seen.size(), 6u);
}

// Pieces in the drawer collide with the drawer and each other; pieces in the spoon with the
// spoon and each other; neither with the other's.
TEST_F(PhysicsTest, BitMasksKeepEachContainersPiecesToThemselves) {
    constexpr uint32_t kBox = 1, kDrawer = 4;
    auto floor = [&](float y, uint32_t category, uint32_t contactTest) {
        Node* holder = addChain(scene, {{0, y}, {640, y}});
        PhysicsBody* body = PhysicsBody::getBody(holder);
        body->setCategoryBitmask(category);
        body->setCollisionBitmask(category);
        body->setContactTestBitmask(contactTest);
        return holder;
    };
    auto piece = [&](float y, uint32_t category) {
        Node* node = addCircle(scene, {320, y}, 20);
        PhysicsBody::getBody(node)->setCategoryBitmask(category);
        PhysicsBody::getBody(node)->setCollisionBitmask(category);
        return node;
    };
    Node* boxFloor = floor(100, kBox, kBox);
    floor(200, kDrawer, 0);
    Node* drawerPiece = piece(400, kDrawer);
    frames(90);  // it lands on the drawer's floor first
    Node* boxLow = piece(500, kBox);
    Node* boxHigh = piece(560, kBox);

    std::vector<std::pair<Node*, Node*>> begun;
    PhysicsContactListener* listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact& contact) {
        begun.emplace_back(contact.getNodeA(), contact.getNodeB());
        return true;
    };
    scene->addComponent(listener);
    seconds(5);

    EXPECT_NEAR(drawerPiece->getPositionY(), 220.5f, 1.5f);
    // The box's pieces fell through the drawer's floor and its piece, and stack on theirs.
    EXPECT_NEAR(boxLow->getPositionY(), 120.5f, 1.5f);
    EXPECT_NEAR(boxHigh->getPositionY(), 160.5f, 1.5f);
    // Only the box's floor asked to hear of contacts, and only of its own category.
    ASSERT_FALSE(begun.empty());
    for (auto [a, b] : begun) {
        EXPECT_TRUE(a == boxFloor || b == boxFloor);
        EXPECT_TRUE(a == boxLow || b == boxLow || a == boxHigh || b == boxHigh);
    }
}

TEST_F(PhysicsTest, ARefusedBeginLetsThePairPassUntilTheyPart) {
    Node* ledge = addChain(scene, {{200, 300}, {440, 300}});
    PhysicsBody::getBody(ledge)->setContactTestBitmask(PHYSICS_ALL_BITS);
    Node* ball = addCircle(scene, {320, 400}, 20);
    int begins = 0, separations = 0;
    PhysicsContactListener* listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact&) { return ++begins > 1; };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separations; };
    ball->addComponent(listener);
    addChain(scene, {{0, 100}, {640, 100}});  // a floor nobody listens to
    seconds(3);
    EXPECT_NEAR(ball->getPositionY(), 120.5f, 1.5f);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separations, 0);  // refused contacts do not part either
}

TEST_F(PhysicsTest, ListenersMayRemoveTheNodesTheyHearOf) {
    Node* floorNode = addChain(scene, {{0, 100}, {640, 100}});
    PhysicsBody::getBody(floorNode)->setContactTestBitmask(PHYSICS_ALL_BITS);
    std::vector<Node*> balls;
    for (int i = 0; i < 10; ++i)
        balls.push_back(addCircle(scene, {40.0f + 60 * i, 200.0f + 10 * i}, 20));
    int removed = 0;
    PhysicsContactListener* listener = PhysicsContactListener::create();
    listener->onContactBegin = [&](PhysicsContact& contact) {
        Node* ball = contact.getNodeA() == floorNode ? contact.getNodeB() : contact.getNodeA();
        ball->removeFromParent();
        // A new ball in its place joins the world after the step.
        if (++removed <= 3) addCircle(scene, {320, 500}, 10);
        return true;
    };
    floorNode->addComponent(listener);
    seconds(4);
    EXPECT_EQ(removed, 13);
    EXPECT_TRUE(world->getBodies().size() == 1);  // only the floor is left
}

}  // namespace kt::test
