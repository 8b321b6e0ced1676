#pragma once

#include <functional>
#include <string>

#include "framework/StudioLayer.h"

// A modal question or notice built from a dialog scene file. It opens itself when added to
// a running scene and, once closed, removes itself and reports the answer once:
// 0 = OK/Yes, 1 = No/Close/back key.
class MyDialog : public StudioLayer {
public:
    static std::string oneBtnPath;
    static std::string twoBtnPath;
    static std::string yesName;
    static std::string noName;
    static std::string okName;
    static std::string closeName;
    static std::string lableName;
    static std::string bgName;
    static std::string pictureName;

    // The pictures a question card can carry beside its text, for children who cannot read.
    static constexpr const char* kPictureHouse = "house";             // start over
    static constexpr const char* kPictureDoor = "door";               // exit
    static constexpr const char* kPictureArrow = "arrow";             // reset
    static constexpr const char* kPicturePhotoTick = "photo_tick";    // photo saved
    static constexpr const char* kPicturePhotoCross = "photo_cross";  // photo not saved
    // "ui/pop/pic_NAME.png"
    static std::string picturePath(const std::string& picture);

    using ResultCallback = std::function<void(MyDialog*, int)>;

    // Null when the dialog file cannot be read.
    // With a picture name, the card shows that picture beside its text.
    static MyDialog* create(std::string text, std::string path, std::string picture = {});

    void setResultCallback(ResultCallback callback) { _resultCallback = std::move(callback); }
    int getResult() const { return _result; }
    const std::string& getText() const { return _text; }
    kt::ui::Widget* getBackground() const { return _background; }
    // Shows that picture in the file's "pop_picture" node and moves the text beside it; an
    // empty name hides the picture and centres the text again.
    void setPicture(const std::string& picture);
    const std::string& getPicture() const { return _picture; }

    void show();
    void dismiss();
    bool onBack();
    void actionEnd(float);
    void clickBtn(kt::ui::Widget* widget) override;

    void onEnterTransitionDidFinish() override;

private:
    bool initDialog();
    void close();

    ResultCallback _resultCallback;
    int _result = -1;
    std::string _text;
    std::string _picture;
    bool _labelPlaced = false;
    float _labelX = 0;
    kt::Size _labelArea;
    kt::ui::Widget* _background = nullptr;
    kt::RefPtr<kt::EventListener> _backListener;
};
