// The step's driver (what the robot and the bench play): five scoops through real touches
// empty the drawer into the box.
#include <vector>

#include "ScoopFixture.h"

TEST_F(ScoopTest, TheDriverScoopsTheDrawerEmpty) {
    std::vector<std::string> shots;
    ASSERT_TRUE(ScoopDriver(harness()).play(
        [&](const std::string& label, const auto&) { shots.push_back(label); }));
    EXPECT_TRUE(screen->getDrawerPopcorn().empty());
    EXPECT_EQ(screen->getScoopsEmptied(), 5);
    EXPECT_EQ(shots, (std::vector<std::string>{"scooped", "tipping", "full"}));
}
