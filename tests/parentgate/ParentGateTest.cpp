/*
 * Exercises the grown-up check that stands between the title screen and anything that opens
 * outside the game. A tap on the lock button, a button handler or an event script brings the check
 * up, digit keys answer it, and the trace facts "gate shown", "gate refused" and "gate passed"
 * tell the tests how it went. A recording platform stands in for the real one and writes into a
 * list owned by the fixture, so a test compares that list with what should have been opened.
 */
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Trace.h"
#include "engine/platform/EventPlayer.h"
#include "engine/platform/EventScript.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widget.h"
#include "framework/BaseStepLayer.h"
#include "framework/ParentGate.h"
#include "framework/platform/PlatformObject.h"
#include "framework/platform/SystemFunctionManager.h"
#include "tests/game/GameFixture.h"

namespace {

// A platform that writes down what the game asked it to open, and can fail to open it.
class RecordingPlatform : public PlatformObject {
public:
    // Keeps a reference to the caller's list, not a copy, so the list must outlive this object.
    explicit RecordingPlatform(std::vector<std::string>& opened, bool opens)
        : _opened(opened), _opens(opens) {}
    void cacheMoreGame() override {}
    bool showMoreGame() override {
        _opened.push_back("more games");
        // The request is written down before the result is returned, so a failed opening leaves an
        // entry too.
        return _opens;
    }
    bool openUrl(const std::string& url) override {
        _opened.push_back(url);
        return _opens;
    }
    int listAssetFiles(const std::string&) override { return 0; }
    std::string getSDCardPath() override { return {}; }
    void refreshDCIM(const std::string&) override {}
    bool sendEmailAndFilePic(const std::string&, const std::string&,
                             const std::string& file) override {
        _opened.push_back("mail " + file);
        return _opens;
    }
    void requestRuntimePermissions(int, int64_t, std::function<void(int, bool)>) override {}
    void setMultTouch(bool) override {}

private:
    std::vector<std::string>& _opened;
    bool _opens;
};

class ParentGateTest : public GameFixture {
protected:
    void SetUp() override {
        // Installed before the base set-up, so whatever that starts already finds the recorder.
        // platformOpens is copied here, so changing it later in a test has no effect on this
        // platform.
        SystemFunctionManager::getInstance()->setPlatformObject(
            std::make_unique<RecordingPlatform>(opened, platformOpens));
        GameFixture::SetUp();
    }
    void TearDown() override {
        // The game is taken down while its platform still exists; only then is the platform
        // dropped, before the list it refers to goes with the fixture. Clearing the variable here
        // keeps it from reaching the next test even when an assertion ended this one early.
        GameFixture::TearDown();
        SystemFunctionManager::getInstance()->setPlatformObject(nullptr);
        ::unsetenv("GAME_PARENT_GATE");
    }

    // Taps the lock button on the title screen and waits for the card to open.
    void askForPrivacyPage() {
        reachHome();
        ASSERT_TRUE(harness().tapNode("btn_privacy"));
        // Facts from earlier cards stay in the trace, so the count goes up with each call: the
        // second call waits for the second "gate shown" and is not satisfied by the first.
        ASSERT_TRUE(waitForFact("gate shown", ++gatesShown));
        harness().step(0.5);
    }
    int answer() const {
        const std::string fact = harness().getTraceFacts("gate shown").back();
        // Reads the newest card's fact, so one must have been shown already. The 7 skips the
        // length of "answer=": from "answer=14" atoi gets 14.
        return std::atoi(fact.c_str() + fact.rfind("answer=") + 7);
    }
    bool gateOnShow() const { return harness().findNode("gate_key_0") != nullptr; }

