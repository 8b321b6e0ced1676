/*
 * Checks the event script parser from text to event list. Good input must give one event per
 * meaningful line, with the verb, its arguments, the time and the line number it came from. Bad
 * input must give an error naming file, line and reason, and no events at all. Callers can thus
 * look at the error alone to decide whether to play. The parameterised suite puts one broken line
 * at a time into an otherwise good file.
 */
#include <gtest/gtest.h>

#include "engine/platform/EventScript.h"

namespace {

using kt::ScriptVerb;

TEST(EventScriptTest, ReadsEveryVerbWithCommentsAndBlankLines) {
    const auto script = kt::parseEventScript(
        "# the whole vocabulary\n"
        "\n"
        "0.5 tap 320 480\n"
        "1 down 2 10 20   # a comment after an event\n"
        "1 move 2 15.5 -20\n"
        "1.25 up 2 15 20\n"
        "2 drag 100 200 300 400 1.5\n"
        "3 tap-node btn_next\n"
        "3 drag-node cob 320 100 0.75\n"
        "4 rub 300 300 2\n"
        "4 rub-node bowl 1\n"
        "5 key back\n"
        "5 tilt -0.5 0 -0.8\n"
        "6 background\n"
        "6.5 foreground\n"
        "7 shot  out/my frame.png  \n"
        "7 dump cob\n"
        "\t8 quit\n",
        "all.txt");
    // Both checks are fatal because the code below indexes the events directly.
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.events.size(), 16u);
    const auto& e = script.events;
    EXPECT_EQ(e[0].verb, ScriptVerb::Tap);
    // Line numbers start at 1 and count comments and blank lines too, so they match what an editor
    // shows.
    EXPECT_EQ(e[0].line, 3);
    EXPECT_DOUBLE_EQ(e[0].time, 0.5);
    EXPECT_EQ(e[0].point, kt::Vec2(320, 480));
    EXPECT_EQ(e[1].verb, ScriptVerb::Down);
    EXPECT_EQ(e[1].finger, 2);
    EXPECT_EQ(e[1].point, kt::Vec2(10, 20));
    EXPECT_EQ(e[2].point, kt::Vec2(15.5f, -20));
    EXPECT_EQ(e[3].verb, ScriptVerb::Up);
    EXPECT_EQ(e[4].verb, ScriptVerb::Drag);
    EXPECT_EQ(e[4].point, kt::Vec2(100, 200));
    EXPECT_EQ(e[4].target, kt::Vec2(300, 400));
    EXPECT_DOUBLE_EQ(e[4].seconds, 1.5);
    EXPECT_EQ(e[5].verb, ScriptVerb::TapNode);
    EXPECT_EQ(e[5].text, "btn_next");
    EXPECT_EQ(e[6].verb, ScriptVerb::DragNode);
    EXPECT_EQ(e[6].text, "cob");
    EXPECT_EQ(e[6].target, kt::Vec2(320, 100));
    EXPECT_DOUBLE_EQ(e[6].seconds, 0.75);
    EXPECT_EQ(e[7].verb, ScriptVerb::Rub);
    EXPECT_EQ(e[7].point, kt::Vec2(300, 300));
    EXPECT_DOUBLE_EQ(e[7].seconds, 2);
    EXPECT_EQ(e[8].verb, ScriptVerb::RubNode);
    EXPECT_EQ(e[8].text, "bowl");
    EXPECT_EQ(e[9].verb, ScriptVerb::KeyBack);
    EXPECT_EQ(e[10].verb, ScriptVerb::Tilt);
    EXPECT_EQ(e[10].tilt, kt::Vec3(-0.5f, 0, -0.8f));
    EXPECT_EQ(e[11].verb, ScriptVerb::Background);
    EXPECT_EQ(e[12].verb, ScriptVerb::Foreground);
    EXPECT_EQ(e[13].verb, ScriptVerb::Shot);
    EXPECT_EQ(e[13].text, "out/my frame.png") << "a path is the rest of the line";
    EXPECT_EQ(e[14].verb, ScriptVerb::Dump);
    EXPECT_EQ(e[15].verb, ScriptVerb::Quit);
    EXPECT_EQ(e[15].line, 18);
}

TEST(EventScriptTest, EmptyAndCommentOnlyFilesHaveNoEvents) {
    for (const char* text : {"", "\n\n", "# nothing\n   # at all", "\r\n"}) {
        const auto script = kt::parseEventScript(text, "empty.txt");
        EXPECT_EQ(script.error, "") << text;
        EXPECT_TRUE(script.events.empty()) << text;
    }
}

