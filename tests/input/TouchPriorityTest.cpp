// Who hears a finger first, and who keeps it, as a table of cases over one small scene:
//
//   scene
//   ├─ low        z -2
//   ├─ back       z  0   (added first)
//   │  └─ backChild
//   ├─ front      z  0   (added second)
//   │  └─ frontUnder  z -1 (drawn under front)
//   └─ top        z  3
//
// Drawn bottom to top: low, scene, back, backChild, frontUnder, front, top.
#include "InputFixture.h"

#include <map>

namespace {

// One row's listener. fixedPriority is read only when node is empty, and the defaults refuse the
// finger, so a row of name and node alone writes just its began.
struct ListenerSpec {
    std::string name;
    std::string node;  // empty: fixed priority
    int fixedPriority = 0;
    bool claims = false;
    bool swallows = false;
};

struct PriorityCase {
    const char* title;
    std::vector<ListenerSpec> listeners;
    std::vector<std::string> expected;  // the journal of one tap
};

// With no claims the finger passes through every listener, and expected shows the whole order. For
// mixed priorities that is -5, -1, then top and back by drawing order, then 2 and 10. In the first
// swallowing case top refuses, front claims and swallows, so back and f5 hear nothing and front
// alone gets the end.
const std::vector<PriorityCase> kCases = {
    {"topmost drawn hears first, children with negative z under their parent",
     {{"scene", "scene"},
      {"low", "low"},
      {"back", "back"},
      {"backChild", "backChild"},
      {"front", "front"},
      {"frontUnder", "frontUnder"},
      {"top", "top"}},
     {"top:began", "front:began", "frontUnder:began", "backChild:began", "back:began",
      "scene:began", "low:began"}},
    {"fixed below zero before the scene graph, above zero after, lower first",
     {{"f10", "", 10},
      {"sg-back", "back"},
      {"f-1", "", -1},
      {"f2", "", 2},
      {"f-5", "", -5},
      {"sg-top", "top"}},
     {"f-5:began", "f-1:began", "sg-top:began", "sg-back:began", "f2:began", "f10:began"}},
    {"equal fixed priorities and listeners of one node keep their registration order",
     {{"f1-first", "", 1}, {"back-first", "back"}, {"f1-second", "", 1}, {"back-second", "back"}},
     {"back-first:began", "back-second:began", "f1-first:began", "f1-second:began"}},
    {"a swallowing claim keeps the finger from everyone behind",
     {{"top", "top"}, {"front", "front", 0, true, true}, {"back", "back"}, {"f5", "", 5}},
     {"top:began", "front:began", "front:ended"}},
    {"a claim that does not swallow lets the finger go on",
     {{"top", "top"}, {"front", "front", 0, true}, {"back", "back", 0, true, true}},
     {"top:began", "front:began", "back:began", "front:ended", "back:ended"}},
    {"a swallowing listener that refuses the finger does not stop it",
     {{"top", "top", 0, false, true}, {"back", "back", 0, true}},
     {"top:began", "back:began", "back:ended"}},
    {"a fixed listener before the scene graph can swallow it all",
     {{"f-1", "", -1, true, true}, {"top", "top", 0, true}},
     {"f-1:began", "f-1:ended"}},
};

class TouchPriorityTest : public InputFixture {
protected:
    // back goes in before front at the same z, which puts front above it in the drawing order.
    // This must run before add(): looking up an unknown name in nodes inserts a null, and a null
    // node is refused.
    void buildScene() {
        nodes["scene"] = scene;
        nodes["low"] = addNode(scene, -2);
        nodes["back"] = addNode(scene);
        nodes["backChild"] = addNode(nodes["back"]);
        nodes["front"] = addNode(scene);
        nodes["frontUnder"] = addNode(nodes["front"], -1);
        nodes["top"] = addNode(scene, 3);
    }
    void add(const ListenerSpec& wanted) {
        auto* listener = touchListener(wanted.name, wanted.claims, wanted.swallows);
        if (wanted.node.empty()) {
            // A failed ASSERT leaves only add(), and the calling test carries on with that
            // listener missing.
            ASSERT_TRUE(
                dispatcher->addEventListenerWithFixedPriority(listener, wanted.fixedPriority));
        } else {
            ASSERT_TRUE(
                dispatcher->addEventListenerWithSceneGraphPriority(listener, nodes[wanted.node]));
        }
    }
    std::map<std::string, kt::Node*> nodes;
};

TEST_F(TouchPriorityTest, OrderAndSwallowing) {
    buildScene();
    for (const PriorityCase& test : kCases) {
        SCOPED_TRACE(test.title);
        // All cases share one scene, so listeners and journal entries of the case before must go
        // or they would show up in this tap.
        dispatcher->removeAllEventListeners();
        journal.clear();
        for (const ListenerSpec& wanted : test.listeners) add(wanted);
        tap();
        EXPECT_EQ(journal, test.expected);
    }
}

TEST_F(TouchPriorityTest, OrderFollowsReorderingAndMovingNodes) {
    buildScene();
    add({"back", "back"});
    add({"top", "top"});
    add({"frontUnder", "frontUnder"});
    // back rises from z 0 to 10, over top at 3. The listeners stay registered as they were, so the
    // new order has to come from the nodes.
    scene->reorderChild(nodes["back"], 10);
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"back:began", "top:began", "frontUnder:began"}));

    journal.clear();
    nodes["frontUnder"]->setLocalZOrder(1);  // now drawn over front, still under top
    scene->reorderChild(nodes["back"], -5);
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"top:began", "frontUnder:began", "back:began"}));
}

