// The step's driver (what the robot and the bench play) plays the real screen to its end.
#include <string>
#include <vector>

#include "MachineFixture.h"

namespace {

TEST_F(MachineTest, TheDriverPlaysTheMachineToTheEnd) {
    // The step ends when the scooping step replaces this screen: keep it to read its counts.
    kt::RefPtr<PopcornMachineLayer> played(screen);
    std::vector<std::string> moments;
    EXPECT_TRUE(MachineDriver(harness()).play([&](const std::string& label, const auto&) {
        moments.push_back(label);
        shot("robot-" + label);
    }));
    EXPECT_EQ(played->getFinishedPours(), 2);
    EXPECT_EQ(played->getPoppedKernels(), 70);
    EXPECT_EQ(moments, (std::vector<std::string>{"lid-open", "oil-pouring", "oil-in",
                                                 "kernels-pouring", "machine", "popping"}));
}

}  // namespace
