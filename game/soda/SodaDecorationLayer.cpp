/*
 * Runs the decorating step in two stages, before and after the lid. The first entry builds a
 * clipped stack of layers over the soda, slides the cup in and grows the first category boxes,
 * with touches off meanwhile. The next button then poses the cup and sends in a lid to drag on;
 * once it lands, the cup returns and the remaining boxes grow. Pressed again, the button saves the
 * decorated drink as a picture and opens the eating step. lidOn tells the two presses apart, and
 * currentCategory decides which decorations can be moved.
 */
#include "game/soda/SodaDecorationLayer.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/MovingGroup.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scenefile/Frame.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ScrollView.h"
#include "framework/ActionHelper.h"
#include "framework/FrameStatus.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/LQRect.h"
#include "framework/components/PolygonHelp.h"
#include "framework/components/TouchMoveComponent.h"
#include "framework/platform/EventMotionCotrol.h"
#include "framework/widgets/MultiSprite.h"
#include "game/SodaFoodData.h"
#include "game/decoration/AddSprinkle.h"
#include "game/soda/SodaEatLayer.h"

SodaDecorationLayer* SodaDecorationLayer::create() {
    return kt::make<SodaDecorationLayer>();
}

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kSelectSound = "sound/select.mp3";
const char* const kResetSound = "sound/7.reset.mp3";
const char* const kSparkleSound = "sound/general/draw_success.mp3";
const char* const kSparkleFile = "particles/decorateParticle.plist";
const char* const kSelectionMark = "ui/ui_dec/icon.png";
const char* const kDragName = "TouchMoveComponent";
const char* const kTapName = "TouchNodeComponent";

// The cup's opening around the closed lid, relative to the lid's centre.
const std::vector<kt::Vec2> kOpening{{-16.6f, 114.8f},  {-107.2f, 63.6f}, {-153.2f, -20.5f},
                                     {-113.4f, -68.9f}, {30.9f, -80.0f},  {164.3f, -36.3f},
                                     {130.6f, 52.1f},   {52.6f, 106.2f}};

constexpr float kRaise = 80;
constexpr float kCupSlideTime = 1.25f;
constexpr float kButtonTime = 1.1f;
constexpr float kBoxGrowTime = 0.3f;
constexpr float kLidPoseTime = 1.2f;
constexpr float kLidLandTime = 0.9f;
constexpr float kBackPoseTime = 0.8f;
constexpr float kLimitGrowth = 100;
// The rim band is 406 high and starts 90 below the top of the soda picture, so it opens the view
// up to 406 - 90 = 316 above that top.
constexpr float kRimBandHeight = 406;
constexpr float kRimBandBelowRim = 90;

using StepMechanics::centreOf;
using StepMechanics::inParentOf;
using StepMechanics::worldPosition;

// A bare holder with the frame of `model` (size and anchor), for layers laid over it.
kt::Node* emptyCopyOf(kt::Node* model) {
    kt::Node* copy = kt::Node::create();
    if (!copy) return nullptr;
    copy->setContentSize(model->getContentSize());
    copy->setAnchorPoint(model->getAnchorPoint());
    return copy;
}

}  // namespace

// --- Building -----------------------------------------------------------------------------

bool SodaDecorationLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    SodaFoodData::clearDecoration();
    selectionMark = kt::Sprite::create(kSelectionMark);

    addStudioLayer(kSceneFile);
    // The glass and everything on it scale and hop together when the cup takes a pose: held in
    // one group, they are drawn as one picture while they move.
    if (auto* contents = kt::MovingGroup::gatherChildrenOf(sceneNode("cupDown")))
        contents->setName("cupContents");
    if (kt::Node* cup = sceneNode("cupDec")) SodaFoodData::addDecoration("cup", cup);
    // The names of the boxes in the scene file serve as category names: they pick the icons and,
    // with "dec" added, mark the decorations. Their order in the bar gives the index that
    // categoryBox takes.
    if (kt::Node* bar = sceneNode("ScrollView"))
        for (kt::Node* box : CheckBoxListView::boxesOf(bar))
            categoryNames.push_back(box->getName());
    usePromptFromFile();

    addItemList(sceneNode("icon_bg"));
    for (const char* name :
         {"btn_next", "btn_reset", "cupDown", "icon_bg", "strawDec", "lid1", "lid0"})
        if (kt::Node* node = sceneNode(name)) node->setVisible(false);
    // A shrunk box is hidden too, so that it takes no taps; the later ones wait for the lid.
    for (std::size_t i = 0; i < categoryNames.size(); ++i)
        if (kt::Node* box = categoryBox(i)) {
            box->setScale(0);
            box->setVisible(false);
        }

    // The strip's timelines must not pull the cup or the counter back to their key frames;
    // their poses are read from the key frames and played as actions.
    if (studioLayer && studioLayer->getAction())
        for (const char* name : {"bg", "cupDown"}) {
            kt::RefPtr<FrameStatus> poses(FrameStatus::create(name));
            poses->setSearchAction(studioLayer->getAction());
            poses->remove();
        }

    // An index below 0 is dropped here because the cast to size_t would turn -1 into a huge index.
    categoryBar.onSelect = [this](kt::ui::CheckBox* box, int index) {
        if (index >= 0) select(box, static_cast<std::size_t>(index));
    };
    categoryBar.onUnSelect = [this](kt::ui::CheckBox* box, int index) {
        if (index >= 0) unSelect(box, static_cast<std::size_t>(index));
    };
    // The two layers exist once the first entry has built them, so methods that may run earlier
    // test for null.
    decorationLayer = nullptr;
    topLayer = nullptr;
    return true;
}

