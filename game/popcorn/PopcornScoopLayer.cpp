/*
 * Moves popcorn from a drawer to a box, one scoopful at a time, until the drawer is empty. The
 * scoop carries one drag component at a time: armForScooping leads to get, which loads the scoop
 * and arms it for emptying, and put tips the load out. spoonBack then either arms the next round
 * or ends the step. Pieces pass from _drawerPopcorn to _spoonPopcorn and on into _boxContainer,
 * and their collision bits change with the holder. Whether the drawer's list is empty decides when
 * the step is over.
 */
#include "game/popcorn/PopcornScoopLayer.h"

#include <cstdlib>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsContact.h"
#include "engine/physics/PhysicsContactListener.h"
#include "engine/physics/PhysicsScene.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "engine/scenefile/Frame.h"
#include "framework/ActionHelper.h"
#include "framework/FrameStatus.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/LQRect.h"
#include "framework/components/PolygonHelp.h"
#include "framework/components/TouchMoveComponent.h"
#include "game/particleLayer.h"
#include "game/popcorn/PopcornDecorationLayer.h"

DYN_IMPLEMENT_CLASS(PopcornScoopLayer)

namespace {

const char* const kFlyInSound = "sound/general/ingredients_fly_in.mp3";
const char* const kScrapeSound = "sound/scrape_ice.mp3";
// Used to find and remove the scoop's drag, so it has to equal the name that component is
// registered under.
const char* const kDragName = "TouchMoveComponent";

// Outlines relative to each node's centre: the box, the scoop and the drawer.
const std::vector<kt::Vec2> kBoxOutline{{-167.0f, 362.6f}, {-244.3f, 182.7f}, {-144.4f, -16.0f},
                                        {35.0f, -20.8f},   {137.6f, 175.3f},  {79.0f, 362.6f}};
const std::vector<kt::Vec2> kSpoonOutline{
    {21.3f, 37.9f}, {-4.4f, -9.9f}, {-135.7f, -113.1f}, {-125.8f, 5.1f}};
const std::vector<kt::Vec2> kDrawerOutline{{-121.8f, 206.5f}, {-205.7f, 147.1f}, {-208.0f, 15.9f},
                                           {121.3f, 11.7f},   {115.8f, 141.5f},  {53.2f, 206.5f}};

const kt::Vec2 kDrawerPlace{250.37f, 571.01f};
const kt::Vec2 kTipPoint{0.18f, 0.13f};      // the scoop's tip, as a fraction of its size
const kt::Vec2 kLoadOrigin{70.42f, 96.62f};  // where a load lies in the scoop's space
// Works out at 0.00875 s, about two pieces per frame at 60 frames a second.
constexpr float kPieceInterval = 0.07f * 0.125f;
// A piece gets a circle of 15 in the drawer and one of 16.5 times its scale in the box, so the
// same pieces take up a little more room there.
constexpr float kDrawerPieceRadius = 15;
constexpr float kBoxPieceRadius = 16.5f;

using StepMechanics::inParentOf;
using StepMechanics::worldPosition;

// An edge chain through points given relative to the node's centre, on a holder at its centre.
void giveOutline(kt::Node* node, const std::vector<kt::Vec2>& points, unsigned bits,
                 unsigned contactBits) {
    auto* body = StepMechanics::addCentredEdgeChain(node, points);
    if (!body) return;
    body->setDynamic(false);
    // Category and collision mask are the same bits, so a holder meets just the bodies that share
    // a bit with it. This keeps popcorn in the drawer from being stopped by the scoop or the box.
    body->setCategoryBitmask(bits);
    body->setCollisionBitmask(bits);
    // Zero leaves the mask as it was, as for the scoop and the drawer. The box asks for contact
    // reports because allowContact has to judge them.
    if (contactBits) body->setContactTestBitmask(contactBits);
}

// Hands a piece over to another holder's collisions while it keeps its body. A piece without a
// body is left as it is.
void setPieceBits(kt::Node* piece, unsigned bits) {
    if (auto* body = kt::PhysicsBody::getBody(piece)) {
        body->setCategoryBitmask(bits);
        body->setCollisionBitmask(bits);
    }
}

}  // namespace

