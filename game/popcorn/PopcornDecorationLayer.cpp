/*
 * Runs the step in which a box of popcorn gets candies, stickers, a drink or another print. init
 * finds the scene's nodes and builds the clipped layer for candies and stickers; the first
 * finished transition builds the walls, drops the popcorn and brings in the box and the category
 * bar. Tapping an item leads through freeClick to the method for its kind, while box parts and
 * drink are recorded in PopcornFoodData. goNext stills the physics, writes a picture and pushes
 * the eating step. Flights switch input off for the whole game, so each must switch it on again.
 */
#include "game/popcorn/PopcornDecorationLayer.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/input/EventDispatcher.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "framework/ActionHelper.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/ComponentEvents.h"
#include "framework/components/LQRect.h"
#include "framework/components/OperateListner.h"
#include "framework/components/PolygonHelp.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/platform/EventMotionCotrol.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MultiSprite.h"
#include "game/PopcornFoodData.h"
#include "game/popcorn/PopcornEatLayer.h"

namespace {

const char* const kSelectSound = "sound/select.mp3";
const char* const kChooseSound = "sound/choose.mp3";
const char* const kResetSound = "sound/7.reset.mp3";
const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kCandySound = "sound/general/decoration_tap.mp3";
const char* const kStickerSound = "sound/general/decoration_others.mp3";
const char* const kSparkleSound = "sound/general/draw_success.mp3";
const char* const kSparkleFile = "particles/decorateParticle.plist";
const char* const kSelectionMark = "ui/ui_dec/icon.png";
const char* const kTapName = "TouchNodeComponent";
const char* const kDragName = "TouchMoveComponent";

// The box's walls, relative to the centre of "boxDown": open at the top.
const std::vector<kt::Vec2> kBoxWalls{{-167.0f, 362.6f}, {-244.3f, 182.7f}, {-144.4f, 24.0f},
                                      {35.0f, 19.2f},    {137.6f, 175.3f},  {79.0f, 362.6f}};
// 0.0075 s: at 60 frames a second about two pieces fall due in each frame.
constexpr float kPieceInterval = 0.06f * 0.125f;
// The stencil's rectangle above the box, in the container's space: decorations show over
// the popcorn heap as well as on the box itself.
const kt::Vec2 kHeapOrigin{-250.0f, 47.67f};
const kt::Size kHeapSize{1000.0f, 606.0f};
// bringBarIn takes this off the tiles' position and categoryGrown adds it back, so both must use
// the same value.
constexpr float kBarSlide = 400;

using StepMechanics::worldCentre;

kt::Node* innerContainerOf(kt::Node* panel) {
    auto* scroll = dynamic_cast<kt::ui::ScrollView*>(panel);
    return scroll ? scroll->getInnerContainer() : panel;
}

}  // namespace

PopcornDecorationLayer* PopcornDecorationLayer::create() {
    return kt::make<PopcornDecorationLayer>();
}

PopcornDecorationLayer::~PopcornDecorationLayer() = default;

std::string PopcornDecorationLayer::snapshotPath() {
    return kt::FileUtils::getInstance()->getWritablePath() + kSnapshotFile;
}

// --- Building -----------------------------------------------------------------------------

