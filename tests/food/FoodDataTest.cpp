/*
 * Checks the list of food modules and the store that keeps decoration nodes by category. The
 * fixture resets the director around each test and puts the chosen module back to Popcorn, since
 * that choice outlives a test. The store tests use a local DecorationStore, and the last one steps
 * the director to show that a stored node lives on by its reference count.
 */
#include <gtest/gtest.h>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/DecorationStore.h"
#include "game/FoodData.h"

namespace {

class FoodDataTest : public ::testing::Test {
protected:
    void SetUp() override { kt::Director::getInstance()->reset(); }
    void TearDown() override {
        FoodData::setModuleName("Popcorn");
        kt::Director::getInstance()->reset();
    }
};

TEST_F(FoodDataTest, ModulesStartWithPopcorn) {
    EXPECT_EQ(FoodData::getAllModuleNames(), (std::vector<std::string>{"Popcorn", "Soda"}));
    EXPECT_EQ(FoodData::getModuleName(), "Popcorn");
    FoodData::setModuleName("Soda");
    EXPECT_EQ(FoodData::getModuleName(), "Soda");
}

TEST_F(FoodDataTest, StoreKeepsOrderAndDuplicatesAndForgetsErasedCategories) {
    DecorationStore store;
    kt::Node* a = kt::Node::create();
    kt::Node* b = kt::Node::create();
    store.addDecoration("candy", a);
    store.addDecoration("candy", b);
    store.addDecoration("candy", a);
    store.addDecoration("drink", b);
    // A null node is dropped: the size below stays at the three real additions.
    store.addDecoration("candy", nullptr);
    auto candy = store.getDecoration("candy");
    ASSERT_EQ(candy.size(), 3u);
    EXPECT_EQ(candy[0].get(), a);
    EXPECT_EQ(candy[1].get(), b);
    EXPECT_EQ(candy[2].get(), a);

    store.eraseDecoration("candy");
    EXPECT_TRUE(store.getDecoration("candy").empty());
    EXPECT_EQ(store.getDecoration("drink").size(), 1u);
    // Erasing a category that was never filled must do no harm.
    store.eraseDecoration("missing");
    store.clearDecoration();
    EXPECT_TRUE(store.getDecoration("drink").empty());
}

TEST_F(FoodDataTest, StoredNodesOutliveTheirScreen) {
    auto* director = kt::Director::getInstance();
    DecorationStore store;
    kt::Scene* screen = kt::Scene::create();
    kt::Node* box = kt::Node::create();
    box->setName("boxDec");
    screen->addChild(box);
    director->runWithScene(screen);
    director->step(1.0f / 60);
    store.addDecoration("box", box);

    director->replaceScene(kt::Scene::create());
    director->step(1.0f / 60);
    director->step(1.0f / 60);  // the old screen is gone and the pool drained
    auto kept = store.getDecoration("box");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]->getName(), "boxDec");
    EXPECT_EQ(kept[0]->getParent(), nullptr) << "its screen is gone";
    EXPECT_EQ(box->getReferenceCount(), 2u) << "held by the store and by the copy";

    kept.clear();
    // Keeps the node alive past clearDecoration, so that its count can still be read. The count is
    // 2 here, store and watch, and falls to 1.
    kt::RefPtr<kt::Node> watch(box);
    const unsigned before = box->getReferenceCount();
    store.clearDecoration();
    EXPECT_EQ(box->getReferenceCount(), before - 1) << "clearing drops the store's reference";
}

}  // namespace