TEST_F(TouchPriorityTest, ListenersThatMayNotHear) {
    buildScene();
    struct Silenced {
        const char* title;
        std::function<void(kt::EventListener*, kt::Node*)> silence;
        std::function<void(kt::EventListener*, kt::Node*)> restore;
    };
    const std::vector<Silenced> cases = {
        {"disabled listener", [](kt::EventListener* l, kt::Node*) { l->setEnabled(false); },
         [](kt::EventListener* l, kt::Node*) { l->setEnabled(true); }},
        {"paused node", [](kt::EventListener*, kt::Node* n) { n->pause(); },
         [](kt::EventListener*, kt::Node* n) { n->resume(); }},
        {"node taken out of the scene without cleanup",
         [](kt::EventListener*, kt::Node* n) {
             // Removal gives up the parent's hold on the node; this retain keeps it alive until
             // restore has added it back and can release it.
             n->retain();
             // Without cleanup the listener stays registered, just silent, which is why adding the
             // node back is enough to wake it.
             n->removeFromParentAndCleanup(false);
         },
         [this](kt::EventListener*, kt::Node* n) {
             nodes["front"]->addChild(n);
             n->release();
         }},
    };
    for (const Silenced& test : cases) {
        SCOPED_TRACE(test.title);
        dispatcher->removeAllEventListeners();
        kt::Node* node = addNode(nodes["front"]);
        auto* listener = touchListener("it");
        dispatcher->addEventListenerWithSceneGraphPriority(listener, node);
        // back stays audible as a control: without its entry, an empty journal could mean that the
        // tap reached nobody. "it" claims but does not swallow, so back still hears after it.
        add({"back", "back"});
        journal.clear();

        test.silence(listener, node);
        tap();
        EXPECT_EQ(journal, (std::vector<std::string>{"back:began"}));

        journal.clear();
        test.restore(listener, node);
        tap();
        EXPECT_EQ(journal, (std::vector<std::string>{"it:began", "back:began", "it:ended"}));
        node->removeFromParent();
    }
}

TEST_F(TouchPriorityTest, NodeNeverAddedToTheSceneHearsNothing) {
    kt::Node* loose = kt::Node::create();
    // Registration takes a node outside the scene and the listener waits: it hears nothing until
    // the node is added, then works without being registered again.
    dispatcher->addEventListenerWithSceneGraphPriority(touchListener("loose"), loose);
    tap();
    EXPECT_TRUE(journal.empty());
    scene->addChild(loose);
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"loose:began", "loose:ended"}));
}

TEST_F(TouchPriorityTest, RemovedWithCleanupTakesItsListenersAlong) {
    buildScene();
    auto* listener = touchListener("child");
    dispatcher->addEventListenerWithSceneGraphPriority(listener, nodes["backChild"]);
    // The dispatcher drops the listener during the removal below; this retain keeps it alive for
    // the questions that follow.
    listener->retain();
    // Removing back cleans up its whole branch, so the listener goes though it sits on backChild,
    // one level down.
    nodes["back"]->removeFromParent();
    EXPECT_FALSE(dispatcher->hasEventListener(listener));
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(listener->getAssociatedNode(), nullptr);
    listener->release();
}

TEST_F(TouchPriorityTest, RefusedRegistrations) {
    auto* listener = touchListener("x");
    EXPECT_FALSE(dispatcher->addEventListenerWithFixedPriority(listener, 0));
    EXPECT_FALSE(dispatcher->addEventListenerWithSceneGraphPriority(listener, nullptr));
    EXPECT_TRUE(dispatcher->addEventListenerWithFixedPriority(listener, 3));
    // The listener is already registered at 3, so this is refused and the first registration
    // stands: the tap writes one began and one ended, and logLines holds one line for each of the
    // three refusals.
    EXPECT_FALSE(dispatcher->addEventListenerWithSceneGraphPriority(listener, scene));
    EXPECT_EQ(logLines.size(), 3u);
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"x:began", "x:ended"}));
}

}  // namespace