// Gives null past the end of the bar as well as for a node not found, so shrinkFirstStage can
// count to kFirstStageCategories even on a shorter bar.
kt::Node* SodaDecorationLayer::categoryBox(std::size_t index) const {
    return index < categoryNames.size() ? sceneNode(categoryNames[index]) : nullptr;
}

Zub::MyBaseAdapter* SodaDecorationLayer::createAdapter(const std::string& category) {
    return Zub::MyBaseAdapter::create(SodaFoodData::getIconPath(category));
}

// --- Entering -----------------------------------------------------------------------------

void SodaDecorationLayer::setTouches(bool on) {
    // The dispatcher belongs to the director, so this switches input for the whole game, not just
    // this screen. A path that turns it off must lead to one that turns it on again.
    kt::Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

void SodaDecorationLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    EventMotionCotrol::setMultTouch(true);
    // Listening twice would flip every tapped box twice, so a screen that comes back keeps
    // the bar it has.
    if (kt::Node* bar = sceneNode("ScrollView"); bar && !categoryBar.getContainer())
        categoryBar.setContainer(bar);
    // A screen that comes back has its layers, cup and boxes already; running on would build the
    // clipped layers a second time.
    if (!firstEntry) {
        if (kt::Node* ui = sceneNode("uiLayer")) ui->setVisible(true);
        return;
    }
    setTouches(false);

    const std::vector<std::string> soda = SodaFoodData::getInCupPath();
    studioLayer->changeNode("soda_cola0", soda[0]);
    studioLayer->changeNode("soda_cola1", soda[1]);

    kt::Node* cup = sceneNode("cupDown");
    if (!cup) {
        kt::log("SodaDecorationLayer: " + std::string(kSceneFile) + " has no cupDown");
        setTouches(true);
        return;
    }
    cup->setVisible(true);
    // The raise of 80 has to come before initPolygon, which stores the cup's opening in world
    // points, and setStartPostion has to come after it. Measured at the start of the slide, the
    // drop area would lie off to the left.
    cup->setPosition(cup->getPosition() + kt::Vec2{0, kRaise});
    buildClippedLayers(soda);
    initPolygon();

    const kt::Vec2 place = cup->getPosition();
    ActionHelper::setStartPostion(cup, place, ActionHelper::kShowFromLeft);
    cup->runAction(kt::MoveTo::create(kCupSlideTime, place));
    cup->setVisible(true);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);

    ActionHelper::delayFunc(kButtonsDelay, this, [this] {
        bringButtons();
        growBoxes(0, kFirstStageCategories, true);
    });
}

