/*
 * Checks the mute key and the grown-up check on two paths: as verbs in an event file, and as a key
 * press handed to DesktopInput's mute handler.
 */
#include <gtest/gtest.h>

#include "engine/platform/DesktopInput.h"
#include "engine/platform/EventScript.h"

namespace {

using kt::ScriptVerb;

TEST(GrownUpVerbsTest, EventFilesCanMuteAndAnswerTheGrownUpCheck) {
    const kt::EventScript script =
        kt::parseEventScript("1 key mute\n2 answer-gate\n3 key back\n", "grown-ups.txt");
    ASSERT_EQ(script.error, "");
    ASSERT_EQ(script.events.size(), 3u);
    EXPECT_EQ(script.events[0].verb, ScriptVerb::KeyMute);
    EXPECT_EQ(script.events[1].verb, ScriptVerb::AnswerGate);
    EXPECT_EQ(script.events[2].verb, ScriptVerb::KeyBack);
    // The names match the script's own spelling, so "key mute" keeps both words even though it is
    // one verb.
    EXPECT_EQ(kt::toString(ScriptVerb::KeyMute), "key mute");
    EXPECT_EQ(kt::toString(ScriptVerb::AnswerGate), "answer-gate");

    EXPECT_EQ(kt::parseEventScript("1 answer-gate 12\n", "x.txt").error,
              "x.txt:1: answer-gate takes no arguments");
    EXPECT_EQ(kt::parseEventScript("1 key volume\n", "x.txt").error,
              "x.txt:1: unknown key 'volume' (back or mute)");
}

TEST(GrownUpVerbsTest, TheMKeySwitchesOncePerPress) {
    kt::DesktopInput input;
    int switches = 0;
    input.setMuteHandler([&] { ++switches; });
    // The handler runs on the press alone. A full press and release must count once, or the sound
    // would be back on as soon as the key came up.
    input.muteKey(true);
    input.muteKey(false);
    EXPECT_EQ(switches, 1) << "the release does not switch back";
    input.muteKey(true);
    EXPECT_EQ(switches, 2);
}

}  // namespace
