/*
 * Runs the step in which a topping is built up on the glass. init loads the scene and hides the
 * glass, the dispenser and the next button, which then come in by turns: the glass once the screen
 * has entered, the dispenser on the first choice, the button when a topping is complete. A choice
 * replaces the current cream; dragging the dispenser resumes or pauses that cream's growth, and
 * the cream reports its end through a callback. The chosen index is saved in SodaFoodData, where
 * the decoration step reads it.
 */
#include "game/soda/SodaAddCreamLayer.h"

#include <new>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "framework/ActionHelper.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/ComponentEvents.h"
#include "framework/components/LQRect.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"
#include "framework/widgets/ShadeMaskSprite.h"
#include "game/SodaFoodData.h"
#include "game/particleLayer.h"
#include "game/soda/SodaDecorationLayer.h"

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kSelectSound = "sound/select.mp3";
const char* const kDragName = "TouchMoveComponent";

}  // namespace

SodaAddCreamLayer* SodaAddCreamLayer::create() {
    return kt::make<SodaAddCreamLayer>();
}

// --- Building -----------------------------------------------------------------------------

bool SodaAddCreamLayer::init() {
    if (!BaseStepLayer::init()) return false;
    categoryNames = {"cream"};
    addStudioLayer(kSceneFile);
    usePromptFromFile();
    selectionMark = kt::Sprite::create(kMark);

    addItemList(sceneNode("icon_bg"));
    for (const char* name : {"btn_next", "cupdec", "tool"})
        if (kt::Node* node = sceneNode(name)) node->setVisible(false);
    // Both places are read while the nodes still stand where the scene file puts them. The flights
    // in freeClick and creamComplete end there, and a position read in mid-flight would be wrong.
    if (kt::Node* tool = sceneNode("tool")) _toolPlace = tool->getPosition();
    if (kt::Node* next = sceneNode("btn_next")) _nextPlace = next->getPosition();
    return true;
}

Zub::MyBaseAdapter* SodaAddCreamLayer::createAdapter(const std::string& category) {
    return Zub::MyBaseAdapter::create(SodaFoodData::getIconPath(category));
}

// Null until attachToolDrag has run, which is how that method knows not to add a second drag.
TouchMoveComponent* SodaAddCreamLayer::getToolDrag() const {
    kt::Node* tool = sceneNode("tool");
    return tool ? dynamic_cast<TouchMoveComponent*>(tool->getComponent(kDragName)) : nullptr;
}

// --- Entering -----------------------------------------------------------------------------

void SodaAddCreamLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    kt::SpriteFrameCache::getInstance()->removeUnusedSpriteFrames();
    if (!studioLayer) return;
    const std::vector<std::string> soda = SodaFoodData::getInCupPath();
    if (sceneNode("soda_cola0")) studioLayer->changeNode("soda_cola0", soda[0]);
    if (sceneNode("soda_cola1")) studioLayer->changeNode("soda_cola1", soda[1]);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    bringCupIn();
    creatIcon(0);
    showCatagore();
}

void SodaAddCreamLayer::bringCupIn() {
    kt::Node* cup = sceneNode("cupdec");
    if (!cup) return;
    // Walks a copy of the child list, since reorderChild may rearrange the list being read.
    for (kt::Node* child : std::vector<kt::Node*>(cup->getChildren())) cup->reorderChild(child, 1);
    ActionHelper::showBezier(
        cup, cup->getPosition(), ActionHelper::kShowFromLeft,
        [this] {
            if (!promptHand) return;
            promptHand->setVisible(true);
            // One wag turns 30, then -60, then 30 degrees, a sum of 0, so the hand does not drift
            // however long it repeats. A round takes 0.5 + 0.15 + 1.0 + 0.15 + 0.5 = 2.3 s.
            promptHand->runAction(kt::RepeatForever::create(
                kt::Sequence::create(kt::RotateBy::create(0.5f, 30), kt::DelayTime::create(0.15f),
                                     kt::RotateBy::create(1.0f, -60), kt::DelayTime::create(0.15f),
                                     kt::RotateBy::create(0.5f, 30))));
        },
        1.25f);
    cup->setVisible(true);
}

// --- Choosing a cream ---------------------------------------------------------------------

void SodaAddCreamLayer::freeClick(Zub::EventSprite*, std::size_t index, Zub::MyScollView*) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    stopPrompt();
    showDragHint();
    SodaFoodData::saveIcecreamIndex(static_cast<int>(index));

    // The dispenser comes in on the first choice only; a tap during its flight leaves it be.
    kt::Node* tool = sceneNode("tool");
    if (tool && !tool->isVisible()) {
        ActionHelper::showBackInOut(
            tool, _toolPlace, ActionHelper::kShowFromRight, [this] { attachToolDrag(); }, 1.1f);
        // Being visible from here on is what keeps later choices from starting the flight again.
        tool->setVisible(true);
    }
    // The new cream starts unfinished, so the way on is shut until creamComplete brings the button
    // back.
    if (kt::Node* next = sceneNode("btn_next")) next->setVisible(false);
    replaceCream(index);
}