bool PopcornDecorationLayer::init() {
    if (!BaseDecorationLayer::init()) return false;
    if (kt::Sprite* mark = kt::Sprite::create(kSelectionMark)) {
        mark->setScale(0.95f);
        selectionMark = mark;
    }
    // The record is reached through static calls and may still hold an earlier box, so it is
    // emptied before this box's parts are added below.
    PopcornFoodData::clearDecoration();

    addStudioLayer(kSceneFile);
    usePromptFromFile();
    _ready = findNodes();
    // With _ready false, the entry, item taps and buttons return early, which keeps them off the
    // null node pointers.
    if (!_ready) return true;

    addItemList(_iconBg);

    for (const char* name : {"btn_next", "btn_reset", "bg_1"})
        if (kt::Node* node = sceneNode(name)) node->setVisible(false);

    // Scale 0 hides the tiles until growCategories lets them up; the names are taken in the same
    // order as the tiles.
    for (kt::Node* box : CheckBoxListView::boxesOf(_categories)) {
        categoryNames.push_back(box->getName());
        box->setScale(0);
    }
    categoryBar.onSelect = [this](kt::ui::CheckBox* box, int index) { select(box, index); };
    categoryBar.onUnSelect = [this](kt::ui::CheckBox* box, int index) { unSelect(box, index); };
    if (auto* scroll = dynamic_cast<kt::ui::ScrollView*>(_categories))
        scroll->setScrollBarOpacity(0);

    PopcornFoodData::addDecoration("box", _boxDec);
    PopcornFoodData::addDecoration("boxDown", _boxDown);
    PopcornFoodData::addDecoration("box_shadow", _boxShadow);

    clipDecorations();
    return true;
}

// A scene file without the step's nodes leaves an inert screen rather than a crash.
bool PopcornDecorationLayer::findNodes() {
    StepMechanics::SceneNodes nodes(studioLayer, "PopcornDecorationLayer", kSceneFile);
    eatContainer = nodes.need("eatContainer");
    _boxDown = nodes.need("boxDown");
    _boxDec = nodes.need("boxDec");
    _boxShadow = nodes.need("box_shadow");
    _iconBg = nodes.need("icon_bg");
    _categories = nodes.need("ScrollView");
    for (const char* name : {"coneIce", "bg", "limit", "drink_cup", "drink_cupUp", "drinkDec"})
        nodes.need(name);
    // These type checks are what allows the plain static_casts on boxDown and bg in
    // clipDecorations.
    return nodes.complete() && dynamic_cast<kt::Sprite*>(_boxDown) &&
           dynamic_cast<kt::Sprite*>(sceneNode("bg"));
}

// Candies and stickers show only on the box and over the popcorn above it, never hanging
// below the box or beside it at the bottom.
void PopcornDecorationLayer::clipDecorations() {
    auto* body = static_cast<kt::Sprite*>(_boxDown);
    kt::Sprite* stencil = kt::Sprite::createWithSpriteFrame(body->getSpriteFrame());
    auto* clip = stencil ? kt::ClippingNode::create(stencil) : nullptr;
    // On failure decorationLayer isn't set here, so the methods that use it test it first.
    if (!clip) return;
    clip->setAlphaThreshold(0.01f);
    // Order 20 puts the decorations above the popcorn pieces, which get 1 to 5.
    eatContainer->addChild(clip, 20);
    stencil->setPosition(eatContainer->convertToNodeSpace(worldCentre(_boxDown)));
    stencil->setScale(_boxDown->getScaleX(), _boxDown->getScaleY());

    auto* background = static_cast<kt::Sprite*>(sceneNode("bg"));
    // The bg picture only serves as a filled area: a stencil's colours aren't drawn, its opaque
    // pixels just let decorations through. A picture 2000 by 1212 would be scaled by 0.5 both ways
    // to fill the heap rectangle.
    if (kt::Sprite* heap = kt::Sprite::createWithSpriteFrame(background->getSpriteFrame())) {
        const kt::Size size = heap->getContentSize();
        if (size.width > 0 && size.height > 0)
            heap->setScale(kHeapSize.width / size.width, kHeapSize.height / size.height);
        heap->setAnchorPoint({0, 0});
        // kHeapOrigin is in the container's space, but heap is a child of the stencil, which lies
        // and scales like boxDown; so the point goes through world space into boxDown's.
        heap->setPosition(
            _boxDown->convertToNodeSpace(eatContainer->convertToWorldSpace(kHeapOrigin)));
        stencil->addChild(heap);
    }

    auto* layer = kt::ui::Layout::create();
    if (!layer) return;
    layer->setName("");
    layer->setContentSize(eatContainer->getContentSize());
    layer->setAnchorPoint(eatContainer->getAnchorPoint());
    const kt::Size size = eatContainer->getContentSize();
    // This comes down to size times anchor: 300 for a width of 600 and an anchor of 0.5. The layer
    // then covers the container exactly, and its coordinates match the container's.
    layer->setPosition(size.width / 2 - size.width * (0.5f - layer->getAnchorPoint().x),
                       size.height / 2 - size.height * (0.5f - layer->getAnchorPoint().y));
    clip->addChild(layer);
    decorationLayer = layer;
}

