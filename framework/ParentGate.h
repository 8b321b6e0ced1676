#pragma once

#include <functional>
#include <string>

#include "framework/StudioLayer.h"

// The grown-up check in front of everything that leaves the game (web pages, other games,
// e-mail): a sum written in words, answered on number keys. A pre-reader cannot read the
// question; a wrong answer, the close button or the back key close the card and leave the
// child where they were. Built like MyDialog from its own scene file.
//
// GAME_PARENT_GATE=off (or --parent-gate off) switches it off for kiosks and tests.
class ParentGate : public StudioLayer {
public:
    static std::string gatePath;      // "popLayer/pop_gate.csb"
    static std::string questionName;  // "gate_Text"
    static std::string answerName;    // "gate_answer"
    static std::string keyPrefix;     // "gate_key_": the keys are gate_key_0 .. gate_key_9
    static std::string cannotOpenText;

    // Shows the check over the parent's scene; onPassed runs once, after a right answer.
    // With the check switched off, onPassed runs at once.
    static void ask(kt::Node* parent, std::function<void()> onPassed);
    // The friendly one-button card for when a page or the mail program cannot be opened.
    static void showCannotOpen(kt::Node* parent);
    static bool isEnabled();

    // A card asking first + second (each 2..9, so the answer has two digits). Null when the
    // scene file cannot be read.
    static ParentGate* create(int first, int second, std::function<void()> onPassed);

    int getAnswer() const { return _first + _second; }
    const std::string& getQuestion() const { return _question; }
    const std::string& getTyped() const { return _typed; }

    bool onBack();
    void clickBtn(kt::ui::Widget* widget) override;
    void onEnterTransitionDidFinish() override;

private:
    bool initGate();
    void showTyped();
    void close(bool passed);
    void closed();

    int _first = 0;
    int _second = 0;
    std::string _question;
    std::string _typed;
    bool _closing = false;
    bool _passed = false;
    std::function<void()> _onPassed;
    kt::RefPtr<kt::EventListener> _backListener;
};
