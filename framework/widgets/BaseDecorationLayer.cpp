/*
 * Runs the category strip shared by the decoration screens. A derived screen calls addItemList and
 * fills categoryNames, then creatIcon loads a category and shifts the strip out of view, and
 * showCatagore plays the scene's timeline and slides it back. Taps on icons arrive in
 * catagoreClick, which moves the selection mark and hands over to the screen's freeClick. A
 * missing timeline or strip does not break the sequence, since showEnd and hideEnd are still
 * called.
 */
#include "framework/widgets/BaseDecorationLayer.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/ActionTimeline.h"
#include "framework/ActionHelper.h"
#include "framework/MyDialog.h"
#include "framework/SoundPlayer.h"
#include "framework/StudioLayer.h"
#include "framework/widgets/EventSprite.h"

namespace {

constexpr float kListEdge = 7;
constexpr float kListHeight = 114;
constexpr float kListSpace = 20;
constexpr float kListMargin = 30;

}  // namespace

BaseDecorationLayer::~BaseDecorationLayer() = default;

void BaseDecorationLayer::addItemList(kt::Node* tray) {
    if (!tray) return;
    const kt::Size size = tray->getContentSize();
    // A tray 800 wide gets a strip of 793 by 114; the anchor in the middle lets the position below
    // centre it.
    auto* list = Zub::MyScollView::create(size.width - kListEdge, kListHeight);
    if (!list) return;
    list->setSpace(kListSpace);
    list->setMarginLeft(kListMargin);
    list->setDirection(kt::ui::ScrollView::Direction::HORIZONTAL);
    list->setAnchorPoint({0.5f, 0.5f});
    list->setPosition(size.width / 2, size.height / 2);
    tray->addChild(list);
    // Set only once the tray holds the strip; the pointer is not an owning one, and null means
    // there is no strip, which the other methods check for.
    itemList = list;
}

// --- Entering --------------------------------------------------------------------------------

void BaseDecorationLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    // The next button waits still until the decoration is done.
    if (!studioLayer) return;
    if (kt::Node* next = studioLayer->getNodeByName("btn_next")) next->stopAllActions();
}

// --- The item strip --------------------------------------------------------------------------

// None of the game's screens rely on these two; a screen names its icons itself.
std::vector<std::string> BaseDecorationLayer::getIconPath(const std::string&) {
    return {};
}

Zub::MyBaseAdapter* BaseDecorationLayer::createAdapter(const std::string& category) {
    return Zub::MyBaseAdapter::create(getIconPath(category));
}

// Where the strip waits: above a vertical strip, left of a horizontal one.
kt::Vec2 BaseDecorationLayer::slideOut() const {
    // With no strip this gives the horizontal offset, but both callers test itemList first.
    return itemList && itemList->isVertical() ? kt::Vec2{0, kIconSlide} : kt::Vec2{-kIconSlide, 0};
}

void BaseDecorationLayer::creatIcon(std::size_t index) {
    // The mark sits on an icon of the old category, so it is taken off before the icons are
    // replaced; the RefPtr keeps it alive for the next tap.
    if (selectionMark) selectionMark->removeFromParent();
    currentCategory = categoryNames.at(index);
    if (!itemList) return;
    Zub::MyBaseAdapter* adapter = createAdapter(currentCategory);
    itemList->changeAdapter(adapter);
    kt::Node* container = itemList->getInnerContainer();
    // Relative to where the container stands: a horizontal strip at x = 0 goes to -400.
    // showCatagore moves it by exactly the opposite, so each showCatagore needs a creatIcon before
    // it, or the strip would end up 400 too far.
    container->setPosition(container->getPosition() + slideOut());
    if (adapter)
        adapter->setItemClick([this](Zub::EventSprite* icon, std::size_t i,
                                     Zub::MyScollView* list) { catagoreClick(icon, i, list); });
}

void BaseDecorationLayer::playTimeline(const std::string& name, std::function<void()> onEnd) {
    kt::ActionTimeline* timeline = studioLayer ? studioLayer->getAction() : nullptr;
    if (!timeline || !timeline->isAnimationInfoExists(name)) {
        // Here onEnd runs before playTimeline returns, so callers must not rely on it coming
        // later.
        onEnd();
        return;
    }
    studioLayer->playAction(name, std::move(onEnd), false);
}

void BaseDecorationLayer::showCatagore() {
    playTimeline(showIconAction, [this] {
        if (!itemList) {
            showEnd();
            return;
        }
        Zub::MyScollView* list = itemList;
        kt::Node* container = list->getInnerContainer();
        // The icons start their button animation only when the 0.5 s slide has finished.
        container->runAction(kt::Sequence::create({
            kt::MoveBy::create(kIconSlideTime, kt::Vec2{} - slideOut()),
            kt::CallFunc::create([list] {
                for (const auto& icon : list->getItems())
                    icon->runAction(ActionHelper::getScaleBtnAction());
            }),
        }));
        // Called as soon as the slide has been started, not when it ends, so the strip is still
        // moving when the derived screen gets control.
        showEnd();
    });
}

void BaseDecorationLayer::hideCatagore() {
    playTimeline(hideIconAction, [this] { hideEnd(); });
}

void BaseDecorationLayer::catagoreClick(Zub::EventSprite* icon, std::size_t index,
                                        Zub::MyScollView* list) {
    if (selectionMark && icon) {
        // A node has one parent at a time, so the mark leaves its old icon before it joins the new
        // one; selectionMark holds it in between.
        selectionMark->removeFromParent();
        const kt::Size size = icon->getContentSize();
        selectionMark->setPosition(size.width / 2, size.height / 2);
        icon->addChild(selectionMark.get(), -1);
    }
    SoundPlayer::getInstance()->playEffect(kClickSound);
    // Comes last, so the screen's own handler finds the mark already on the tapped icon. It runs
    // even when there is no mark or no icon.
    freeClick(icon, index, list);
}

// --- Buttons and prompts ---------------------------------------------------------------------

void BaseDecorationLayer::touchEnd(kt::ui::Widget* widget) {
    if (!widget || widget->getName() != resetButtonName) return;
    MyDialog* dialog =
        MyDialog::create(resetQuestion, MyDialog::twoBtnPath, MyDialog::kPictureArrow);
    kt::Scene* running = kt::Director::getInstance()->getRunningScene();
    if (!dialog || !running) return;
    // The dialog's callback holds a counted reference, so the screen stays alive for as long as
    // the question can still be answered.
    kt::RefPtr<BaseDecorationLayer> self(this);
    dialog->setResultCallback([self](MyDialog*, int result) {
        // Only result 0 resets; any other answer leaves the decoration as it is.
        if (result == 0) self->reset();
    });
    running->addChild(dialog);
}

void BaseDecorationLayer::stopPrompt() {
    BaseStepLayer::stopPrompt();
    kt::Node* down = studioLayer ? studioLayer->getNodeByName("down") : nullptr;
    if (!down) return;
    // The actions are stopped before hiding, so none of them goes on moving or showing the "down"
    // node afterwards.
    down->stopAllActions();
    down->setVisible(false);
}