// --- Entering -----------------------------------------------------------------------------

void PopcornDecorationLayer::onEnterTransitionDidFinish() {
    BaseDecorationLayer::onEnterTransitionDidFinish();
    EventMotionCotrol::setMultTouch(true);
    if (!_ready) return;
    categoryBar.setContainer(_categories);

    // goNext clears firstEntry, so coming back from the eating step finds the heap and decorations
    // in place; building again would add a second set of walls and popcorn.
    if (!firstEntry) {
        for (const char* name : {"bg_1", "btn_next"})
            if (kt::Node* node = sceneNode(name)) node->setVisible(true);
        return;
    }

    StepMechanics::setUpMakingWorld(this);
    // Must come before bringBoxIn: the walls are computed from where boxDown stands now, and the
    // flight moves it.
    buildBoxWalls();
    dropPopcorn();
    // Input stays off until growCategories or categoryGrown turns it on, once the tiles are up.
    setTouchOn(false);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    // coneIce joins the clipped layer so the same stencil cuts it.
    if (kt::Node* cone = sceneNode("coneIce"); cone && decorationLayer)
        NodeHelper::reAddNode(cone, decorationLayer);
    bringBoxIn();
    ActionHelper::delayFunc(0.4f, this, [this] { bringBarIn(); });
}

// The walls stand where the box will land and stay there while it flies in: were they
// carried along, the box's side would sweep the falling popcorn away.
void PopcornDecorationLayer::buildBoxWalls() {
    const std::vector<kt::Vec2> world = PolygonHelp::convertoWordPoints(_boxDown, kBoxWalls);
    // Kept in world coordinates because dropCandy tests touch points in the world; the physics
    // chain below needs the same points in the container's space.
    boxPolygon = LQPolygon::create(world);
    std::vector<kt::Vec2> walls;
    for (const kt::Vec2& point : world) walls.push_back(eatContainer->convertToNodeSpace(point));
    auto* body = kt::PhysicsBody::createEdgeChain(walls, {}, 1);
    if (!body) return;
    auto* holder = kt::Node::create();
    holder->setName("boxWalls");
    kt::PhysicsBody::setBody(holder, body);
    body->setDynamic(false);
    eatContainer->addChild(holder);
}

// The pieces tumble in one after another, a few each frame.
void PopcornDecorationLayer::dropPopcorn() {
    // Piece i is due at i * 0.0075 s, so piece 40 comes 0.3 s after the first.
    for (int i = 0; i < kPieces; ++i)
        ActionHelper::delayFunc(static_cast<float>(i) * kPieceInterval, this,
                                [this] { addPopcornPiece(); });
}

void PopcornDecorationLayer::addPopcornPiece() {
    auto* piece = kt::Sprite::create(kPiecePicture);
    if (!piece) return;
    piece->setName("corn");
    const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand(), r4 = std::rand();
    const kt::Size size = eatContainer->getContentSize();
    piece->setPosition(size.width / 2 + static_cast<float>(r1 % 100 - 50),
                       size.height / 2 + static_cast<float>(r2 % 100 - 50));
    eatContainer->addChild(piece, r3 % 5 + 1);
    piece->setRotation(static_cast<float>(r4 % 360));
    piece->setScale(1.0f);
    if (kt::PhysicsBody* body = StepMechanics::giveCircleBody(piece, kPieceRadius))
        body->setTag(kPieceTag);
}

void PopcornDecorationLayer::bringBoxIn() {
    // The shadow belongs under the landed box, so it fades in only when the flight ends.
    _boxShadow->setOpacity(0);
    ActionHelper::showBezier(
        _boxDown, _boxDown->getPosition(), ActionHelper::kShowFromLeft,
        [this] { _boxShadow->runAction(kt::FadeIn::create(0.3f)); }, 1.25f);
    _boxDown->setVisible(true);
}