// --- Building -----------------------------------------------------------------------------

bool PopcornScoopLayer::init() {
    if (!BaseStepLayer::init()) return false;
    addStudioLayer(kSceneFile);
    usePromptFromFile();
    _ready = findNodes();
    // Still a success, so that the layer exists; _ready stays false and makes
    // onEnterTransitionDidFinish stop before it uses a null node.
    if (!_ready) return true;

    _drawerUp->getParent()->reorderChild(_drawerUp, 10);
    _spoonUp->getParent()->reorderChild(_spoonUp, 15);
    _spoon->setVisible(false);
    _box->setVisible(false);
    _boxOutline = nullptr;
    return true;
}

// A scene file without the step's nodes leaves an inert screen rather than a crash.
bool PopcornScoopLayer::findNodes() {
    StepMechanics::SceneNodes nodes(studioLayer, "PopcornScoopLayer", kSceneFile);
    auto need = [&nodes](const std::string& name) { return nodes.need(name); };
    _box = need("box");
    _boxUp = need("boxUp");
    _boxContainer = need("boxContainer");
    _drawer = need("drawer");
    _drawerUp = need("drawerUp");
    _spoon = need("spoon");
    _spoonUp = need("spoonUp");
    _getTarget = need("getTarget");
    _putTarget = need("putTarget");
    // complete() has to stay first, because the getParent calls behind it dereference the nodes it
    // checks. The timeline is required as well: the scoop's positions and its tipping movement are
    // looked up in it.
    return nodes.complete() && promptHand && _box->getParent() && _spoon->getParent() &&
           _drawerUp->getParent() && _spoonUp->getParent() && studioLayer->getAction();
}

TouchMoveComponent* PopcornScoopLayer::getSpoonDrag() const {
    // Null until armForScooping has added the first drag, so callers have to check the result.
    return _spoon ? dynamic_cast<TouchMoveComponent*>(_spoon->getComponent(kDragName)) : nullptr;
}

// --- Entering -----------------------------------------------------------------------------

void PopcornScoopLayer::onEnterTransitionDidFinish() {
    BaseStepLayer::onEnterTransitionDidFinish();
    if (!_ready) return;

    // Attached before any piece exists, so no contact on the box is settled without allowContact.
    if (auto* listener = kt::PhysicsContactListener::create()) {
        listener->onContactPreSolve = [this](kt::PhysicsContact& contact) {
            return allowContact(contact);
        };
        addComponent(listener);
    }
    StepMechanics::setUpMakingWorld(this);

    // This comes before bringBoxIn, since the outline in world points has to be taken while the
    // box still stands at its place in the scene.
    givePhysicsBodies();
    fillDrawer();
    bringBoxIn();

    // The arrivals overlap: the box flies from 0 to 1.25 s, the drawer from 0.5 to 1.75 s and the
    // scoop from 1.25 to 2.5 s, after which the player can act.
    ActionHelper::delayFunc(0.5f, this, [this] {
        SoundPlayer::getInstance()->playEffect(kFlyInSound);
        ActionHelper::showBackOut(_drawer, kDrawerPlace, ActionHelper::kShowFromLeft, nullptr,
                                  1.25f);
    });
    ActionHelper::delayFunc(1.25f, this, [this] { showSpoon(); });
}

void PopcornScoopLayer::givePhysicsBodies() {
    giveOutline(_box, kBoxOutline, kBoxBits, kBoxBits);
    giveOutline(_spoon, kSpoonOutline, kSpoonBits, 0);
    giveOutline(_drawer, kDrawerOutline, kDrawerBits, 0);
    // These points are computed once and do not follow the node. They fit because the box flies
    // back to the position it had here; moving it later would need a new polygon.
    _boxOutline = LQPolygon::create(PolygonHelp::convertoWordPoints(_box, kBoxOutline));
}

