/*
 * Shows a photo in a pop-up, cropped by a mask or fitted over a container, and saves it to the
 * gallery or sends it by mail. The layer is created first and given its picture through setRender,
 * which keeps the texture that getPhoto later copies for both outputs. A button tap requests a
 * permission, and the granted answer leads on the next frame to the save or, behind the grown-up
 * check, to the share. Opening, closing and saving switch off touch input for the whole app, and
 * each turns it on again in its own callback.
 */
#include "framework/widgets/AblumLayer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/base/Log.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ImageFile.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/ActionHelper.h"
#include "framework/KitchenFriend.h"
#include "framework/MyDialog.h"
#include "framework/ParentGate.h"
#include "framework/StudioLayer.h"
#include "framework/platform/RuntimePermissionManager.h"

DYN_IMPLEMENT_CLASS(AblumLayer)

std::string AblumLayer::mailTitle;
std::string AblumLayer::mailcontent;

namespace {

// Added to the mask's full width and height before scaling, so the photo reaches about 5 units
// past each edge when scaleMask is 1.
constexpr float kMaskMargin = 10;
constexpr float kMaskAlphaThreshold = 0.01f;

// The result is in the node's own space, so it suits children of that node only.
kt::Vec2 centreOf(kt::Node* node) {
    const kt::Size size = node->getContentSize();
    return {size.width / 2, size.height / 2};
}

}  // namespace

