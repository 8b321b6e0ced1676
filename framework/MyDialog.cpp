/*
 * Builds a dialog from a scene file, plays it in, and reports the answer after it has played out:
 * 0 for ok or yes, 1 for no, close or the back key. Entering the scene leads to show(); an answer
 * then runs through close(), dismiss() and actionEnd(), which calls the result callback. The
 * change flag is up during both animations, and the back key gives no answer while it is.
 */
#include "framework/MyDialog.h"

#include <algorithm>

#include "engine/base/Trace.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "framework/KeyBackEvent.h"
#include "framework/ProcessState.h"

namespace {

const char* const kOneBtnPath = "popLayer/pop_ok.csb";
const char* const kTwoBtnPath = "popLayer/pop_yesno.csb";
const char* const kYesName = "btn_yes";
const char* const kNoName = "btn_no";
const char* const kOkName = "btn_ok";
const char* const kCloseName = "btn_close";
const char* const kLableName = "pop_Text";
const char* const kBgName = "popup_bg";
const char* const kPictureName = "pop_picture";

// Where the text goes when a picture stands at its left: the rest of the card.
constexpr float kTextBesideShift = 80;
constexpr float kTextBesideWidth = 280;
constexpr float kTextBesideHeight = 190;

}  // namespace

// Shared by all dialogs and read at each use, so a changed node name also affects the lookups of a
// dialog already open.
std::string MyDialog::oneBtnPath = kOneBtnPath;
std::string MyDialog::twoBtnPath = kTwoBtnPath;
std::string MyDialog::yesName = kYesName;
std::string MyDialog::noName = kNoName;
std::string MyDialog::okName = kOkName;
std::string MyDialog::closeName = kCloseName;
std::string MyDialog::lableName = kLableName;
std::string MyDialog::bgName = kBgName;
std::string MyDialog::pictureName = kPictureName;

void resetDialogNames() {
    MyDialog::oneBtnPath = kOneBtnPath;
    MyDialog::twoBtnPath = kTwoBtnPath;
    MyDialog::yesName = kYesName;
    MyDialog::noName = kNoName;
    MyDialog::okName = kOkName;
    MyDialog::closeName = kCloseName;
    MyDialog::lableName = kLableName;
    MyDialog::bgName = kBgName;
    MyDialog::pictureName = kPictureName;
}

std::string MyDialog::picturePath(const std::string& picture) {
    return "ui/pop/pic_" + picture + ".png";
}

MyDialog* MyDialog::create(std::string text, std::string path, std::string picture) {
    auto* dialog = new (std::nothrow) MyDialog();
    if (!dialog) return nullptr;
    dialog->_text = std::move(text);
    // The order matters: initDialog() looks up nodes that initWithFile() has to load first. On
    // failure the object is not yet autoreleased, so release() drops the reference that new gave
    // it.
    if (!dialog->kt::Node::init() || !dialog->initWithFile(path) || !dialog->initDialog()) {
        dialog->release();
        return nullptr;
    }
    dialog->autorelease();
    dialog->setPicture(picture);
    return dialog;
}

bool MyDialog::initDialog() {
    setContentSize(kt::Director::getInstance()->getVisibleSize());
    setLocalZOrder(600);
    // Its dim lies over the whole screen: the screen under it is kept, not drawn again.
    setCoversBelow(true);
    _background = dynamic_cast<kt::ui::Widget*>(getNodeByName(bgName));
    if (auto* label = dynamic_cast<kt::ui::Text*>(getNodeByName(lableName)))
        label->setString(_text);
    // Hides the picture node and records the label's place from the file, before create() asks for
    // the real picture.
    setPicture({});
    return true;
}

void MyDialog::setPicture(const std::string& picture) {
    _picture = picture;
    auto* image = dynamic_cast<kt::ui::ImageView*>(getNodeByName(pictureName));
    auto* label = dynamic_cast<kt::ui::Text*>(getNodeByName(lableName));
    if (!image) return;
    // The text's place in the file is the centre of the card; beside a picture it moves right.
    if (label && !_labelPlaced) {
        // Taken once only, or a second call would shift an already shifted label: from x 200 to
        // 280, then to 360.
        _labelX = label->getPositionX();
        _labelArea = label->getTextAreaSize();
        _labelPlaced = true;
    }
    const bool shown = !picture.empty();
    if (shown) image->loadTexture(picturePath(picture));
    image->setVisible(shown);
    if (!label) return;
    label->setPositionX(shown ? _labelX + kTextBesideShift : _labelX);
    // The width becomes 280 beside a picture, but the height only grows: 120 becomes 190, while
    // 240 stays.
    label->setTextAreaSize(
        shown ? kt::Size{kTextBesideWidth, std::max(_labelArea.height, kTextBesideHeight)}
              : _labelArea);
}

void MyDialog::onEnterTransitionDidFinish() {
    StudioLayer::onEnterTransitionDidFinish();
    // No button reacts while the dialog opens.
    setIsChange(true);
    auto* dispatcher = kt::Director::getInstance()->getEventDispatcher();
    // The dialog can enter more than once; a listener the dispatcher still holds is kept, so one
    // back press is not answered twice.
    if (!_backListener || !dispatcher->hasEventListener(_backListener.get()))
        _backListener =
            KeyBackEvent::getInstance()->addBackEvent([this] { return onBack(); }, this);
    show();
}

void MyDialog::show() {
    kt::trace("dialog " + kt::quoteForTrace(_text));
    playNodeSound("showAudio");
    playAction(
        "in", [this] { setIsChange(false); }, false);
}

void MyDialog::clickBtn(kt::ui::Widget* widget) {
    const std::string& name = widget->getName();
    if (name == okName || name == yesName)
        _result = 0;
    else if (name == noName || name == closeName)
        _result = 1;
    if (_result == 0 || _result == 1) close();
}

void MyDialog::close() {
    // Raised before the closing animation, so another back press cannot start it again.
    setIsChange(true);
    dismiss();
}

void MyDialog::dismiss() {
    playAction(
        "out",
        [this] {
            // Cleared before actionEnd(), which may drop the last reference to the dialog.
            setIsChange(false);
            actionEnd(0);
        },
        false);
}

void MyDialog::actionEnd(float) {
    // Leaving the parent may release the dialog; this reference keeps it alive until the callback
    // returns.
    kt::RefPtr<MyDialog> keep(this);
    removeFromParent();
    kt::trace("dialog-closed " + std::to_string(_result));
    if (_resultCallback) {
        // Moved out first, so it runs at most once and may itself install a new callback.
        auto callback = std::move(_resultCallback);
        _resultCallback = nullptr;
        callback(this, _result);
    }
}

bool MyDialog::onBack() {
    if (!getIsChange()) {
        _result = 1;
        close();
    }
    // True even during an animation, so the key never falls through to the screen below.
    return true;
}