void PopcornDecorationLayer::bringBarIn() {
    if (kt::Node* next = sceneNode("btn_next")) {
        ActionHelper::showBackInOut(next, next->getPosition(), ActionHelper::kShowFromRight,
                                    nullptr, 1.1f);
        next->setVisible(true);
    }
    if (kt::Node* resetButton = sceneNode("btn_reset")) {
        ActionHelper::showBackInOut(resetButton, resetButton->getPosition(),
                                    ActionHelper::kShowFromLeft, nullptr, 1.1f);
        resetButton->setVisible(true);
    }
    kt::Node* inner = innerContainerOf(_categories);
    inner->setPosition(inner->getPosition() - kt::Vec2{kBarSlide, 0});
    kt::Node* bar = sceneNode("bg_1");
    // Without the bar there is no arrival callback, and growCategories must still run since it
    // leads to input being turned on.
    if (!bar) {
        growCategories();
        return;
    }
    ActionHelper::showBackInOut(
        bar, bar->getPosition(), ActionHelper::kShowFromBottom, [this] { growCategories(); }, 1.1f);
    bar->setVisible(true);
}

// The tiles pop up one by one from the last; the bar slides home behind them and the
// player may start once the first tile is up.
void PopcornDecorationLayer::growCategories() {
    const std::vector<kt::Node*> boxes = CheckBoxListView::boxesOf(_categories);
    const std::size_t n = boxes.size();
    // With no tiles categoryGrown is never called, so input is given back here.
    if (n == 0) setTouchOn(true);
    for (std::size_t k = 0; k < n; ++k) {
        const bool first = k == 0, last = k + 1 == n;
        kt::ActionInterval* grow = kt::EaseExponentialOut::create(kt::ScaleTo::create(0.3f, 1.0f));
        // With 5 tiles the last starts at once and the first after 0.6 s, so the first is full
        // size at 0.9 s. A single tile is both first and last and sets off both parts of
        // categoryGrown.
        boxes[k]->runAction(kt::Sequence::create(
            kt::DelayTime::create(static_cast<float>(n - 1 - k) * 0.15f), grow,
            kt::CallFunc::create([this, first, last] { categoryGrown(first, last); }),
            ActionHelper::getScaleBtnAction()));
    }
}

void PopcornDecorationLayer::categoryGrown(bool first, bool last) {
    // MoveBy undoes the shift made in bringBarIn; it must run exactly once, which is why just the
    // last tile starts it.
    if (last) innerContainerOf(_categories)->runAction(kt::MoveBy::create(0.7f, {kBarSlide, 0}));
    if (first) {
        _iconBg->setVisible(true);
        setTouchOn(true);
    }
}

// While something flies in nothing else may be touched.
void PopcornDecorationLayer::setTouchOn(bool on) {
    // This stops the event dispatcher for the whole game, not just this layer. A method that
    // passes false needs a later callback that passes true, as pourDrink does for flyDrink.
    _touchOn = on;
    kt::Director::getInstance()->getEventDispatcher()->setEnabled(on);
}

// --- Leaving ------------------------------------------------------------------------------

void PopcornDecorationLayer::onExitTransitionDidStart() {
    BaseDecorationLayer::onExitTransitionDidStart();
    EventMotionCotrol::setMultTouch(false);
}

// --- Categories ---------------------------------------------------------------------------

Zub::MyBaseAdapter* PopcornDecorationLayer::createAdapter(const std::string& category) {
    return Zub::MyBaseAdapter::create(PopcornFoodData::getIconPath(category));
}

void PopcornDecorationLayer::select(kt::ui::CheckBox*, int index) {
    SoundPlayer::getInstance()->playEffect(kSelectSound);
    if (index < 0) return;
    _iconBg->setVisible(true);
    creatIcon(static_cast<std::size_t>(index));
    showCatagore();
    // The tap component still holds the candy chosen earlier; without removing it, taps on the box
    // would go on dropping that candy in the new category.
    eatContainer->removeComponent(kTapName);
    enableStickers(currentCategory);
}

