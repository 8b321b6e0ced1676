/*
 * Takes the player from a row of machines to the pouring step in one forward chain. init builds
 * the strip and its picture paths, entering slides the strip in, a tap prepares the next step and
 * starts the jump, and handOver swaps the scene. The order of getAllFlavor ties the picture, the
 * tapped index and the recorded flavour together. _next is both the waiting step and the sign that
 * a choice was made. Input is switched for the whole dispatcher, so whatever turns it off depends
 * on a later callback to turn it on.
 */
#include "game/soda/SodaChooseLayer.h"

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/ActionHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MyScollView.h"
#include "game/SodaFoodData.h"
#include "game/soda/SadaMachineAdapter.h"
#include "game/soda/SodaFallLayer.h"

DYN_IMPLEMENT_CLASS(SodaChooseLayer)

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kChooseSound = "sound/choose.mp3";

void setInput(bool on) {
    kt::Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

}  // namespace

// --- Building -----------------------------------------------------------------------------

bool SodaChooseLayer::init() {
    if (!BaseStepLayer::init()) return false;
    addStudioLayer(kSceneFile);
    usePromptFromFile();
    categoryNames = {"flavor"};

    // The width is divided by the scale because setScale shrinks the list afterwards: on a layer
    // 640 wide the list is made 800 wide, and 800 * 0.8 fills 640 again.
    if (auto* list = Zub::MyScollView::create(getContentSize().width / kListScale, kListHeight)) {
        list->setDirection(kt::ui::ScrollView::Direction::HORIZONTAL);
        // Centred on its place: the strip fills the width of the screen.
        list->setAnchorPoint({0.5f, 0.5f});
        list->setPosition(320, 620);
        list->setSpace(4);
        list->setScale(kListScale);
        list->setClippingEnabled(false);
        list->setMarginLeft(30);
        list->setMarginRight(30);
        kt::Node* holder = studioLayer ? studioLayer->getNodeByName("optionlayer") : nullptr;
        (holder ? holder : static_cast<kt::Node*>(this))->addChild(list);
        itemList = list;
    }
    // Paths are added in the order of getAllFlavor, so position i in the strip is flavour i when
    // freeClick looks it up.
    for (const std::string& flavour : SodaFoodData::getAllFlavor())
        _machineLabels.push_back("PNG/soda_make1/soda_machine_" + flavour + ".png");
    return true;
}

Zub::MyBaseAdapter* SodaChooseLayer::createAdapter(const std::string&) {
    return SadaMachineAdapter::create(_machineLabels);
}

// --- Entering -----------------------------------------------------------------------------

// The machines slide in from the left with input off, so none can be tapped on the move.
void SodaChooseLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    creatIcon(0);
    if (!itemList) return;
    // Input goes off only once the strip is known to exist, because the callback that restores it
    // runs on the strip's container.
    setInput(false);
    kt::Node* container = itemList->getInnerContainer();
    container->setPosition(-800, 0);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    container->runAction(kt::Sequence::create(kt::MoveTo::create(kSlideIn, {0, 0}),
                                              kt::CallFunc::create([] { setInput(true); })));
}

// --- Choosing -----------------------------------------------------------------------------

void SodaChooseLayer::freeClick(Zub::EventSprite* item, std::size_t index, Zub::MyScollView* list) {
    const std::vector<std::string>& flavours = SodaFoodData::getAllFlavor();
    // A waiting _next blocks a second choice. These checks come before input goes off, so a
    // refused tap leaves the screen usable.
    if (!item || index >= flavours.size() || _next) return;
    setInput(false);
    item->setEnable(false);
    if (studioLayer) studioLayer->setIsChange(true);
    if (list) list->setTouchEnabled(false);
    SoundPlayer::getInstance()->playEffect(kChooseSound);
    SodaFoodData::setFlavor(flavours[index]);

    if (list)
        for (const auto& machine : list->getItems())
            if (machine.get() != item) sendAway(machine.get());

    // The pouring step is built now, so its machine's place is known for the jump.
    _next = SodaFallLayer::create();
    kt::Node* target = _next && _next->getStudioLayer()
                           ? _next->getStudioLayer()->getNodeByName("machine")
                           : nullptr;
    // Without a target only the jump is skipped; the growth below still runs and leads to
    // handOver.
    if (target && item->getParent()) {
        const kt::Size size = target->getContentSize();
        // The two machines have different parents, so the centre goes through world space into the
        // item's own parent.
        const kt::Vec2 world = target->convertToWorldSpace({size.width / 2, size.height / 2});
        item->runAction(
            kt::JumpTo::create(0.9f, item->getParent()->convertToNodeSpace(world), 200, 1));
    }
    // Growth and jump both end at 0.9 s; the delay of 1.6 - 0.9 = 0.7 s lets the machine rest
    // before the scene changes.
    item->runAction(kt::Sequence::create(kt::ScaleTo::create(0.9f, 1.25f),
                                         kt::DelayTime::create(kHandOver - 0.9f),
                                         kt::CallFunc::create([this] { handOver(); })));
}

// A machine leaves by the side its centre is on (the middle counts as the right).
void SodaChooseLayer::sendAway(Zub::EventSprite* machine) {
    machine->setEnable(false);
    const kt::Vec2 world = StepMechanics::worldPosition(machine);
    const auto side = world.x < getContentSize().width / 2 ? ActionHelper::kShowFromLeft
                                                           : ActionHelper::kShowFromRight;
    ActionHelper::hide(machine, side, nullptr, true, 0.8f);
}

void SodaChooseLayer::handOver() {
    // Input returns before the check, so a scene that could not be made does not leave the screen
    // dead.
    setInput(true);
    // The local reference keeps the step alive until the scene holds it, while _next becomes
    // empty.
    kt::RefPtr<SodaFallLayer> next = std::move(_next);
    kt::Scene* scene = kt::Scene::create();
    if (!next || !scene) return;
    scene->addChild(next.get());
    kt::Director::getInstance()->replaceScene(scene);
}
