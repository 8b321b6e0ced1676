/*
 * Opens a dialog in a running scene, taps its buttons or sends the back key, and compares the
 * results its callback delivers. open() ties that callback to the shared results list; release()
 * and pressBack() supply the input, and run() lets the animations play. Timing carries meaning
 * here: input counts only once the opening animation is over, and the result arrives after the
 * closing one, so taps sit between run() calls.
 */
#include "engine/input/EventDispatcher.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widget.h"
#include "framework/KeyBackEvent.h"
#include "framework/MyDialog.h"
#include "tests/support/SceneFiles.h"
#include "tests/support/ShellFixture.h"

namespace {

class MyDialogTest : public ShellFixture {
protected:
    // Passes on the null that create() gives for an unreadable file. The pointer is not retained
    // here: the scene holds the dialog, so a test that uses it after closing needs its own
    // reference.
    MyDialog* open(const std::string& path) {
        MyDialog* dialog = MyDialog::create("Shall we?", path);
        if (!dialog) return nullptr;
        dialog->setResultCallback([this](MyDialog* d, int result) {
            results.push_back(result);
            EXPECT_EQ(d->getParent(), nullptr);  // it has left the scene first
        });
        scene->addChild(dialog);
        return dialog;
    }
    // A failed ASSERT leaves only this helper: the test is marked as failed but carries on after
    // the call.
    void release(MyDialog* dialog, const std::string& name) {
        auto* widget = dynamic_cast<kt::ui::Widget*>(dialog->getNodeByName(name));
        ASSERT_NE(widget, nullptr) << name;
        widget->pushDownEvent();
        widget->releaseUpEvent();
    }
    void pressBack() {
        director->getEventDispatcher()->handleKey(kt::KeyCode::KEY_BACK, true);
        director->getEventDispatcher()->handleKey(kt::KeyCode::KEY_BACK, false);
    }

    SceneFiles files;
    std::vector<int> results;
};

TEST_F(MyDialogTest, EachButtonGivesItsResult) {
    struct Case {
        std::string file, button;
        int result;
    };
    const Case cases[] = {{MyDialog::twoBtnPath, "btn_yes", 0},
                          {MyDialog::twoBtnPath, "btn_no", 1},
                          {MyDialog::oneBtnPath, "btn_ok", 0},
                          {MyDialog::oneBtnPath, "btn_close", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        results.clear();
        MyDialog* dialog = open(c.file);
        ASSERT_NE(dialog, nullptr);
        // Closing takes the dialog out of the scene; this reference keeps it alive for the
        // getParent() check at the end of the loop.
        kt::RefPtr<MyDialog> keep(dialog);
        EXPECT_EQ(dialog->getLocalZOrder(), 600);
        auto* label = dynamic_cast<kt::ui::Text*>(dialog->getNodeByName(MyDialog::lableName));
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), "Shall we?");
        run(0.5f);  // "in" is over
        release(dialog, c.button);
        run(0.5f);  // "out" is over
        EXPECT_EQ(results, std::vector<int>{c.result});
        EXPECT_EQ(dialog->getParent(), nullptr);
    }
}

TEST_F(MyDialogTest, ADoubleTapGivesOneCallbackAndOtherWidgetsDoNotClose) {
    MyDialog* dialog = open(MyDialog::twoBtnPath);
    run(0.5f);
    auto* other = kt::ui::Widget::create();
    other->setName("popup_bg");
    dialog->clickBtn(other);
    run(0.5f);
    EXPECT_TRUE(results.empty());
    EXPECT_EQ(dialog->getResult(), -1);

    release(dialog, "btn_yes");
    // The first tap has already started the closing, so this one and btn_no add nothing: results
    // is {0}, not {0, 0, 1}.
    release(dialog, "btn_yes");
    release(dialog, "btn_no");
    run(1.0f);
    EXPECT_EQ(results, std::vector<int>{0});
}

TEST_F(MyDialogTest, TapsAndTheBackKeyDuringTheOpeningAreIgnoredButTheKeyIsConsumed) {
    bool screenAsked = false;
    // Hears any back key that the dialog lets through to the screen.
    KeyBackEvent::getInstance()->addBackEvent([&] { return screenAsked = true; }, scene);
    MyDialog* dialog = open(MyDialog::twoBtnPath);
    run(0.1f);
    pressBack();
    release(dialog, "btn_yes");
    EXPECT_FALSE(screenAsked);
    run(0.5f);
    EXPECT_TRUE(results.empty());

    // With the opening over, the back key answers as btn_no does, with result 1.
    pressBack();
    EXPECT_FALSE(screenAsked);
    run(0.5f);
    EXPECT_EQ(results, std::vector<int>{1});
    // The dialog has gone; the key reaches the screen again.
    pressBack();
    EXPECT_TRUE(screenAsked);
}

TEST_F(MyDialogTest, AnUnreadableDialogFileGivesNoDialog) {
    EXPECT_EQ(MyDialog::create("Shall we?", "popLayer/none.csb"), nullptr);
}

}  // namespace