    std::vector<std::string> opened;
    bool platformOpens = true;
    int gatesShown = 0;
};

TEST_F(ParentGateTest, WrongAnswerCloseAndBackLeaveTheTitleScreenAsItWasAndOpenNothing) {
    const auto wrongAnswer = [&] {
        // Two digits that make no sum of the check (its answers are 10 to 18).
        ASSERT_TRUE(harness().tapNode("gate_key_0"));
        ASSERT_TRUE(harness().tapNode("gate_key_0"));
    };
    const auto closeButton = [&] { ASSERT_TRUE(harness().tapNode("btn_close")); };
    const auto backKey = [&] { harness().pressBack(); };
    const std::vector<std::function<void()>> refusals = {wrongAnswer, closeButton, backKey};
    for (std::size_t i = 0; i < refusals.size(); ++i) {
        SCOPED_TRACE(i);
        askForPrivacyPage();
        // A failed assertion inside askForPrivacyPage ends only that helper, so the card is
        // checked again before it is refused.
        ASSERT_TRUE(gateOnShow());
        refusals[i]();
        // One more refusal is expected each round: the third round, with i at 2, waits for three.
        ASSERT_TRUE(waitForFact("gate refused", static_cast<int>(i) + 1));
        harness().step(0.6);
        EXPECT_FALSE(gateOnShow());
        EXPECT_TRUE(opened.empty());
        // Still one in every round: the title screen was not entered afresh after a refusal.
        EXPECT_EQ(countOf("screen HomeLayer"), 1);
        EXPECT_EQ(countOf("dialog "), 0);  // the back key did not reach the exit question
    }
    // Where the child was: the play button still works.
    ASSERT_TRUE(harness().tapNode("btn_play"));
    EXPECT_TRUE(waitForFact("screen ChooseLayer"));
}

TEST_F(ParentGateTest, ARightAnswerOpensThePrivacyPage) {
    askForPrivacyPage();
    const int sum = answer();
    EXPECT_GE(sum, 10);
    EXPECT_LE(sum, 18);
    // One right digit opens nothing yet.
    ASSERT_TRUE(harness().tapNode("gate_key_" + std::to_string(sum / 10)));
    harness().step(0.5);
    EXPECT_TRUE(opened.empty());
    // Tens first, then units: 14 is gate_key_1 followed by gate_key_4, and 11 is the same key
    // twice.
    ASSERT_TRUE(harness().tapNode("gate_key_" + std::to_string(sum % 10)));
    ASSERT_TRUE(waitForFact("gate passed"));
    harness().step(0.6);
    EXPECT_EQ(opened, std::vector<std::string>{GAME_PRIVACY_URL});
    EXPECT_FALSE(gateOnShow());
}

TEST_F(ParentGateTest, MoreGamesIsBehindTheCheckToo) {
    reachHome();
    auto* more = dynamic_cast<kt::ui::Widget*>(harness().findNode("btn_more"));
    ASSERT_NE(more, nullptr);
    // The handler is called straight from the map, without a touch. The name is looked up with
    // count first, because [] would add an empty entry for a missing one.
    ASSERT_TRUE(BaseStepLayer::clickBtns && BaseStepLayer::clickBtns->count("btn_more"));
    (*BaseStepLayer::clickBtns)["btn_more"](more);
    ASSERT_TRUE(waitForFact("gate shown"));
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(harness().answerParentGate());
    harness().step(0.6);
    EXPECT_EQ(opened, std::vector<std::string>{"more games"});
}

TEST_F(ParentGateTest, SwitchedOffThePageOpensAtOnce) {
    ::setenv("GAME_PARENT_GATE", "off", 1);
    reachHome();
    ASSERT_TRUE(harness().tapNode("btn_privacy"));
    // Checked straight after the tap with no step between, which is what "at once" means here.
    EXPECT_EQ(opened, std::vector<std::string>{GAME_PRIVACY_URL});
    EXPECT_EQ(countOf("gate shown"), 0);
}

TEST_F(ParentGateTest, AnEventScriptTapsTheLockRefusesThenAnswers) {
    const kt::EventScript script = kt::parseEventScript(
        "9 tap-node btn_privacy\n"
        "9.6 tap-node gate_key_0\n"
        "9.8 tap-node gate_key_0\n"
        "11 tap-node btn_privacy\n"
        "11.1 answer-gate\n",
        "gate.txt");
    ASSERT_EQ(script.error, "");
    kt::EventPlayer player(harness(), script, "gate.txt");
    EXPECT_TRUE(player.play());
    const auto facts = harness().getTraceFacts("gate ");
    // Stops the test on a wrong count, since the lines below index all four facts.
    ASSERT_EQ(facts.size(), 4u);
    // rfind with position 0 tests for a prefix; the rest of the fact holds an answer that varies.
    EXPECT_EQ(facts[0].rfind("gate shown ", 0), 0u);
    EXPECT_EQ(facts[1], "gate refused");
    EXPECT_EQ(facts[2].rfind("gate shown ", 0), 0u);
    EXPECT_EQ(facts[3], "gate passed");
    // The lock was tapped twice but only the passed check adds an entry.
    EXPECT_EQ(opened, std::vector<std::string>{GAME_PRIVACY_URL});
}

TEST_F(ParentGateTest, AnsweringWithNoCheckOnShowFailsTheScript) {
    reachHome();
    EXPECT_FALSE(harness().answerParentGate());
    const kt::EventScript script = kt::parseEventScript("11 answer-gate\n", "gate.txt");
    ASSERT_EQ(script.error, "");
    kt::EventPlayer player(harness(), script, "gate.txt");
    EXPECT_FALSE(player.play());
    EXPECT_TRUE(logged("gate.txt:1: answer-gate: no grown-up check on show"));
}

class ParentGateCannotOpenTest : public ParentGateTest {
protected:
    void SetUp() override {
        // Must precede the parent's SetUp, which hands this value to the platform.
        platformOpens = false;
        ParentGateTest::SetUp();
    }
};

TEST_F(ParentGateCannotOpenTest, APageThatCannotOpenGetsAFriendlyCard) {
    askForPrivacyPage();
    ASSERT_TRUE(harness().answerParentGate());
    ASSERT_TRUE(waitForFact("dialog "));
    EXPECT_EQ(harness().getTraceFacts("dialog ").front(),
              "dialog " + kt::quoteForTrace(ParentGate::cannotOpenText));
    // The failed attempt is recorded once, so the page was not tried again.
    EXPECT_EQ(opened.size(), 1u);
    // Its one button closes it and the title screen goes on.
    harness().step(0.5);
    ASSERT_TRUE(harness().tapNode("btn_ok"));
    EXPECT_TRUE(waitForFact("dialog-closed 0"));
}

}  // namespace
