/*
 * Plays the whole decoration step headless and expects its snapshot file afterwards. With
 * SODADECO_SHOTS naming a folder, each labelled moment is also saved there, numbered from 0.
 */
#include <cstdlib>
#include <filesystem>

#include "SodaDecorationFixture.h"
#include "engine/base/Log.h"

namespace {

TEST_F(SodaDecorationTest, TheDriverPlaysTheWholeStep) {
    launch();
    const char* shots = std::getenv("SODADECO_SHOTS");
    int n = 0;
    ASSERT_TRUE(driver->play([&](const std::string& label) {
        if (shots)
            harness().screenshot(std::string(shots) + "/" + std::to_string(n++) + "-" + label +
                                 ".png");
    }));
    EXPECT_TRUE(std::filesystem::exists(snapshotPath()));
}

}  // namespace