// The soda's shape is the stencil; until the lid is on, a band above the rim shows too.
void SodaDecorationLayer::buildClippedLayers(const std::vector<std::string>& soda) {
    kt::Node* holder = sceneNode("eatContainer");
    kt::Node* cup = sceneNode("cupDown");
    if (!holder || !cup) return;

    // The nesting is eatContainer, clipNode, decorationLayer, topLayer. The stencil joins up to
    // three shapes, the soda, the lid's mask and the rim band, and decorations show where at least
    // one of them covers.
    auto* clip = kt::ClippingNode::create();
    clip->setName("clipNode");
    clip->setAlphaThreshold(0.01f);
    holder->addChild(clip);

    decorationLayer = emptyCopyOf(holder);
    decorationLayer->setPosition(centreOf(holder));
    clip->addChild(decorationLayer);

    topLayer = emptyCopyOf(holder);
    topLayer->setPosition(centreOf(decorationLayer));
    decorationLayer->addChild(topLayer, 20);
    // Cancels the cup's present scale for what lies in topLayer: at a cup scale of 0.8 the layer
    // gets 1.25, and 0.8 x 1.25 = 1. A scale of 0 has no inverse, so the layer then keeps its own.
    if (cup->getScaleX() != 0) topLayer->setScale(1 / cup->getScaleX());

    kt::Sprite* stencil = kt::Sprite::create(soda[0]);
    if (!stencil) {
        // Without the soda's picture the glass keeps its frame, so the rim band still sits on
        // the rim.
        stencil = kt::Sprite::create();
        stencil->setContentSize(cup->getContentSize());
    }
    stencil->setAnchorPoint({0, 0});
    clip->setStencil(stencil);
    if (kt::Sprite* shape = kt::Sprite::create(soda[0])) {
        shape->setAnchorPoint({0, 0});
        shape->setName("tempMilkshake");
        shape->setVisible(false);
        decorationLayer->addChild(shape);
    }
    // The mask keeps the space under the lid open once placeLid takes the rim band away. lid0 is
    // still hidden at this point, but its position already counts.
    if (kt::Node* lid = sceneNode("lid0"))
        if (kt::Sprite* mask = kt::Sprite::create(kLidMask)) {
            mask->setPosition(cup->convertToNodeSpace(worldPosition(lid)));
            stencil->addChild(mask);
        }
    if (auto* counter = dynamic_cast<kt::Sprite*>(sceneNode("bg"))) {
        // In a stencil it matters where the counter's picture covers, not how it looks, so it can
        // be stretched freely to fill the band.
        rimBand = kt::Sprite::createWithSpriteFrame(counter->getSpriteFrame());
        if (rimBand) {
            const kt::Size size = rimBand->getContentSize();
            if (size.width > 0 && size.height > 0) {
                // The band is 200 wider than the cup and starts at -100, so it sticks out 100 on
                // each side: for a cup 300 wide it runs from -100 to 400.
                rimBand->setScaleX((cup->getContentSize().width + 200) / size.width);
                rimBand->setScaleY(kRimBandHeight / size.height);
            }
            rimBand->setAnchorPoint({0, 0});
            rimBand->setPosition(-100, stencil->getContentSize().height - kRimBandBelowRim);
            stencil->addChild(rimBand);
        }
    }

    if (kt::Node* creams = sceneNode("creamContainer")) {
        // Puts the kind saved by the cream step back on the glass. The container then moves under
        // decorationLayer, which makes the scoop part of the clipped picture that saveSnapshot
        // renders.
        const std::vector<std::string> cream =
            SodaFoodData::getDecorationPath("cream", SodaFoodData::getIcecreamIndex());
        if (kt::Sprite* scoop = cream.empty() ? nullptr : kt::Sprite::create(cream[0])) {
            scoop->setName("creamInCup");
            scoop->setPosition(centreOf(creams));
            creams->addChild(scoop);
        }
        NodeHelper::reAddNode(creams, decorationLayer);
    }
}

void SodaDecorationLayer::initPolygon() {
    kt::Node* lid = sceneNode("lid0");
    // The outline holds for the place the lid has at this moment; without lid0 it is empty.
    dropPolygon = lid ? PolygonHelp::convertoWordPoints(lid, kOpening) : std::vector<kt::Vec2>{};
}

// Runs on entering and again after the lid. In between, touchEnd hides the buttons without moving
// them, so their present position is still the resting place to fly to.
void SodaDecorationLayer::bringButtons() {
    for (const auto& [name, side] : {std::pair{"btn_next", ActionHelper::kShowFromRight},
                                     std::pair{"btn_reset", ActionHelper::kShowFromLeft}}) {
        kt::Node* button = sceneNode(name);
        if (!button) continue;
        button->stopAllActions();
        ActionHelper::showBackInOut(button, button->getPosition(), side, nullptr, kButtonTime);
        button->setVisible(true);
    }
}

