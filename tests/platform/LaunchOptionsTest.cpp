/*
 * Checks how command line words become launch options, and how a wanted frame is fitted to a
 * screen. The option tests go through parse() and read two things from the result: the options,
 * and an error text that is empty on success. The window tests pass plain sizes to
 * kt::fitWindowSize, so no window is opened.
 */
#include <gtest/gtest.h>

#include "engine/platform/LaunchOptions.h"
#include "engine/platform/Window.h"

namespace {

// The list holds the options alone, without the program name that argv carries first; parse({}) is
// thus a start with no options.
kt::CommandLine parse(std::vector<std::string> arguments) {
    return kt::parseCommandLine(arguments);
}

TEST(LaunchOptionsTest, DefaultsAreAWindowAtThePhoneSize) {
    const auto line = parse({});
    EXPECT_EQ(line.error, "");
    EXPECT_FALSE(line.options.headless);
    EXPECT_EQ(line.options.width, 640);
    EXPECT_EQ(line.options.height, 960);
    EXPECT_FALSE(line.options.sizeGiven);
    EXPECT_FALSE(line.options.seed.has_value()) << "the clock seeds the game";
    EXPECT_FALSE(line.options.seconds.has_value());
}

TEST(LaunchOptionsTest, ReadsEveryOption) {
    const auto line = parse({"--headless", "--events", "play.txt", "--trace", "--seconds", "2.5",
                             "--screenshot=last.png", "--size", "1080x1920", "--seed", "42",
                             "--autoplay", "popcorn", "--shots", "out"});
    // Stops the test on an error, since seconds and seed are dereferenced below and an empty
    // optional must not be.
    ASSERT_EQ(line.error, "");
    const auto& o = line.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.eventsPath, "play.txt");
    EXPECT_TRUE(o.trace);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    EXPECT_EQ(o.screenshotPath, "last.png");
    EXPECT_EQ(o.width, 1080);
    EXPECT_EQ(o.height, 1920);
    EXPECT_TRUE(o.sizeGiven);
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.autoplayName, "popcorn");
    EXPECT_EQ(o.shotsPath, "out");
}

TEST(LaunchOptionsTest, TheRobotsNameIsOptional) {
    // The word after --autoplay is its name unless it is an option itself: here --headless keeps
    // its own meaning and the name stays empty.
    auto line = parse({"--autoplay", "--headless"});
    EXPECT_EQ(line.error, "");
    EXPECT_TRUE(line.options.autoplay);
    EXPECT_EQ(line.options.autoplayName, "");
    EXPECT_TRUE(line.options.headless);
    line = parse({"--autoplay"});
    EXPECT_TRUE(line.options.autoplay);
    EXPECT_EQ(line.options.autoplayName, "");
}

TEST(LaunchOptionsTest, TheRobotsRoundsAndTheMonkeysEvents) {
    EXPECT_EQ(parse({}).options.rounds, 1);
    EXPECT_EQ(parse({}).options.monkeyEvents, 0);
    const auto line = parse({"--autoplay", "soda", "--rounds", "10", "--monkey-events=5000"});
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.options.rounds, 10);
    EXPECT_EQ(line.options.monkeyEvents, 5000);
}

TEST(LaunchOptionsTest, HelpIsNotAnError) {
    EXPECT_TRUE(parse({"--help"}).helpRequested);
    EXPECT_TRUE(parse({"-h"}).helpRequested);
}

TEST(LaunchOptionsTest, BadCommandLinesSayWhatIsWrong) {
    // Each pair is a command line and a piece of the error it must give. A word with two dashes is
    // not taken as a value, so --events --trace lacks one, while -1 after --seconds is taken and
    // then refused. The seed 4294967296 is 2^32, one more than 32 unsigned bits can hold.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"play.txt"}, "unknown option 'play.txt'"},
        {{"--events"}, "--events needs a value"},
        {{"--events", "--trace"}, "--events needs a value"},
        {{"--screenshot="}, "--screenshot needs a value"},
        {{"--seconds", "soon"}, "--seconds wants a number"},
        {{"--seconds", "-1"}, "--seconds wants a number"},
        {{"--seconds", "inf"}, "--seconds wants a number"},
        {{"--size", "640"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "640x"}, "--size wants WIDTHxHEIGHT"},
        {{"--size", "-640x960"}, "out of range"},
        {{"--size", "0x960"}, "--size 0x960 is out of range"},
        {{"--size", "640x100000"}, "out of range"},
        {{"--seed", "-3"}, "--seed wants a whole number"},
        {{"--seed", "4294967296"}, "--seed wants a whole number"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--rounds", "0"}, "--rounds wants a whole number from 1 to 10000"},
        {{"--rounds", "2.5"}, "--rounds wants a whole number"},
        {{"--rounds", "10001"}, "--rounds wants a whole number"},
        {{"--monkey-events", "-5"}, "--monkey-events wants a whole number from 1 to"},
        {{"--monkey-events", "many"}, "--monkey-events wants a whole number"},
    };
    for (const auto& [arguments, reason] : cases) {
        const auto line = parse(arguments);
        // A substring match, so a short reason such as "out of range" fits the longer message; an
        // empty error matches no reason and fails the case.
        EXPECT_NE(line.error.find(reason), std::string::npos)
            << arguments[0] << ": '" << line.error << "'";
    }
}

TEST(WindowSizeTest, FitsThePortraitFrameOnTheScreen) {
    struct Case {
        kt::Size frame;
        bool given;
        kt::Size screen;
        kt::Size expected;
    };
    // The limit is 90% of the screen for a default size and the whole screen for an asked one. On
    // 720x1280 that is 648x1152: the width binds at 648/640 = 1.0125, and 960 becomes 972. On
    // 1920x1040 the asked 1080x1920 scales by 1040/1920, giving 585x1040.
    const Case cases[] = {
        // Not asked for a size: as large as 90% of the screen allows, in the frame's shape.
        {{640, 960}, false, {720, 1280}, {648, 972}},
        {{640, 960}, false, {1920, 1040}, {624, 936}},
        // An asked size is kept when it fits and shrunk (shape kept) when it does not.
        {{640, 960}, true, {1920, 1040}, {640, 960}},
        {{1080, 1920}, true, {1920, 1040}, {585, 1040}},
        // No screen size known: the frame as asked.
        {{640, 960}, false, {0, 0}, {640, 960}},
    };
    for (const Case& c : cases) {
        const kt::Size size = kt::fitWindowSize(c.frame, c.given, c.screen);
        EXPECT_EQ(size.width, c.expected.width) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(size.height, c.expected.height) << c.frame.width << "x" << c.frame.height;
    }
}

}  // namespace