// The pieces drop in one after another, a few each frame.
void PopcornScoopLayer::fillDrawer() {
    // Piece i falls after i * 0.00875 s, so number 100 comes at 0.875 s. The pieces are children
    // of the drawer and travel with it while it flies in.
    for (int i = 0; i < kPieces; ++i)
        ActionHelper::delayFunc(static_cast<float>(i) * kPieceInterval, this,
                                [this] { addDrawerPiece(); });
}

void PopcornScoopLayer::addDrawerPiece() {
    auto* piece = kt::Sprite::create(kPiecePicture);
    if (!piece) return;
    piece->setName("corn");
    // Drawn ahead in a fixed order; inside an argument list the order of the calls would be left
    // to the compiler.
    const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand(), r4 = std::rand();
    const kt::Size size = _drawer->getContentSize();
    // The place lies from 80 left to 19 right of the drawer's centre and from 40 to 159 above it,
    // so pieces drop in from the upper part.
    piece->setPosition(size.width / 2 + static_cast<float>(r1 % 100 - 80),
                       size.height / 2 + static_cast<float>(r2 % 120 + 40));
    _drawer->addChild(piece, r3 % 5 + 1);
    piece->setRotation(static_cast<float>(r4 % 360));
    piece->setScale(1.0f);
    if (auto* body = StepMechanics::giveCircleBody(piece, kDrawerPieceRadius)) {
        body->setCategoryBitmask(kDrawerBits);
        body->setCollisionBitmask(kDrawerBits);
        body->setTag(kPieceTag);
    }
    // The list holds a reference, which keeps the piece alive while takeLoad has it between two
    // parents. Its order is also the order in which pieces are scooped.
    _drawerPopcorn.emplace_back(piece);
    ++_piecesMade;
}

void PopcornScoopLayer::bringBoxIn() {
    _box->getParent()->reorderChild(_box, 1);
    ActionHelper::showRote(
        _box, _box->getPosition(), ActionHelper::kShowFromRight,
        [this] {
            // Runs when the box has landed: boxUp takes over its scale and moves to its parent, so
            // the two line up as siblings and boxUp can lie at depth 10 above the box at 1.
            _boxUp->getParent()->reorderChild(_boxUp, 10);
            _boxUp->setScaleX(_box->getScaleX());
            _boxUp->setScaleY(_box->getScaleY());
            NodeHelper::reAddNode(_boxUp, _box->getParent());
        },
        1.25f);
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    _box->setVisible(true);
}

void PopcornScoopLayer::showSpoon() {
    SoundPlayer::getInstance()->playEffect(kFlyInSound);
    _spoon->getParent()->reorderChild(_spoon, 1);
    ActionHelper::showBezier(
        _spoon, _spoon->getPosition(), ActionHelper::kShowFromRight,
        [this] { armForScooping(&kTipPoint); }, 1.25f);
    _spoon->setScale(1.15f);
    // The shrinking from 1.15 takes as long as the flight, so the scoop reaches its normal size on
    // arrival.
    _spoon->runAction(kt::ScaleTo::create(1.25f, 1.0f));
    _spoon->setVisible(true);
}

// --- The player's actions -----------------------------------------------------------------

TouchMoveComponent* PopcornScoopLayer::replaceSpoonDrag() {
    // The drag is replaced and not reconfigured, so no listener, target or move type of the last
    // phase carries over. If creation fails the scoop is left without a drag and null is returned.
    _spoon->removeComponent(kDragName);
    auto* drag = TouchMoveComponent::create();
    if (!drag) return nullptr;
    _spoon->addComponent(drag);
    return drag;
}