void PopcornDecorationLayer::unSelect(kt::ui::CheckBox*, int) {
    hideCatagore();
    eatContainer->removeComponent(kTapName);
    enableStickers("");
}

// Only the stickers of the category on show can be moved; an empty name freezes them all.
void PopcornDecorationLayer::enableStickers(const std::string& category) {
    if (!decorationLayer) return;
    // dropCandy and flySticker name their nodes this way: "candy" gives "candydec".
    const std::string wanted = category.empty() ? std::string() : category + "dec";
    for (kt::Node* child : decorationLayer->getChildren()) {
        const bool on = !wanted.empty() && child->getName() == wanted;
        if (auto* sticker = dynamic_cast<Zub::MultiSprite*>(child)) sticker->setEnable(on);
        if (auto* drag = dynamic_cast<LQComponent*>(child->getComponent(kDragName)))
            drag->setEnabled(on);
    }
}

// --- Tapping an item ----------------------------------------------------------------------

void PopcornDecorationLayer::freeClick(Zub::EventSprite* icon, std::size_t index,
                                       Zub::MyScollView*) {
    if (!_ready) return;
    const std::string category = currentCategory;
    // Icon 0 is the remove icon, so the decorations are shifted by one: index 3 asks for
    // decoration 2.
    if (index == 0) {
        removeCategory(category);
        return;
    }
    const std::vector<std::string> paths =
        PopcornFoodData::getDecorationPath(category, static_cast<int>(index) - 1);
    SoundPlayer::getInstance()->playEffect(kChooseSound);
    // Comes before armCandy, which shows a prompt of its own that has to stay.
    stopPrompt();
    if (category == "candy")
        armCandy(paths.at(0));
    else if (category == "drink")
        flyDrink(icon, paths.at(0));
    else if (category == "box")
        changeBox(paths);
    else
        flySticker(icon, paths.at(0));
}

// From now on a tap inside the box opening drops this candy there.
void PopcornDecorationLayer::armCandy(const std::string& picture) {
    showTouchPrompt();
    // Only one candy can be armed: the component of the last choice goes before the new one is
    // added.
    eatContainer->removeComponent(kTapName);
    auto* tap = TouchNodeComponent::create();
    if (!tap) return;
    tap->setSwallowTouches(true);
    eatContainer->addComponent(tap);
    tap->addListners(ComponentTouchEnd, [this, picture](LQComponent*, OperateListner* listener) {
        // at is null when the event carries no point, and then nothing falls.
        const kt::Vec2* at = listener ? listener->data.get<kt::Vec2>() : nullptr;
        if (at) dropCandy(picture, *at);
    });
}

void PopcornDecorationLayer::dropCandy(const std::string& picture, const kt::Vec2& worldPoint) {
    // A tap outside the opening returns before stopPrompt, so the hint goes on until a tap lands
    // inside.
    if (!boxPolygon || !boxPolygon->containsPoint(worldPoint) || !decorationLayer) return;
    stopPrompt();
    kt::Sprite* candy = kt::Sprite::create(picture);
    if (!candy) return;
    SoundPlayer::getInstance()->playEffect(kCandySound);
    candy->setRotation(static_cast<float>(std::rand() % 360));
    candy->setName("candydec");
    candy->setPosition(decorationLayer->convertToNodeSpace(worldPoint));
    decorationLayer->addChild(candy);
    candy->setScale(0);
    // Gives 0.48, 0.56 or 0.64. Dividing by the container's scale cancels it on screen: in a
    // container at 0.5, a candy of 0.48 grows to 0.96 and still looks 0.48.
    const float size = (0.6f + 0.1f * static_cast<float>(std::rand() % 3)) * 0.8f;
    candy->runAction(kt::ScaleTo::create(0.2f, size / eatContainer->getScale()));
}