void SodaAddCreamLayer::showDragHint() {
    if (!promptHand || !studioLayer) return;
    promptHand->setRotation(0);  // the wag may have been stopped half way
    // Aims 100 above the cup in world space, then converts to the space of the hand's parent. The
    // hand sweeps from 50 left of that point to 50 right of it.
    const kt::Vec2 over = StepMechanics::inParentOf(
        promptHand, studioLayer->getPosinWord("cupdec") + kt::Vec2{0, 100});
    ActionHelper::runMoveHideAction(promptHand, over - kt::Vec2{50, 0}, over + kt::Vec2{50, 0},
                                    0.8f);
}

void SodaAddCreamLayer::replaceCream(std::size_t index) {
    // The old picture's texture leaves the cache too, so trying kind after kind does not pile
    // pictures up there. _cream holds a reference, so the sprite stays valid through
    // removeFromParent until the pointer is set to null.
    if (_cream) {
        if (kt::Sprite* picture = _cream->getSrcSprite())
            if (kt::Texture* texture = picture->getTexture())
                kt::TextureCache::getInstance()->removeTexture(texture);
        _cream->removeFromParent();
        _cream = nullptr;
    }
    kt::Node* holder = sceneNode("creamContainer");
    const std::vector<std::string> paths =
        SodaFoodData::getDecorationPath("cream", static_cast<int>(index));
    ShadeMaskSprite* cream = paths.empty() ? nullptr : ShadeMaskSprite::create(paths[0], kMask);
    // On failure _cream stays null; the drag listeners and creamComplete test for that.
    if (!holder || !cream) return;
    const kt::Size size = holder->getContentSize();
    cream->setPosition(size.width / 2, size.height / 2);
    holder->addChild(cream, 1);
    cream->setSpeed(kCreamSpeed);
    cream->endCallback = [this](Zub::ShadeSprite*) { creamComplete(); };
    _cream = cream;
}

// --- Building the cream -------------------------------------------------------------------

void SodaAddCreamLayer::attachToolDrag() {
    kt::Node* tool = sceneNode("tool");
    if (!tool || getToolDrag()) return;
    auto* drag = TouchMoveComponent::create();
    if (!drag) return;
    drag->setCheckPoint({0, 0});
    // By the end of the flight freeClick has put the cream in place, so its rectangle can be
    // measured. This is done once, in world space, with the area raised by 40; later creams are
    // centred in the same holder and share the target.
    if (_cream) {
        kt::Rect over = NodeHelper::getNodeRectInWorld(_cream.get());
        over.origin.y += kTargetRaise;
        if (auto* target = LQRect::create(over)) drag->setTarget(target);
    }
    tool->addComponent(drag);
    // The listeners act on whichever cream is current when the finger moves.
    drag->addListners(ComponentTouchMove, [this](LQComponent* component, OperateListner*) {
        auto* move = dynamic_cast<TouchMoveComponent*>(component);
        if (!_cream || !move) return;
        // After a move inside the target the cream goes on growing even if the finger rests; a
        // move outside, a release or a cancelled touch pauses it.
        if (move->checkInlimit()) {
            stopPrompt();
            _cream->resumAction();
        } else {
            _cream->pasuAction();
        }
    });
    auto pause = [this](LQComponent*, OperateListner*) {
        if (_cream) _cream->pasuAction();
    };
    drag->addListners(ComponentTouchEnd, pause);
    drag->addListners(ComponentTouchCancle, pause);
}

void SodaAddCreamLayer::creamComplete() {
    if (_cream)
        if (kt::Sprite* mask = _cream->getMaskSprite())
            mask->setPositionY(mask->getPositionY() + kTopReveal);
    ++_completions;
    kt::Node* next = sceneNode("btn_next");
    // A completion counts even without a button, but the celebration comes with the button's
    // arrival: at most once per choice, since freeClick hides the button again.
    if (!next || next->isVisible()) return;
    ActionHelper::showBackInOut(next, _nextPlace, ActionHelper::kShowFromRight, nullptr, 1.1f);
    next->setVisible(true);
    if (auto* overlay = particleLayer::create()) addChild(overlay);
}

// --- Leaving ------------------------------------------------------------------------------

void SodaAddCreamLayer::touchEnd(kt::ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (widget && widget->getName() == "btn_next") goToDecoration();
}

void SodaAddCreamLayer::goToDecoration() {
    // The new screen and its scene are both made before the switch, so a failure leaves this
    // screen running.
    SodaDecorationLayer* next = SodaDecorationLayer::create();
    if (!next) return;
    kt::Scene* scene = kt::Scene::create();
    if (!scene) return;
    if (studioLayer) studioLayer->setIsChange(true);
    scene->addChild(next);
    kt::Director::getInstance()->replaceScene(
        kt::TransitionFade::create(1.2f, scene, kt::Color3B::white()));
}

// The screen holds still under the fade to the decoration (the celebration stops where it
// is), so the fade only lays its colour over it. The screen is replaced, never shown again.
void SodaAddCreamLayer::onExitTransitionDidStart() {
    BaseDecorationLayer::onExitTransitionDidStart();
    holdStill();
}
