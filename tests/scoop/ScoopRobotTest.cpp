// The robot's scooping: five scoops through real touches empty the drawer into the box.
#include <vector>

#include "ScoopFixture.h"
#include "app/robot/ScoopSteps.h"

TEST_F(ScoopTest, TheRobotScoopsTheDrawerEmpty) {
    std::vector<std::string> shots;
    ASSERT_TRUE(
        playScoopStep(harness(), [&](const std::string& label) { shots.push_back(label); }));
    EXPECT_TRUE(screen->getDrawerPopcorn().empty());
    EXPECT_EQ(screen->getScoopsEmptied(), 5);
    EXPECT_EQ(shots, (std::vector<std::string>{"scooped", "tipping", "full"}));
}