void PopcornScoopLayer::armForScooping(const kt::Vec2* checkPoint) {
    TouchMoveComponent* drag = replaceSpoonDrag();
    if (!drag) return;
    drag->setBrintTop(false);
    drag->setMoveType(MoveFree);
    // The first round passes the scoop's tip. Later rounds pass null, and the new drag keeps the
    // check point it was created with.
    if (checkPoint) drag->setCheckPoint(*checkPoint);
    drag->setTarget(LQRect::create(NodeHelper::getNodeRectInWorld(_getTarget)));
    drag->addListners(ComponentTouchMove, [this](LQComponent* component, OperateListner* listener) {
        get(component, listener);
    });

    // The hand moves 25 points left and 25 down, the same direction that get asks of the stroke.
    const kt::Vec2 from = inParentOf(promptHand, worldPosition(_spoon));
    ActionHelper::runMoveHideAction(promptHand, from, from + kt::Vec2{-25, -25}, 0.8f);
}

void PopcornScoopLayer::get(LQComponent* component, OperateListner* listener) {
    auto* drag = dynamic_cast<TouchMoveComponent*>(component);
    const kt::Vec2* stroke = listener ? listener->data.get<kt::Vec2>() : nullptr;
    // Nothing happens without a stroke in the event data or while the drag's check against its
    // target fails, so the player can move the scoop about freely first.
    if (!drag || !stroke || !drag->checkInlimit()) return;
    // Only a pull down and to the left digs into the popcorn.
    if (!(stroke->x < 0 && stroke->y < 0)) return;

    stopPrompt();
    // This runs inside the drag's own callback, so the component is just disabled here;
    // replaceSpoonDrag removes it later. It also keeps further moves from starting a second scoop.
    drag->setEnabled(false);

    const kt::Vec2 p = keyframePosition("get");
    // The scoop tilts in for 0.4 s, then scrapes 30 points left and 65 down for 0.6 s. The
    // emptying drag is armed at 1.0 s, when no action is moving the scoop any more.
    _spoon->runAction(kt::Sequence::create(
        kt::Spawn::create(
            {kt::MoveTo::create(0.4f, p + kt::Vec2{15, 20}), kt::RotateTo::create(0.4f, -18)}),
        kt::CallFunc::create([] { SoundPlayer::getInstance()->playEffect(kScrapeSound); }),
        kt::EaseExponentialOut::create(kt::Spawn::create(
            {kt::MoveTo::create(0.6f, p + kt::Vec2{-15, -45}), kt::RotateTo::create(0.6f, 4)})),
        kt::CallFunc::create([this] { armForEmptying(); })));
    // Falls 0.2 s into the scrape, which is eased out and so has most of its way behind it. It
    // also lies ahead of the arming at 1.0 s, so the scoop is loaded before it can be dragged.
    ActionHelper::delayFunc(0.6f, this, [this] { takeLoad(); });
}

kt::Vec2 PopcornScoopLayer::keyframePosition(const char* animation) const {
    // If no lookup object can be made, the scoop's present position stands in, and the dig then
    // happens where the scoop is.
    FrameStatus* status = FrameStatus::create(_spoon->getName());
    if (!status) return _spoon->getPosition();
    status->setSearchAction(studioLayer->getAction());
    return status->searchPostion(animation);
}

