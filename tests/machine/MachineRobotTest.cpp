// The robot's machine steps play the real screen to its end.
#include "MachineFixture.h"
#include "app/robot/MachineSteps.h"

namespace {

TEST_F(MachineTest, TheRobotPlaysTheMachineToTheEnd) {
    int shots = 0;
    EXPECT_TRUE(playMachineStep(harness(), [&](const std::string& label) {
        ++shots;
        shot("robot-" + label);
    }));
    EXPECT_EQ(screen->getFinishedPours(), 2);
    EXPECT_EQ(screen->getPoppedKernels(), 70);
    EXPECT_EQ(shots, 4);
}

}  // namespace