// Boxes from..to-1 grow one after another, the last of the bar first. Touches come back when
// the last box of the group starts to grow, whichever box that is (a bar of one included).
void SodaDecorationLayer::growBoxes(std::size_t from, std::size_t to, bool touchesOnAtLast) {
    const std::size_t count = categoryNames.size();
    to = std::min(to, count);
    // An empty group has no box to hand the touches back, so it is done at once; input would stay
    // off otherwise.
    if (from >= to) {
        if (touchesOnAtLast) setTouches(true);
        return;
    }
    for (std::size_t i = from; i < to; ++i) {
        kt::Node* box = categoryBox(i);
        if (!box) continue;
        box->setVisible(true);
        const bool last = i == from;  // the longest wait
        // The wait counts from the end of the whole bar, not of the group. With 5 boxes and a call
        // for 0 to 3, box 0 waits 4 staggers, box 1 waits 3 and box 2 waits 2.
        const float wait = static_cast<float>(count - i - 1) * kBoxStagger;
        box->stopAllActions();
        box->runAction(kt::Sequence::create(
            kt::DelayTime::create(wait), kt::CallFunc::create([this, last, touchesOnAtLast] {
                if (last && touchesOnAtLast) setTouches(true);
            }),
            kt::EaseExponentialOut::create(kt::ScaleTo::create(kBoxGrowTime, 1)),
            ActionHelper::getScaleBtnAction()));
    }
}

void SodaDecorationLayer::onExitTransitionDidStart() {
    BaseDecorationLayer::onExitTransitionDidStart();
    EventMotionCotrol::setMultTouch(false);
}

// --- Choosing a category ------------------------------------------------------------------

void SodaDecorationLayer::select(kt::ui::CheckBox*, std::size_t index) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    if (kt::Node* tray = sceneNode("icon_bg")) tray->setVisible(true);
    creatIcon(index);
    showCatagore();
    // Comes after the two base calls because it goes by currentCategory, which this class does not
    // set itself.
    enableCategoryDecorations();
    if (currentCategory != "sprinkle" && sprinkleTool) {
        sprinkleTool->setEnable(false);
        sprinkleTool = nullptr;
    }
    if (decorationLayer) decorationLayer->removeComponent(kTapName);
}

void SodaDecorationLayer::unSelect(kt::ui::CheckBox*, std::size_t) {
    hideCatagore();
    if (sprinkleTool) sprinkleTool->setEnable(false);
    enableCategoryDecorations();
    if (decorationLayer) decorationLayer->removeComponent(kTapName);
}

// Only the decorations of the current category can be moved.
void SodaDecorationLayer::enableCategoryDecorations() {
    const std::string mine = currentCategory + "dec";
    // topLayer is itself a child of decorationLayer, but the walk is one level deep, so it needs
    // its own turn. A child belongs to the category when its name is exactly the category plus
    // "dec": for "sprinkle" that is "sprinkledec".
    for (kt::Node* layer : {decorationLayer, topLayer}) {
        if (!layer) continue;
        for (kt::Node* child : layer->getChildren()) {
            const bool on = child->getName() == mine;
            if (auto* sticker = dynamic_cast<Zub::MultiSprite*>(child)) sticker->setEnable(on);
            if (auto* drag = child->getComponent(kDragName)) drag->setEnabled(on);
        }
    }
}

// --- Prompts ------------------------------------------------------------------------------

void SodaDecorationLayer::showTouchPrompt() {
    kt::Node* down = sceneNode("down");
    if (promptHand && studioLayer) {
        promptHand->stopAllActions();
        promptHand->setPosition(inParentOf(promptHand, studioLayer->getPosinWord("down")));
        promptHand->runAction(ActionHelper::createUpDownPrompt());
        promptHand->setVisible(true);
    }
    if (!down) return;
    down->stopAllActions();
    down->setScale(0);
    // The first round grows from 0, later ones from 0.3, as a round ends with an instant jump to
    // that scale. A round takes 0.3 + 0.5 + 0.1 = 0.9 s.
    down->runAction(kt::RepeatForever::create(
        kt::Sequence::create(kt::DelayTime::create(0.3f), kt::ScaleTo::create(0.5f, 1),
                             kt::DelayTime::create(0.1f), kt::ScaleTo::create(0, 0.3f))));
    down->setVisible(true);
}

void SodaDecorationLayer::stopPrompt() {
    BaseDecorationLayer::stopPrompt();
    if (kt::Node* down = sceneNode("down")) {
        down->stopAllActions();
        down->setVisible(false);
    }
}

void SodaDecorationLayer::addParicle(const kt::Vec2& worldPoint) {
    // The sparkle keeps its file's own blend: drawn (1 - alpha, 1 - alpha) its bright stars
    // show as dark holes over the light counter.
    if (kt::ParticleSystem* sparkle = kt::ParticleSystem::create(kSparkleFile)) {
        sparkle->setAutoRemoveOnFinish(true);
        sparkle->setPosition(convertToNodeSpace(worldPoint));
        addChild(sparkle, 30);
    }
    SoundPlayer::getInstance()->playEffect(kSparkleSound);
}

