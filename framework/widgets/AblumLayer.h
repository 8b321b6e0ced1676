#pragma once

#include <functional>
#include <string>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "framework/BaseStepLayer.h"
#include "framework/platform/STSystemFunction.h"

namespace kt {
class RenderTexture;
}

// The photo pop-up: shows a picture of the player's food, framed by a mask picture, and
// saves it to the photo gallery or shares it by e-mail, each after a permission request.
class AblumLayer : public BaseStepLayer {
    DYN_DECLARE_CLASS(AblumLayer)

    static constexpr const char* kDefaultLayout = "popLayer/albumLayer.csb";
    // The photo-storage permission (bit 23) and the request codes of the two buttons.
    static constexpr int64_t kPhotoPermission = 8388608;
    static constexpr int kSaveRequest = 1;
    static constexpr int kShareRequest = 2;
    static constexpr const char* kSavedText = "Image was saved to your Camera Roll!";
    static constexpr const char* kFailedText =
        "Failed, Please enable photo access in Privacy Setting!";

    // The e-mail subject (also the gallery album's name) and text, set at start-up.
    static std::string mailTitle;
    static std::string mailcontent;

    static AblumLayer* create(const std::string& layoutPath);
    bool init() override;

    virtual const std::string& getMaskPath() const { return maskPath; }
    virtual void setMaskPath(const std::string& path) { maskPath = path; }
    virtual float getScaleMask() const { return scaleMask; }
    virtual void setScaleMask(float scale) { scaleMask = scale; }

    // Takes the picture; call once the pop-up has been added.
    void setRender(kt::RenderTexture* render);
    void onPermissionGrantedResult(int requestCode, bool granted);
    // A new file name for the share picture under the storage root.
    std::string newSharePath();

    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void touchEnd(kt::ui::Widget* widget) override;
    // The back key closes the pop-up.
    bool onBack() override;

    // The picture as taken, rows from top to bottom (made from the shown texture when asked:
    // the pop-up keeps one copy of it, not two).
    kt::Image getPhoto() const;
    const std::string& getShareFilePath() const { return shareFilePath; }
    // The framed picture node (the sprite showing the photo); null before setRender.
    kt::Node* getPhotoSprite() const { return photoSprite; }

    std::function<void()> onClose;

private:
    void saveToGallery();
    // Everything that sends the picture out of the app happens here, behind the grown-up check.
    void share();
    void close();
    void setAllTouches(bool on);

    STSystemFunction systemFunction;
    std::string maskPath;
    float scaleMask = 1.0f;
    kt::RefPtr<kt::Texture> photoTexture;
    std::string shareFilePath;
    std::string layoutPath = kDefaultLayout;
    kt::Node* photoSprite = nullptr;
    bool closing = false;
};