// The carriage return must not stick to the last word, or "2\r" would fail as a number and
// "quit\r" as a verb.
TEST(EventScriptTest, WindowsLineEndingsAreFine) {
    const auto script = kt::parseEventScript("1 tap 1 2\r\n2 quit\r\n", "crlf.txt");
    EXPECT_EQ(script.error, "");
    EXPECT_EQ(script.events.size(), 2u);
}

// One broken line and a fragment that its error must contain. The fragment can be partial, since
// the test searches for it within the message.
struct BadLine {
    const char* text;
    const char* reason;
};

class EventScriptBadLineTest : public ::testing::TestWithParam<BadLine> {};

// Each bad line is the third line of its file, after two good ones.
TEST_P(EventScriptBadLineTest, ReportsFileLineAndReason) {
    const BadLine bad = GetParam();
    // The first line is at time 0, so a bad line at time 1 cannot trip over the order of times
    // instead. The good line after it shows that parsing stops at the first error: "1e9 quit" is
    // reported for its own time, not as a later line going back.
    const auto script = kt::parseEventScript(
        std::string("0 tap 1 1\n# fine so far\n") + bad.text + "\n9 quit\n", "play.txt");
    EXPECT_TRUE(script.events.empty()) << "a bad file plays nothing";
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(script.error.rfind("play.txt:3: ", 0), 0u) << script.error;
    EXPECT_NE(script.error.find(bad.reason), std::string::npos) << script.error;
}

// Several values sit just past a limit: 3600.5 s for a time, 601 s for a duration. 1e999 is too
// large for a double, and "nan" must be refused although common number parsers accept it. In the
// last case the comment is cut off before the path is read, so nothing is left to serve as one.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, EventScriptBadLineTest,
    ::testing::Values(
        BadLine{"soon tap 1 1", "must start with a time"},
        BadLine{"-1 tap 1 1", "must start with a time"},
        BadLine{"nan tap 1 1", "must start with a time"}, BadLine{"1", "a verb must follow"},
        BadLine{"1 jump 3 4", "unknown verb 'jump'"}, BadLine{"1 tap 320", "tap wants X Y"},
        BadLine{"1 tap 320 480 9", "tap wants X Y"},
        BadLine{"1 tap 320 abc", "'abc' is not a number"},
        BadLine{"1 tap 1e999 2", "is not a number"}, BadLine{"1 down 1.5 3 4", "finger id 1.5"},
        BadLine{"1 down 10 3 4", "finger id 10"},
        BadLine{"1 drag 1 2 3 4 -1", "duration cannot be negative"},
        BadLine{"1e9 quit", "time 1e9 is later than 3600 s after launch"},
        BadLine{"3600.5 tap 1 1", "later than 3600 s"},
        BadLine{"1 rub 1 2 1e12", "a duration of 1e12 s is longer than the 600 s"},
        BadLine{"1 pinch-node n 1 2 601", "longer than the 600 s"},
        BadLine{"1 drag 1 2 3 4", "drag wants X1 Y1 X2 Y2 SECONDS"},
        BadLine{"1 tap-node", "tap-node wants NAME"}, BadLine{"1 key menu", "unknown key 'menu'"},
        BadLine{"1 tilt 0 0", "tilt wants X Y Z"}, BadLine{"1 quit now", "quit takes no arguments"},
        BadLine{"1 shot", "shot wants PATH"}, BadLine{"1 shot # no path", "shot wants PATH"}));

TEST(EventScriptTest, TimeGoingBackIsAnError) {
    const auto script = kt::parseEventScript("2 tap 1 1\n1 tap 1 1\n", "back.txt");
    // Equal times pass, as the vocabulary test shows; only a smaller one is an error, blamed on
    // the later line.
    EXPECT_EQ(script.error, "back.txt:2: time 1 is before the previous event's");
}

TEST(EventScriptTest, AMissingFileIsAnError) {
    const auto script = kt::loadEventScript("/nonexistent/events.txt");
    EXPECT_EQ(script.error, "/nonexistent/events.txt: cannot read the event file");
    // On Linux a folder can be opened like a file and fails only when read, so a successful open
    // proves nothing. The message has no line number because no line was reached.
    EXPECT_EQ(kt::loadEventScript("/tmp").error, "/tmp: cannot read the event file")
        << "a folder is not an event file";
}

}  // namespace