// --- Buttons ------------------------------------------------------------------------------

void SodaDecorationLayer::touchEnd(kt::ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget || widget->getName() != "btn_next") return;
    // The next button has two jobs: without the lid it clears the screen and sends for it, with
    // the lid on it saves the picture and leaves. It is hidden in between, so it cannot be tapped
    // again while lidOn is still false.
    if (!lidOn) {
        if (sprinkleTool) {
            sprinkleTool->setEnable(false);
            sprinkleTool = nullptr;
        }
        if (kt::Node* reset = sceneNode("btn_reset")) reset->setVisible(false);
        widget->setVisible(false);
        hideCatagore();
        poseFor("addLid", kLidPoseTime, 200);
        shrinkFirstStage();
        // The lid follows a timer of the pose's length, not the end of the pose's own actions, so
        // the step goes on even if poseFor finds no timeline.
        ActionHelper::delayFunc(kLidPoseTime, this, [this] { showLid(); });
        return;
    }
    saveSnapshot();
    goToEating();
    firstEntry = false;
}

// The counter and the cup take their key-framed pose; the cup hops there.
void SodaDecorationLayer::poseFor(const std::string& animation, float duration, float jumpHeight) {
    kt::ActionTimeline* timeline = studioLayer ? studioLayer->getAction() : nullptr;
    if (!timeline) return;
    if (kt::Node* counter = sceneNode("bg")) {
        kt::RefPtr<FrameStatus> poses(FrameStatus::create("bg"));
        poses->setSearchAction(timeline);
        counter->runAction(poses->createAction(duration, animation));
    }
    kt::Node* cup = sceneNode("cupDown");
    if (!cup) return;
    kt::RefPtr<FrameStatus> poses(FrameStatus::create("cupDown"));
    poses->setSearchAction(timeline);
    // A pose without a scale frame leaves the cup's scale as it is.
    for (kt::Frame* frame : poses->searchFrame(animation))
        if (frame->getProperty() == kt::FrameProperty::Scale)
            cup->runAction(kt::ScaleTo::create(duration, frame->getScaleX(), frame->getScaleY()));
    cup->runAction(kt::JumpTo::create(duration, poses->searchPostion(animation), jumpHeight, 1));
}

void SodaDecorationLayer::shrinkFirstStage() {
    for (std::size_t i = 0; i < kFirstStageCategories; ++i)
        if (kt::Node* box = categoryBox(i)) {
            // A box may still be growing, so its actions are stopped before it shrinks. Hide comes
            // last, so the shrinking is seen and the box then takes no taps. The second call, from
            // backToDecoration, finds the boxes already hidden.
            box->stopAllActions();
            box->runAction(
                kt::Sequence::create(kt::ScaleTo::create(kBoxGrowTime, 0), kt::Hide::create()));
        }
}

// --- The lid ------------------------------------------------------------------------------

void SodaDecorationLayer::showLid() {
    lidOn = true;
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    kt::Node* lid = sceneNode("lid");
    kt::Node* limit = sceneNode("limit");
    if (!lid || !limit) return;

    lid->removeComponent(kDragName);
    auto* drag = TouchMoveComponent::create();
    if (!drag) return;
    // The drag stays off until the flight is over; otherwise the lid could be caught while an
    // action is still moving it.
    drag->setEnabled(false);
    drag->setMoveType(MoveBackHome);
    kt::Rect target = NodeHelper::getNodeRectInWorld(limit);
    // Widens the landing area by 100 on each side: 200 x 150 at (300, 400) becomes 400 x 350 at
    // (200, 300).
    target.origin = target.origin - kt::Vec2{kLimitGrowth, kLimitGrowth};
    target.size =
        kt::Size(target.size.width + 2 * kLimitGrowth, target.size.height + 2 * kLimitGrowth);
    drag->setTarget(LQRect::create(target));
    drag->addListners(ComponentTouchEnd,
                      [this](LQComponent* component, OperateListner*) { placeLid(component); });
    lid->addComponent(drag);

    // The callback's reference keeps the component alive until the flight ends, even if the lid
    // lets go of it earlier.
    kt::RefPtr<TouchMoveComponent> held(drag);
    ActionHelper::showBezier(
        lid, lid->getPosition(), ActionHelper::kShowFromRight,
        [this, held] {
            held->setEnabled(true);
            kt::Node* lidNode = sceneNode("lid");
            kt::Node* limitNode = sceneNode("limit");
            if (!promptHand || !lidNode || !limitNode) return;
            ActionHelper::runBezierMoveHideAction(
                promptHand, inParentOf(promptHand, worldPosition(lidNode)),
                inParentOf(promptHand, worldPosition(limitNode)), 1.3f);
        },
        1.25f);
    lid->setVisible(true);
}