// The drink jumps from its icon into the cup beside the box.
void PopcornDecorationLayer::flyDrink(Zub::EventSprite* icon, const std::string& picture) {
    auto* cup = dynamic_cast<kt::Sprite*>(sceneNode("drink_cup"));
    auto* cupUp = dynamic_cast<kt::Sprite*>(sceneNode("drink_cupUp"));
    auto* dec = dynamic_cast<kt::Sprite*>(sceneNode("drinkDec"));
    kt::Sprite* drink = kt::Sprite::create(picture);
    // All the nodes are checked before input goes off: a return after that point would leave the
    // game without touch, and pourDrink uses the same nodes unchecked.
    if (!cup || !cupUp || !dec || !drink) return;
    setTouchOn(false);
    addChild(drink, 25);
    const kt::Size size = drink->getContentSize();
    const kt::Vec2 middle{size.width / 2, size.height / 2};
    // The cup's two pictures travel as children of the drink, so they scale and jump with it.
    if (kt::Sprite* back = kt::Sprite::createWithSpriteFrame(cup->getSpriteFrame())) {
        back->setPosition(middle);
        drink->addChild(back, 0);
    }
    if (kt::Sprite* front = kt::Sprite::createWithSpriteFrame(cupUp->getSpriteFrame())) {
        front->setPosition(middle);
        drink->addChild(front, 1);
    }
    drink->setPosition(convertToNodeSpace(worldCentre(icon)));
    drink->setScale(0.2f);
    const kt::Vec2 target = convertToNodeSpace(worldCentre(dec));
    // Both actions take 0.8 s and run together, so the drink reaches full size just as it lands.
    kt::ActionInterval* flight = kt::Spawn::create(
        {kt::ScaleTo::create(0.8f, 1.0f), kt::JumpTo::create(0.8f, target, 250, 1)});
    drink->runAction(
        kt::Sequence::create(flight, kt::CallFunc::create([this, drink] { pourDrink(drink); })));
}

// The flying drink becomes the one in the cup: only one drink is ever recorded.
void PopcornDecorationLayer::pourDrink(kt::Sprite* drink) {
    auto* dec = static_cast<kt::Sprite*>(sceneNode("drinkDec"));
    sceneNode("drink_cup")->setVisible(true);
    addParicle(convertToWorldSpace(drink->getPosition()));
    dec->setVisible(true);
    // The frame has to be taken over before the flying drink is removed, which may free it.
    dec->setSpriteFrame(drink->getSpriteFrame());
    dec->setScale(1.0f);
    drink->removeFromParent();
    PopcornFoodData::eraseDecoration("drink");
    PopcornFoodData::addDecoration("drink", dec);
    setTouchOn(true);
}

// paths holds the print, the box and its shadow, in that order.
void PopcornDecorationLayer::changeBox(const std::vector<std::string>& paths) {
    addParicle(studioLayer->getPosinWord("boxDown"));
    studioLayer->changeNode("boxDec", paths.at(0));
    studioLayer->changeNode("boxDown", paths.at(1));
    studioLayer->changeNode("box_shadow", paths.at(2));
    setTouchOn(true);
}

