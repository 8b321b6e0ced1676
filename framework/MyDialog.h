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

    using ResultCallback = std::function<void(MyDialog*, int)>;

    // Null when the dialog file cannot be read.
    static MyDialog* create(std::string text, std::string path);

    void setResultCallback(ResultCallback callback) { _resultCallback = std::move(callback); }
    int getResult() const { return _result; }
    const std::string& getText() const { return _text; }
    kt::ui::Widget* getBackground() const { return _background; }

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
    kt::ui::Widget* _background = nullptr;
    kt::RefPtr<kt::EventListener> _backListener;
};
