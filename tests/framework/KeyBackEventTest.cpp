/*
 * Checks who gets the back key when several nodes have a handler for it. Handlers are registered
 * with a node, and its place in the scene decides the order: the topmost is asked first, and the
 * asking stops at the first true. Each handler notes its name in `asked`, so the tests compare
 * both who was asked and in what order.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Node.h"
#include "framework/KeyBackEvent.h"
#include "tests/support/ShellFixture.h"

namespace {

class KeyBackEventTest : public ShellFixture {
protected:
    void pressBack() {
        director->getEventDispatcher()->handleKey(kt::KeyCode::KEY_BACK, true);
        director->getEventDispatcher()->handleKey(kt::KeyCode::KEY_BACK, false);
    }
    // `answer` is what the handler returns: true uses up the key, false passes it on.
    kt::Node* handlerNode(int z, const std::string& name, bool answer) {
        auto* node = kt::Node::create();
        scene->addChild(node, z);
        KeyBackEvent::getInstance()->addBackEvent(
            [this, name, answer] {
                asked.push_back(name);
                return answer;
            },
            node);
        return node;
    }
    std::vector<std::string> asked;
};

TEST_F(KeyBackEventTest, TopmostHandlerIsAskedFirstAndTheFirstTrueConsumesTheKey) {
    // The lower handler is added first, so the result rests on z and not on the order of adding.
    handlerNode(0, "screen", true);
    handlerNode(600, "dialog", true);
    pressBack();
    EXPECT_EQ(asked, std::vector<std::string>{"dialog"});
    EXPECT_TRUE(KeyBackEvent::onBackFalag);
}

TEST_F(KeyBackEventTest, AHandlerAnsweringFalseLetsTheNextOneTry) {
    handlerNode(0, "screen", true);
    handlerNode(10, "overlay", false);
    pressBack();
    EXPECT_EQ(asked, (std::vector<std::string>{"overlay", "screen"}));
}

TEST_F(KeyBackEventTest, HandlersGoWithTheirNodeAndOnlyTheBackKeyCounts) {
    kt::Node* dialog = handlerNode(600, "dialog", true);
    handlerNode(0, "screen", true);
    director->getEventDispatcher()->handleKey(kt::KeyCode::KEY_A, false);
    EXPECT_TRUE(asked.empty());

    dialog->removeFromParent();
    pressBack();
    EXPECT_EQ(asked, std::vector<std::string>{"screen"});

    asked.clear();
    // The dialog is gone, so the last child is the "screen" node.
    KeyBackEvent::getInstance()->removeEvent(scene->getChildren().back());
    pressBack();
    EXPECT_TRUE(asked.empty());
    // The press before this one was answered, so the flag is set anew by each press.
    EXPECT_FALSE(KeyBackEvent::onBackFalag);
}

}  // namespace