void SodaDecorationLayer::placeLid(LQComponent* component) {
    stopPrompt();
    if (component) component->setEnabled(false);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    kt::Node* lid = sceneNode("lid");
    kt::Node* closed = sceneNode("lid0");
    kt::Node* cup = sceneNode("cupDown");
    if (!lid || !closed || !cup) return;
    // Scales to the cup's size over the same 0.9 s as the jump, so the flying lid matches the
    // closed one when they are swapped.
    lid->runAction(kt::ScaleTo::create(kLidLandTime, cup->getScaleX()));
    lid->runAction(kt::Sequence::create(
        kt::JumpTo::create(kLidLandTime, inParentOf(lid, worldPosition(closed)), 150, 1),
        kt::CallFunc::create([this] {
            // The swap happens in a single callback: the closed parts appear as the flying lid
            // vanishes, so no frame is drawn without a lid.
            for (const char* name : {"lid0", "lid1"})
                if (kt::Node* part = sceneNode(name)) part->setVisible(true);
            if (kt::Node* flying = sceneNode("lid")) flying->setVisible(false);
            // From now on nothing shows above the rim but what the lid covers.
            if (rimBand) rimBand->removeFromParent();
            rimBand = nullptr;
        }),
        kt::DelayTime::create(0.5f), kt::CallFunc::create([this] { backToDecoration(); })));
}

void SodaDecorationLayer::backToDecoration() {
    poseFor("decCup", kBackPoseTime, 50);
    shrinkFirstStage();
    ActionHelper::delayFunc(kBackPoseTime, this, [this] {
        bringButtons();
        // Grows the boxes left out of the first stage. Touches were not turned off for the lid, so
        // there is nothing to give back.
        growBoxes(kFirstStageCategories, categoryNames.size(), false);
    });
}

// --- Finishing ----------------------------------------------------------------------------

void SodaDecorationLayer::saveSnapshot() {
    const std::string path = kt::FileUtils::getInstance()->getWritablePath() + kSnapshotFile;
    // Each snapshot goes to the same path, so a texture cached from an earlier one could be handed
    // out in place of the new file.
    kt::TextureCache::getInstance()->removeTextureForKey(path);
    kt::Node* clip = sceneNode("clipNode");
    if (!clip || !decorationLayer) return;
    const kt::Size size = decorationLayer->getContentSize();
    kt::RefPtr<kt::RenderTexture> picture(kt::RenderTexture::create(
        static_cast<int>(size.width + kSnapshotMargin), static_cast<int>(size.height)));
    if (!picture) return;
    // The picture is wider than the layer by the margin, and shifting by half of it centres the
    // drawing: a margin of 40 would leave 20 on each side. The clip then returns to (0, 0), its
    // place on screen.
    clip->setPosition(kSnapshotMargin / 2, 0);
    picture->render(clip);
    clip->setPosition(0, 0);
    if (!picture->saveToFile(path)) kt::log("SodaDecorationLayer: could not write " + path);
}

// The eating step, under a white fade.
void SodaDecorationLayer::goToEating() {
    SodaEatLayer* next = SodaEatLayer::create();
    auto* director = kt::Director::getInstance();
    kt::Scene* scene = kt::Scene::create();
    if (!next || !scene) return;
    scene->addChild(next);
    // Scenes stacked above the root are dropped first, so replaceScene leaves the eating step with
    // nothing beneath it.
    director->popToRootScene();
    director->replaceScene(kt::TransitionFade::create(0.8f, scene, kt::Color3B::white()));
}

// Starts over with a whole new screen instead of taking the decorations off one by one; it appears
// at once, without a fade.
void SodaDecorationLayer::reset() {
    SodaFoodData::clearDecoration();
    SoundPlayer::getInstance()->playEffect(kResetSound);
    kt::Scene* scene = kt::Scene::create();
    SodaDecorationLayer* fresh = SodaDecorationLayer::create();
    if (!scene || !fresh) return;
    scene->addChild(fresh);
    kt::Director::getInstance()->replaceScene(scene);
}
