/*
 * Puts a sum written in words in front of an action and, while the check is on, runs that action
 * only after the right digits are typed. ask() picks the numbers and adds a card to the scene; the
 * card plays "in", collects digits through clickBtn() and judges them once enough are there. The
 * number keys, the close button and the back key all end in close(), which stores the verdict and
 * plays "out"; closed() then removes the card and, on a pass, runs the stored action. _closing and
 * the inherited change flag keep input out while the card moves.
 */
#include "framework/ParentGate.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "engine/base/Trace.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Application.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "framework/KeyBackEvent.h"
#include "framework/MyDialog.h"
#include "framework/ProcessState.h"

namespace {

const char* const kGatePath = "popLayer/pop_gate.csb";
const char* const kQuestionName = "gate_Text";
const char* const kAnswerName = "gate_answer";
const char* const kKeyPrefix = "gate_key_";
const char* const kCannotOpenText = "Oops! That can't be opened right now.";

// Indexed by the digit itself, so the order must stay zero to nine; initGate() checks the range
// before reading it.
const char* const kNumberWords[] = {"zero", "one", "two",   "three", "four",
                                    "five", "six", "seven", "eight", "nine"};

// The result can still be null when no scene is running, so both callers check it.
kt::Scene* sceneFor(kt::Node* parent) {
    if (parent && parent->getScene()) return parent->getScene();
    return kt::Director::getInstance()->getRunningScene();
}

}  // namespace

std::string ParentGate::gatePath = kGatePath;
std::string ParentGate::questionName = kQuestionName;
std::string ParentGate::answerName = kAnswerName;
std::string ParentGate::keyPrefix = kKeyPrefix;
std::string ParentGate::cannotOpenText = kCannotOpenText;

// Uses the same constants as the definitions above, so a name added there needs a line here too.
void resetParentGateNames() {
    ParentGate::gatePath = kGatePath;
    ParentGate::questionName = kQuestionName;
    ParentGate::answerName = kAnswerName;
    ParentGate::keyPrefix = kKeyPrefix;
    ParentGate::cannotOpenText = kCannotOpenText;
}

bool ParentGate::isEnabled() {
    // Only the exact value "off" counts, and it wins over the app's option. Any other value leaves
    // the choice to that option, and with no app running the check stays on.
    if (const char* setting = std::getenv("GAME_PARENT_GATE");
        setting && std::string_view(setting) == "off")
        return false;
    const kt::Application* app = kt::Application::getRunning();
    return !app || app->getOptions().parentGate;
}

void ParentGate::ask(kt::Node* parent, std::function<void()> onPassed) {
    if (!isEnabled()) {
        if (onPassed) onPassed();
        return;
    }
    // Two digits to type: a tapping child hits the answer once in a hundred tries.
    const int first = 2 + std::rand() % 8;
    // Keeps the sum at 10 or more and second at 2 or more. With first = 3, lowest is 7 and second
    // is 7..9, so the answer is 10..12; with first = 9, lowest is 2 and the answer is 11..18.
    const int lowest = std::max(10 - first, 2);
    const int second = lowest + std::rand() % (10 - lowest);
    kt::Scene* scene = sceneFor(parent);
    // onPassed moves into the card; with no scene or no card it is dropped without running.
    ParentGate* gate = scene ? create(first, second, std::move(onPassed)) : nullptr;
    if (gate) scene->addChild(gate);
}

void ParentGate::showCannotOpen(kt::Node* parent) {
    kt::Scene* scene = sceneFor(parent);
    if (!scene) return;
    kt::trace("gate cannot-open");
    if (MyDialog* card = MyDialog::create(cannotOpenText, MyDialog::oneBtnPath))
        scene->addChild(card);
}

ParentGate* ParentGate::create(int first, int second, std::function<void()> onPassed) {
    auto* gate = new (std::nothrow) ParentGate();
    if (!gate) return nullptr;
    gate->_first = first;
    gate->_second = second;
    gate->_onPassed = std::move(onPassed);
    if (!gate->kt::Node::init() || !gate->initWithFile(gatePath) || !gate->initGate()) {
        gate->release();
        return nullptr;
    }
    gate->autorelease();
    return gate;
}