// The first pieces of the drawer, at most a scoopful, move into the scoop.
void PopcornScoopLayer::takeLoad() {
    _spoonPopcorn.clear();
    // The last round takes what is left, so the drawer's list can run out exactly but never below
    // zero.
    const std::size_t count =
        std::min<std::size_t>(_drawerPopcorn.size(), static_cast<std::size_t>(kPiecesPerScoop));
    for (std::size_t i = 0; i < count; ++i) {
        kt::Sprite* piece = _drawerPopcorn[i].get();
        // The scoop's rotation will be added once the piece is its child; taking it off beforehand
        // keeps the piece from visibly turning.
        piece->setRotation(piece->getRotation() - _spoon->getRotation());
        const int r = std::rand(), r2 = std::rand();
        // Removed without cleanup, because the piece goes straight to a new parent and its body is
        // still needed by setPieceBits.
        piece->removeFromParentAndCleanup(false);
        // Scatters the load over 0 to 29 points right of and above the load's origin, so the
        // pieces do not all start on one spot.
        piece->setPosition(kLoadOrigin +
                           kt::Vec2{static_cast<float>(r % 30), static_cast<float>(r2 % 30)});
        _spoon->addChild(piece, piece->getLocalZOrder());
        setPieceBits(piece, kSpoonBits);
        _spoonPopcorn.emplace_back(piece);
    }
    // Erased after the loop, so the indexes stay valid during it and each piece is already held by
    // the scoop's list.
    _drawerPopcorn.erase(_drawerPopcorn.begin(),
                         _drawerPopcorn.begin() + static_cast<std::ptrdiff_t>(count));
}

void PopcornScoopLayer::armForEmptying() {
    TouchMoveComponent* drag = replaceSpoonDrag();
    if (!drag) return;
    drag->setBrintTop(true);
    drag->setMoveType(MoveBackHome);
    drag->setTarget(LQRect::create(NodeHelper::getNodeRectInWorld(_putTarget)));
    drag->setCheckPoint(kTipPoint);
    drag->addListners(ComponentTouchEnd, [this](LQComponent* component, OperateListner* listener) {
        put(component, listener);
    });

    ActionHelper::runBezierMoveHideAction(promptHand, inParentOf(promptHand, worldPosition(_spoon)),
                                          inParentOf(promptHand, worldPosition(_putTarget)), 1.3f);
}

void PopcornScoopLayer::put(LQComponent* component, OperateListner*) {
    // takeLoad has already removed the present load from this list, so empty means the last
    // scoopful is being tipped and the drawer can leave.
    if (_drawerPopcorn.empty())
        ActionHelper::hide(_drawer, ActionHelper::kShowFromLeft, nullptr, true, 0.8f);

    if (component) component->setEnabled(false);
    SoundPlayer::getInstance()->playEffect("sound/general/put_down.mp3");
    stopPrompt();
    _spoon->getParent()->reorderChild(_spoon, 1);

    FrameStatus* status = FrameStatus::create(_spoon->getName());
    kt::ActionInterval* tip = nullptr;
    if (status) {
        status->setSearchAction(studioLayer->getAction());
        tip = status->createAction(0.6f, "put");
    }
    // spoonUp becomes a sibling of the scoop, so dropLoad can put the scoop at depth 0 without
    // taking spoonUp along. It gets the same rotation, as it no longer inherits it.
    NodeHelper::reAddNode(_spoonUp, _spoon->getParent());
    _spoonUp->setRotation(_spoon->getRotation());
    if (tip) {
        _spoon->runAction(tip);
        // An action runs on one node at a time, so spoonUp needs a copy to tip in step with the
        // scoop.
        _spoonUp->runAction(tip->clone());
    }

    // The load drops when the 0.6 s tip is over, and the scoop waits 2 s more while the pieces
    // fall. Both timers run even if no tipping action was found.
    ActionHelper::delayFunc(0.6f, this, [this] { dropLoad(); });
    ActionHelper::delayFunc(2.6f, this, [this] { spoonBack(); });
}