// A sticker flies from its icon onto the box face, where it can then be moved, turned and
// pinched inside "limit".
void PopcornDecorationLayer::flySticker(Zub::EventSprite* icon, const std::string& picture) {
    Zub::MultiSprite* sticker = Zub::MultiSprite::create(picture);
    kt::Node* limit = sceneNode("limit");
    if (!sticker || !limit) return;
    setTouchOn(false);
    EventMotionCotrol::setMultTouch(true);

    const kt::Size size = sticker->getContentSize();
    sticker->setPolygon(LQPolygon::create({{size.width / 2, size.height / 2}}));
    sticker->setMaxScale(1.3f);
    sticker->setMinScale(kStickerMinScale);
    sticker->setMaxScale(sticker->getMaxScale() * 1.2f);
    sticker->setSwallowTouches(true);
    sticker->setScale(0.2f);
    sticker->runAction(kt::ScaleTo::create(0.7f, 0.96f));
    sticker->setLimit(LQRect::create(NodeHelper::getNodeRectInWorld(limit)));
    sticker->setName(currentCategory + "dec");

    const kt::Vec2 target =
        convertToNodeSpace(eatContainer->convertToWorldSpace({kStickerX, kStickerY}));
    kt::BezierConfig curve;
    // Both control points lie at height 850, at half the target's x, so the sticker flies in an
    // arc and not straight.
    curve.controlPoint1 = {target.x / 2, 850};
    curve.controlPoint2 = {target.x / 2, 850};
    curve.endPosition = target;
    // While it flies the sticker is a child of this layer: inside decorationLayer the stencil
    // would cut it off on the way from its icon.
    addChild(sticker, 25);
    sticker->setPosition(convertToNodeSpace(worldCentre(icon)));
    sticker->runAction(kt::Sequence::create(
        kt::BezierTo::create(0.7f, curve), kt::CallFunc::create([this, sticker] {
            setTouchOn(true);
            SoundPlayer::getInstance()->playEffect(kStickerSound);
            // Has to come before reAddNode: the position is still in this layer's space, and
            // convertToWorldSpace is called on this layer.
            addParicle(convertToWorldSpace(sticker->getPosition()));
            if (decorationLayer) NodeHelper::reAddNode(sticker, decorationLayer);
        })));
}

// The remove icon: the box gets its own print back, the drink goes, and every candy or
// sticker of the category comes off.
void PopcornDecorationLayer::removeCategory(const std::string& category) {
    if (category == "box") {
        const std::vector<std::string> plain = PopcornFoodData::getDecorationPath("box", 0);
        // The print comes from kPlainBox, the box and shadow from decoration 0, whose own print
        // isn't used.
        studioLayer->changeNode("boxDec", kPlainBox);
        studioLayer->changeNode("boxDown", plain.at(1));
        studioLayer->changeNode("box_shadow", plain.at(2));
    } else if (category == "drink") {
        if (kt::Node* cup = sceneNode("drink_cup")) cup->setVisible(false);
        PopcornFoodData::eraseDecoration("drink");
    }
    stopPrompt();
    const std::string name = category + "dec";
    // The comparison minds upper and lower case, so "boxdec" and "drinkdec" don't match the
    // scene's own boxDec and drinkDec, which must survive for the next choice.
    NodeHelper::visitAllNode(eatContainer, [&name](kt::Node* node) {
        if (node->getName() == name) node->removeFromParent();
    });
    SoundPlayer::getInstance()->playEffect(kResetSound);
}

// --- Prompts and sparkles -----------------------------------------------------------------

void PopcornDecorationLayer::showTouchPrompt() {
    kt::Node* spot = sceneNode("down");
    if (!spot) return;
    if (promptHand) {
        promptHand->stopAllActions();
        promptHand->setPosition(StepMechanics::inParentOf(promptHand, worldCentre(spot)));
        promptHand->runAction(ActionHelper::createUpDownPrompt());
        promptHand->setVisible(true);
    }
    spot->stopAllActions();
    spot->setScale(0);
    // One round lasts 0.9 s. The first grows from 0, later ones from 0.3, because the zero-length
    // step at the end leaves the spot there.
    spot->runAction(kt::RepeatForever::create(
        kt::Sequence::create(kt::DelayTime::create(0.3f), kt::ScaleTo::create(0.5f, 1.0f),
                             kt::DelayTime::create(0.1f), kt::ScaleTo::create(0, 0.3f))));
    spot->setVisible(true);
}

void PopcornDecorationLayer::stopPrompt() {
    BaseDecorationLayer::stopPrompt();
    if (kt::Node* spot = sceneNode("down")) {
        spot->stopAllActions();
        spot->setVisible(false);
    }
}

void PopcornDecorationLayer::addParicle(const kt::Vec2& worldPoint) {
    // The sparkle keeps its file's own blend: drawn (1 - alpha, 1 - alpha) its stars would
    // dim what they fall on instead of shining.
    if (kt::ParticleSystem* sparkle = kt::ParticleSystem::create(kSparkleFile)) {
        sparkle->setPosition(convertToNodeSpace(worldPoint));
        sparkle->setAutoRemoveOnFinish(true);
        addChild(sparkle, 30);
    }
    SoundPlayer::getInstance()->playEffect(kSparkleSound);
}