bool ParentGate::initGate() {
    if (_first < 0 || _first > 9 || _second < 0 || _second > 9) return false;
    setContentSize(kt::Director::getInstance()->getVisibleSize());
    // Above every dialog: it may be asked from one.
    setLocalZOrder(700);
    // Its dim lies over the whole screen: the screen under it is kept, not drawn again.
    setCoversBelow(true);
    _question =
        std::string("What is ") + kNumberWords[_first] + " plus " + kNumberWords[_second] + "?";
    if (auto* label = dynamic_cast<kt::ui::Text*>(getNodeByName(questionName)))
        label->setString(_question);
    showTyped();
    return true;
}

// --- Opening ---------------------------------------------------------------------------------

void ParentGate::onEnterTransitionDidFinish() {
    // The base call clears the change flag, so it must come before setIsChange(true), which holds
    // taps off until "in" has ended.
    StudioLayer::onEnterTransitionDidFinish();
    setIsChange(true);
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    // Entering again must not add a second listener while the dispatcher still has the first.
    if (!_backListener || !dispatcher->hasEventListener(_backListener.get()))
        _backListener =
            KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    // The answer is in the trace so that the harness and the robot can give it.
    kt::trace("gate shown " + kt::quoteForTrace(_question) +
              " answer=" + std::to_string(getAnswer()));
    playNodeSound("showAudio");
    playAction(
        "in", [this] { setIsChange(_closing); }, false);
}

// --- The grown-up's answer ---------------------------------------------------------------------

void ParentGate::clickBtn(kt::ui::Widget* widget) {
    if (_closing) return;
    const std::string& name = widget->getName();
    if (name == MyDialog::closeName) {
        close(false);
        return;
    }
    // Takes just the prefix plus one character: with "gate_key_", the name "gate_key_7" gives '7'
    // and "gate_key_10" is ignored.
    if (name.size() != keyPrefix.size() + 1 || name.rfind(keyPrefix, 0) != 0) return;
    const char digit = name.back();
    if (digit < '0' || digit > '9') return;
    _typed += digit;
    showTyped();
    const std::string answer = std::to_string(getAnswer());
    // Judged as soon as the length matches, with no way to take a digit back: for 15, "1" waits,
    // "15" passes and "17" is refused.
    if (_typed.size() < answer.size()) return;
    close(_typed == answer);
}

void ParentGate::showTyped() {
    auto* label = dynamic_cast<kt::ui::Text*>(getNodeByName(answerName));
    if (!label) return;
    // One place per digit of the answer: for 15 with "1" typed, the label reads "1 _".
    const std::size_t digits = std::to_string(getAnswer()).size();
    std::string shown;
    for (std::size_t i = 0; i < digits; ++i) {
        if (i) shown += ' ';
        shown += i < _typed.size() ? _typed[i] : '_';
    }
    label->setString(shown);
}

// Returns true even when the key is ignored because the card is still opening or closing.
bool ParentGate::onBack() {
    if (!getIsChange()) close(false);
    return true;
}

// --- Closing ---------------------------------------------------------------------------------

void ParentGate::close(bool passed) {
    if (_closing) return;
    _closing = true;
    // The verdict is only stored here; closed() acts on it once "out" has ended.
    _passed = passed;
    kt::trace(passed ? "gate passed" : "gate refused");
    setIsChange(true);
    playAction(
        "out", [this] { closed(); }, false);
}

void ParentGate::closed() {
    // Removal may drop the last reference to the card, and its fields are still read afterwards.
    kt::RefPtr<ParentGate> keep(this);
    removeFromParent();
    if (_passed && _onPassed) {
        // Emptied before the call so the action cannot run twice, and called after the removal so
        // it finds the card already out of the scene.
        auto onPassed = std::move(_onPassed);
        _onPassed = nullptr;
        onPassed();
    }
}