// The load leaves the scoop and falls into the box.
void PopcornScoopLayer::dropLoad() {
    if (auto* drag = getSpoonDrag()) drag->playSound();
    _spoon->getParent()->reorderChild(_spoon, 0);
    for (const kt::RefPtr<kt::Sprite>& held : _spoonPopcorn) {
        kt::Sprite* piece = held.get();
        // The piece changes its parent first and then gets its body, with a radius taken from the
        // scale it has in the box.
        NodeHelper::reAddNode(piece, _boxContainer);
        auto* body = StepMechanics::giveCircleBody(piece, kBoxPieceRadius * piece->getScale());
        if (!body) continue;
        body->setCategoryBitmask(kBoxBits);
        body->setCollisionBitmask(kBoxBits);
        // Asks for contact reports, so that allowContact also hears of pieces meeting each other
        // in the box.
        body->setContactTestBitmask(kBoxBits);
        body->setTag(kPieceTag);
    }
    ++_scoopsEmptied;
}

void PopcornScoopLayer::spoonBack() {
    // Undoes what put did: as a child, spoonUp turns with the scoop again, so its own rotation has
    // to be 0 or it would stand at an angle to it.
    NodeHelper::reAddNode(_spoonUp, _spoon);
    _spoonUp->stopAllActions();
    _spoonUp->setRotation(0);

    // Nothing is left to scoop, so the scoop flies out and the step ends without a new drag being
    // armed.
    if (_drawerPopcorn.empty()) {
        ActionHelper::hide(_spoon, ActionHelper::kShowFromRight, nullptr, true, 0.8f);
        _spoon->runAction(kt::RotateTo::create(0.5f, 0));
        endAll();
        return;
    }

    kt::Vec2 home = _spoon->getPosition();
    FrameStatus* status = FrameStatus::create(_spoon->getName());
    if (status) {
        status->setSearchAction(studioLayer->getAction());
        // The first position key of the "get" animation is where the next round starts. Without
        // one the scoop stays where it is and just turns upright.
        for (kt::Frame* frame : status->searchFrame("get"))
            if (frame->getProperty() == kt::FrameProperty::Position) {
                home = frame->getPosition();
                break;
            }
    }
    _spoon->runAction(kt::Sequence::create(
        kt::Spawn::create({kt::RotateTo::create(0.5f, 0), kt::MoveTo::create(0.5f, home)}),
        kt::CallFunc::create([this] {
            // Armed after the 0.5 s flight home, so the finger cannot take hold of a scoop that is
            // still moving.
            _spoon->getParent()->reorderChild(_spoon, 1);
            armForScooping(nullptr);
        })));
}

// Pieces only rest on the box, and on each other, inside its outline: one that lands on the
// rim passes through instead of stacking there.
bool PopcornScoopLayer::allowContact(kt::PhysicsContact& contact) const {
    // Contacts whose first shape does not carry the box's bits, such as those in the drawer or the
    // scoop, are let through to the normal collision, as are all contacts while there is no
    // outline.
    if (contact.getShapeA()->getCategoryBitmask() != kBoxBits || !_boxOutline) return true;
    // Takes body A if it is tagged as a piece and body B otherwise. For the box against a piece
    // that finds the piece in either order; for two pieces the place of A decides.
    kt::PhysicsBody* piece = contact.getBodyA();
    if (!piece || piece->getTag() != kPieceTag) piece = contact.getBodyB();
    if (!piece) return true;
    return _boxOutline->containsPoint(piece->getPosition());
}

// --- Leaving ------------------------------------------------------------------------------

void PopcornScoopLayer::endAll() {
    ActionHelper::delayFunc(1.0f, this, [this] {
        if (auto* overlay = particleLayer::create()) addChild(overlay);
    });
    // The page turns 2.2 s after the overlay appears. Counted from the last put, that is 2.6 + 3.2
    // = 5.8 s.
    ActionHelper::delayFunc(3.2f, this, [this] { goToDecoration(); });
}

// The decoration step is not made by name: it is built here, in a physics scene of its own.
void PopcornScoopLayer::goToDecoration() {
    StepMechanics::turnPageTo(PopcornDecorationLayer::create(), true);
}

// The player acts through the scoop's drag component here, so the release of a widget has nothing
// to do.
void PopcornScoopLayer::touchEnd(kt::ui::Widget*) {}