// --- Buttons ------------------------------------------------------------------------------

void PopcornDecorationLayer::touchEnd(kt::ui::Widget* widget) {
    BaseDecorationLayer::touchEnd(widget);
    if (!widget || !_ready) return;
    const std::string& name = widget->getName();
    if (name == "pre")
        categoryBar.preScolll();
    else if (name == "next")
        categoryBar.nextScoll();
    else if (name == "btn_next")
        goNext();
}

void PopcornDecorationLayer::goNext() {
    studioLayer->setIsChange(true);
    // Stops the pieces where they lie before the picture is taken, so the heap can't shift
    // afterwards.
    NodeHelper::visitAllNode(this, [](kt::Node* node) {
        if (kt::PhysicsBody* body = kt::PhysicsBody::getBody(node)) body->setEnabled(false);
    });
    _snapshotWritten = writeSnapshot();
    // A failed picture is logged and kept in _snapshotWritten, but the eating step still opens.
    if (!_snapshotWritten) kt::log("PopcornDecorationLayer: could not write " + snapshotPath());
    pushEatStep();
    firstEntry = false;
}

// The box with room around it for popcorn heaped over the rim: the container is drawn
// kSnapshotMargin points in from the lower left.
bool PopcornDecorationLayer::writeSnapshot() {
    const std::string path = snapshotPath();
    // The path is the same each time, so a cached texture under it would show the earlier box.
    kt::TextureCache::getInstance()->removeTextureForKey(path);
    const kt::Size size = eatContainer->getContentSize();
    // A container 400 wide with a margin of 50 gives a picture 500 wide: one margin on each side.
    const int width = static_cast<int>(size.width + 2 * kSnapshotMargin);
    const int height = static_cast<int>(size.height + 2 * kSnapshotMargin);
    const kt::Vec2 position = eatContainer->getPosition();
    const kt::Vec2 anchor = eatContainer->getAnchorPoint();
    kt::RenderTexture* picture = kt::RenderTexture::create(width, height);
    // Returns while the container is still untouched, so there is nothing to put back.
    if (!picture) return false;
    eatContainer->setPosition(kSnapshotMargin, kSnapshotMargin);
    eatContainer->setAnchorPoint({0, 0});
    picture->beginWithClear(0, 0, 0, 0);
    picture->drawNode(eatContainer);
    picture->end();
    // Put back before saving, so the box is in place whether or not the file can be written.
    eatContainer->setPosition(position);
    eatContainer->setAnchorPoint(anchor);
    return picture->saveToFile(path, kt::RenderTexture::Format::PNG);
}

// The eating step goes on top, so its back button finds this box as it was left.
void PopcornDecorationLayer::pushEatStep() {
    PopcornEatLayer* eat = PopcornEatLayer::create();
    auto* scene = kt::Scene::create();
    if (!eat || !scene) {
        // Takes back the mark goNext set, since no change of screen follows.
        studioLayer->setIsChange(false);
        return;
    }
    scene->addChild(eat);
    kt::Director* director = kt::Director::getInstance();
    director->popToRootScene();
    director->pushScene(kt::TransitionFade::create(1.2f, scene, kt::Color3B::white()));
}

// --- Reset --------------------------------------------------------------------------------

void PopcornDecorationLayer::reset() {
    SoundPlayer::getInstance()->playEffect(kResetSound);
    // Building a new layer runs init, which empties the decoration record. If the layer or its
    // scene can't be made, this screen simply stays.
    PopcornDecorationLayer* fresh = PopcornDecorationLayer::create();
    kt::Scene* scene = fresh ? kt::createPhysicsScene() : nullptr;
    if (!scene) return;
    scene->addChild(fresh);
    kt::Director::getInstance()->replaceScene(scene);
}