AblumLayer* AblumLayer::create(const std::string& layoutPath) {
    auto* layer = new (std::nothrow) AblumLayer();
    if (!layer) return nullptr;
    // Must be set before init(), which loads the scene from it.
    layer->layoutPath = layoutPath;
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool AblumLayer::init() {
    if (!BaseStepLayer::init()) return false;
    // The pop-up has no corner buttons of its own.
    slideInButtons.clear();
    // Its dim lies over the whole screen: the screen under it is kept, not drawn again while
    // the pop-up comes in and goes.
    setCoversBelow(true);
    addStudioLayer(layoutPath);
    // Failing here makes create() return null, so the animation code can use studioLayer without
    // testing it.
    return studioLayer != nullptr;
}

// --- The picture ---------------------------------------------------------------------------

void AblumLayer::setRender(kt::RenderTexture* render) {
    if (!render || render->isEmpty() || !studioLayer) return;
    photoTexture = render->getTexture();
    // The texture holds the picture bottom row first: flipped, the sprite shows it upright.
    kt::Sprite* picture = kt::Sprite::createWithTexture(photoTexture.get());
    if (!picture) return;
    picture->setFlippedY(true);
    const kt::Size size = picture->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // The old sprite goes only once the new one is known to be usable; a failed call leaves the
    // earlier picture on screen.
    if (photoSprite) photoSprite->removeFromParent();
    photoSprite = picture;

    // With no mask path, a mask that fails to load or no "popup_bg" node, the photo goes into
    // "container" instead.
    kt::Sprite* mask = maskPath.empty() ? nullptr : kt::Sprite::create(maskPath);
    kt::Node* frame = studioLayer->getNodeByName("popup_bg");
    if (mask && frame) {
        const kt::Size maskSize = mask->getContentSize();
        // The larger ratio makes the photo cover the mask both ways. A 300x200 mask and a 600x600
        // photo give max(210/600, 310/600) = 0.517, so the photo is drawn about 310x310 before
        // scaleMask.
        picture->setScale(std::max((maskSize.height + kMaskMargin) / size.height,
                                   (maskSize.width + kMaskMargin) / size.width) *
                          scaleMask);
        picture->setPosition(centreOf(frame));
        mask->setPosition(centreOf(frame));
        kt::ClippingNode* clip = kt::ClippingNode::create(mask);
        if (!clip) return;
        clip->setAlphaThreshold(kMaskAlphaThreshold);
        clip->addChild(picture);
        frame->addChild(clip, -1);
        return;
    }
    kt::Node* container = studioLayer->getNodeByName("container");
    if (!container) return;
    const kt::Size box = container->getContentSize();
    // Covers the box rather than fitting inside it: a 400x300 box and an 800x400 photo give
    // max(0.75, 0.5) = 0.75, a 600x300 picture whose extra width is not clipped here.
    picture->setScale(std::max(box.height / size.height, box.width / size.width));
    picture->setPosition(centreOf(container));
    container->addChild(picture);
}

kt::Image AblumLayer::getPhoto() const {
    if (!photoTexture) return {};
    const kt::Image& stored = photoTexture->getImage();
    kt::Image upright(stored.width(), stored.height());
    if (upright.empty()) return upright;
    // Undoes the bottom-first storage: with three rows, rows 0, 1, 2 are copied from 2, 1, 0. The
    // copy relies on both images having the same stride.
    for (int y = 0; y < stored.height(); ++y)
        std::memcpy(upright.row(y), stored.row(stored.height() - 1 - y),
                    std::size_t(stored.stride()));
    return upright;
}

// --- Appearing and leaving -----------------------------------------------------------------

void AblumLayer::setAllTouches(bool on) {
    // This is one shared switch, not a count: the last call wins, whoever made it.
    kt::Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void AblumLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // Taps stay off until the "in" animation ends, so no button can start an action while the
    // pop-up is still arriving.
    setAllTouches(false);
    ActionHelper::delayFunc(0.01f, this, [this] {
        studioLayer->playNodeSound("showAudio");
        studioLayer->playAction("in", [this] { setAllTouches(true); });
    });
}

void AblumLayer::onExitTransitionDidStart() {
    // A permission answer that comes after the pop-up has gone is dropped.
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
    BaseStepLayer::onExitTransitionDidStart();
}

// --- Buttons -------------------------------------------------------------------------------

void AblumLayer::touchEnd(kt::ui::Widget* widget) {
    if (!widget || closing) return;
    const std::string& name = widget->getName();
    const int code = name == "btn_ablum" ? kSaveRequest : name == "btn_share" ? kShareRequest : 0;
    if (code) {
        // Set just before the request, because the answer goes to whichever callback is held when
        // it arrives. It captures a bare this, which is why leaving the screen clears it.
        RuntimePermissionManager::getInstance()->onPermissionGrantedResult = [this](int requestCode,
                                                                                    bool granted) {
            onPermissionGrantedResult(requestCode, granted);
        };
        RuntimePermissionManager::getInstance()->requestRuntimePermissions(code, kPhotoPermission);
    } else if (name == "btn_close") {
        close();
    }
}

bool AblumLayer::onBack() {
    close();
    return true;
}

void AblumLayer::close() {
    if (closing) return;
    // Set before the animation starts, so a second tap or back key during "out" cannot run the
    // closing steps twice.
    closing = true;
    RuntimePermissionManager::getInstance()->onPermissionGrantedResult = nullptr;
    setAllTouches(false);
    studioLayer->playAction("out", [this] {
        // Removal may drop the last reference to the layer, yet onClose and setAllTouches are
        // still used after it.
        kt::RefPtr<AblumLayer> keep(this);
        removeFromParent();
        if (onClose) onClose();
        setAllTouches(true);
    });
}

void AblumLayer::onPermissionGrantedResult(int requestCode, bool granted) {
    if (!granted) {
        kt::log("-------->anroid runtime permisson was not  granted,requestcode = " +
                std::to_string(requestCode));
        return;
    }
    kt::log("-------->anroid runtime permisson was granted,requestcode = " +
            std::to_string(requestCode));
    // On the next frame, out of the platform's callback.
    scheduleOnce(
        [this, requestCode](float) {
            // Saving starts directly, while sharing waits for the grown-up check. The request code
            // in the schedule key keeps the two jobs apart.
            if (requestCode == kSaveRequest)
                saveToGallery();
            else if (requestCode == kShareRequest)
                ParentGate::ask(this, [this] { share(); });
        },
        0, "AblumLayer.permission." + std::to_string(requestCode));
}

void AblumLayer::saveToGallery() {
    setAllTouches(false);
    systemFunction.saveToAlbum(
        getPhoto(),
        [](bool written) {
            MyDialog* dialog = MyDialog::create(
                written ? kSavedText : kFailedText, MyDialog::oneBtnPath,
                written ? MyDialog::kPicturePhotoTick : MyDialog::kPicturePhotoCross);
            if (dialog && written) KitchenFriend::danceOn(dialog);
            kt::Scene* running = kt::Director::getInstance()->getRunningScene();
            if (dialog && running) running->addChild(dialog);
            // Reached whether or not the picture was written or the dialog could be made, so input
            // comes back either way. The callback captures nothing, hence the direct call instead
            // of setAllTouches.
            kt::Director::getInstance()->getEventDispatcher()->setEnabled(true);
        },
        mailTitle);
}

void AblumLayer::share() {
    // The first share writes the file and later ones reuse its path, so repeated sharing does not
    // pile up copies.
    if (shareFilePath.empty()) {
        shareFilePath = newSharePath();
        // The picture goes out without its alpha channel, as the gallery photo does.
        kt::Image opaque = getPhoto();
        // Sets the top byte and leaves the colour bits alone: 0x80112233 becomes 0xff112233. Only
        // the copy changes, not the texture on screen.
        for (int i = 0; i < opaque.width() * opaque.height(); ++i) opaque.data()[i] |= 0xff000000u;
        if (shareFilePath.empty() || !kt::savePng(opaque, shareFilePath))
            kt::log("AblumLayer: the share picture could not be written to " + shareFilePath);
    }
    if (!systemFunction.sendEmailAndFilePic(mailTitle, mailcontent, shareFilePath))
        ParentGate::showCannotOpen(this);
}

std::string AblumLayer::newSharePath() {
    return systemFunction.newShareFilePath();
}
