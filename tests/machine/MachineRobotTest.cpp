// The robot's machine steps play the real screen to its end.
#include "MachineFixture.h"
#include "app/robot/MachineSteps.h"

namespace {

TEST_F(MachineTest, TheRobotPlaysTheMachineToTheEnd) {
    // The step ends when the scooping step replaces this screen: keep it to read its counts.
    kt::RefPtr<PopcornMachineLayer> played(screen);
    int shots = 0;
    EXPECT_TRUE(playMachineStep(harness(), [&](const std::string& label) {
        ++shots;
        shot("robot-" + label);
    }));
    EXPECT_EQ(played->getFinishedPours(), 2);
    EXPECT_EQ(played->getPoppedKernels(), 70);
    EXPECT_EQ(shots, 4);
}

}  // namespace
