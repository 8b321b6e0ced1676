// What each icon of the soda decoration strip does.
#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Director.h"
#include "framework/NodeHelper.h"
#include "framework/SoundPlayer.h"
#include "framework/StepMechanics.h"
#include "framework/StudioLayer.h"
#include "framework/components/ComponentEvents.h"
#include "framework/components/LQPolygon.h"
#include "framework/components/OperateListner.h"
#include "framework/components/PolygonHelp.h"
#include "framework/components/TouchNodeComponent.h"
#include "framework/platform/EventMotionCotrol.h"
#include "framework/widgets/EventSprite.h"
#include "framework/widgets/MultiSprite.h"
#include "game/SodaFoodData.h"
#include "game/decoration/AddSprinkle.h"
#include "game/soda/SodaDecorationLayer.h"

namespace {

const char* const kChooseSound = "sound/choose.mp3";
const char* const kResetSound = "sound/7.reset.mp3";
const char* const kSprinkleSound = "sound/general/decoration_sprinkle.mp3";
const char* const kTapSound = "sound/general/decoration_tap.mp3";
const char* const kToppingSound = "sound/general/decoration_others.mp3";
const char* const kTapName = "TouchNodeComponent";

constexpr float kStrawGrowTime = 1.4f;
// Less than the growth time, so the straw changes parent in flight with 1.4 - 0.9 = 0.5 s left to
// fall.
constexpr float kStrawIntoCup = 0.9f;
constexpr float kStrawJumpHeight = 400;
constexpr float kToppingFlightTime = 0.7f;
constexpr float kToppingFlightTop = 850;

void play(const char* sound) {
    SoundPlayer::getInstance()->playEffect(sound);
}

using StepMechanics::worldCentre;
using StepMechanics::worldPosition;

// Gives `node` (under another parent) the same frame on screen as `model`: origin and scale.
void matchFrame(kt::Node* node, const kt::Node* model) {
    // Both the model's origin and a point 100 units along its x axis are mapped into the node's
    // parent; their distance over 100 is the scale. If they land at (50, 20) and (130, 20), the
    // scale is 80 / 100 = 0.8. One scale and no rotation are set, so the match holds only where
    // the two frames are not turned or unevenly stretched against each other.
    kt::Node* parent = node->getParent();
    if (!parent) return;
    const kt::Vec2 origin = parent->convertToNodeSpace(model->convertToWorldSpace({0, 0}));
    const kt::Vec2 unit = parent->convertToNodeSpace(model->convertToWorldSpace({100, 0}));
    node->setAnchorPoint({0, 0});
    node->setRotation(0);
    node->setPosition(origin);
    node->setScale((unit - origin).length() / 100);
}

// Nodes are gathered first and removed afterwards, because removing during the walk would change
// the child lists being visited. The references keep a found node valid even if its parent goes
// first. The root itself is never removed.
void removeNamed(kt::Node* root, const std::string& name) {
    std::vector<kt::RefPtr<kt::Node>> found;
    NodeHelper::visitAllNode(root, [&](kt::Node* node) {
        if (node != root && node->getName() == name) found.emplace_back(node);
    });
    for (auto& node : found) node->removeFromParent();
}

}  // namespace

void SodaDecorationLayer::freeClick(Zub::EventSprite* icon, std::size_t index, Zub::MyScollView*) {
    stopPrompt();
    const std::string category = currentCategory;
    // Icon 0 is the remove icon, so the decorations start at 1: icon 3 is item 2.
    if (index == 0) {
        removeCategory(category);
        return;
    }
    play(kChooseSound);
    const int item = static_cast<int>(index) - 1;
    // Sprinkles leave before the path lookup because useSprinkles fetches its own list for the
    // tool.
    if (category == "sprinkle") {
        useSprinkles(static_cast<std::size_t>(item));
        return;
    }
    const std::vector<std::string> paths = SodaFoodData::getDecorationPath(category, item);
    // The handlers below read paths[0] unchecked, so an empty list has to stop here.
    if (paths.empty()) return;
    if (category == "cup")
        chooseCup(paths);
    else if (category == "straw")
        flyStraw(icon, paths);
    else if (category == "candy")
        dropCandies(paths);
    else
        flyTopping(icon, paths);
}

// --- The remove icon ----------------------------------------------------------------------

void SodaDecorationLayer::removeCategory(const std::string& category) {
    // Straw and cup design are nodes of the scene file, so they are hidden or given their plain
    // picture. Sprinkles, candies and toppings are added nodes, found by the name they were given,
    // such as "candydec".
    if (category == "straw") {
        if (kt::Node* straw = sceneNode("strawDec")) straw->setVisible(false);
        SodaFoodData::eraseDecoration("straw");
    } else if (category == "sprinkle") {
        // With the pointer cleared, the next sprinkle icon builds a new tool instead of using the
        // removed one.
        sprinkleTool = nullptr;  // its node goes with the others below
    } else if (category == "cup") {
        studioLayer->changeNode("cupDec", kPlainCup);
    }
    stopPrompt();
    // The walk goes below decorationLayer into topLayer, so landed toppings are found as well.
    if (decorationLayer) removeNamed(decorationLayer, category + "dec");
    play(kResetSound);
}

// --- Cup designs and straws ---------------------------------------------------------------

void SodaDecorationLayer::chooseCup(const std::vector<std::string>& paths) {
    addParicle(studioLayer->getPosinWord("cupDown"));
    studioLayer->changeNode("cupDec", paths[0]);
    setTouches(true);
}

// The straw grows out of its icon, dips into the glass and lands where the straw stands.
void SodaDecorationLayer::flyStraw(Zub::EventSprite* icon, const std::vector<std::string>& paths) {
    kt::Node* sky = sceneNode("strawUILayer");
    kt::Node* glass = sceneNode("strawTempLayer");
    kt::Node* place = sceneNode("strawDec");
    kt::Sprite* straw = kt::Sprite::create(paths[0]);
    // Everything the flight needs is checked before touches go off; a return after that point
    // would leave input disabled, since only landStraw restores it.
    if (!sky || !glass || !place || !place->getParent() || !straw || !icon) return;
    setTouches(false);

    straw->setPosition(sky->convertToNodeSpace(worldCentre(icon)));
    sky->addChild(straw);
    straw->setScale(0.2f);
    straw->runAction(kt::ScaleTo::create(kStrawGrowTime, 1));

    // The callbacks run later, so they hold references that keep the straw and both layers alive
    // until then.
    kt::RefPtr<kt::Sprite> held(straw);
    kt::RefPtr<kt::Node> heldSky(sky);
    kt::RefPtr<kt::Node> heldGlass(glass);
    // Growth, this change of parent and the jump run side by side on the straw. The glass layer
    // must take the sky's frame before the straw moves over, or the jump's remaining coordinates
    // would mean another place on screen.
    straw->runAction(kt::Sequence::create(kt::DelayTime::create(kStrawIntoCup),
                                          kt::CallFunc::create([held, heldSky, heldGlass] {
                                              // The straw's flight is planned in the sky's frame;
                                              // in the glass it keeps going in the same frame, now
                                              // behind the ice cream.
                                              matchFrame(heldGlass.get(), heldSky.get());
                                              NodeHelper::reAddNode(held.get(), heldGlass.get());
                                          })));

    // The standing place is remembered before the flight, so landStraw can set it again after the
    // node's picture has been changed.
    const kt::Vec2 standing = place->getPosition();
    const kt::Vec2 target =
        sky->convertToNodeSpace(place->getParent()->convertToWorldSpace(standing));
    straw->runAction(kt::Sequence::create(
        kt::JumpTo::create(kStrawGrowTime, target, kStrawJumpHeight, 1),
        kt::CallFunc::create([this, held, standing] { landStraw(held.get(), standing); })));
}

void SodaDecorationLayer::landStraw(kt::Sprite* straw, const kt::Vec2& standing) {
    addParicle(worldPosition(straw));
    if (kt::Node* place = sceneNode("strawDec")) {
        place->setVisible(true);
        // The old record is erased before the new one is added, so choosing a second straw
        // replaces the first in the saved decorations.
        SodaFoodData::eraseDecoration("straw");
        SodaFoodData::addDecoration("straw", place);
        studioLayer->changeNode("strawDec", straw);
        place->setPosition(standing);
    }
    // The flying sprite goes only after its look has been handed to the standing straw. Touches
    // return even if that node was not found.
    straw->removeFromParent();
    setTouches(true);
}

// --- Sprinkles and candies ----------------------------------------------------------------

void SodaDecorationLayer::useSprinkles(std::size_t kind) {
    showTouchPrompt();
    if (!decorationLayer) return;
    // The tool is built once and reused: picking another sprinkle icon only swaps its paths and
    // enables it. After a visit to another category the pointer is empty, and a new tool is made.
    if (!sprinkleTool) {
        sprinkleTool = AddSprinkle::create();
        if (!sprinkleTool) return;
        // This name is what removeCategory searches for.
        sprinkleTool->setName(currentCategory + "dec");
        decorationLayer->addChild(sprinkleTool);
        sprinkleTool->onSprinkle = [this](kt::Touch*) {
            stopPrompt();
            play(kSprinkleSound);
        };
        // Measured with the whole soda showing, so sprinkles land on the glass's contents too.
        kt::Node* shape = decorationLayer->getChildByName("tempMilkshake");
        if (shape) shape->setVisible(true);
        sprinkleTool->caculatePos(decorationLayer->getContentSize());
        if (shape) shape->setVisible(false);
    }
    sprinkleTool->setSprinklePath(
        SodaFoodData::getDecorationPath("sprinkle", static_cast<int>(kind)));
    sprinkleTool->setEnable(true);
}

void SodaDecorationLayer::dropCandies(const std::vector<std::string>& paths) {
    showTouchPrompt();
    if (!decorationLayer) return;
    // The earlier tap component goes first, so a tap drops only the candy chosen last.
    decorationLayer->removeComponent(kTapName);
    auto* taps = TouchNodeComponent::create();
    if (!taps) return;
    taps->setSwallowTouches(true);
    // Copied by value because the listener outlives the caller's list of paths.
    const std::string path = paths[0];
    taps->addListners(ComponentTouchEnd, [this, path](LQComponent*, OperateListner* listener) {
        const kt::Vec2* at = listener ? listener->data.get<kt::Vec2>() : nullptr;
        // The touch point and dropPolygon are both in world coordinates, so no conversion is
        // needed; a tap outside the cup's opening does nothing.
        if (at && PolygonHelp::isPointInPolygon(*at, dropPolygon)) dropCandy(path, *at);
    });
    decorationLayer->addComponent(taps);
}

void SodaDecorationLayer::dropCandy(const std::string& path, const kt::Vec2& worldPoint) {
    stopPrompt();
    kt::Sprite* candy = kt::Sprite::create(path);
    play(kTapSound);
    if (!candy || !decorationLayer) return;
    candy->setRotation(static_cast<float>(std::rand() % 360));
    candy->setName(currentCategory + "dec");
    candy->setPosition(decorationLayer->convertToNodeSpace(worldPoint));
    candy->setScale(0);
    decorationLayer->addChild(candy);
    kt::Node* cup = sceneNode("cupDown");
    // A missing or zero-scaled cup counts as 1, which avoids a division by zero below.
    const float cupScale = cup && cup->getScale() != 0 ? cup->getScale() : 1.0f;
    // rand() % 30 gives 0 to 29, so the size runs from 0.40 to 0.69. Dividing by the cup's scale
    // cancels it: in a cup scaled 0.5, a size of 0.5 becomes 1.0 here and 0.5 on screen.
    const float size = (0.4f + 0.01f * static_cast<float>(std::rand() % 30)) / cupScale;
    candy->runAction(kt::EaseBackOut::create(kt::ScaleTo::create(0.2f, size)));
}

// --- Toppings -----------------------------------------------------------------------------

// A topping grows out of its icon and flies onto the ice cream, where the player can move,
// turn and pinch it without its centre leaving the cup's opening.
void SodaDecorationLayer::flyTopping(Zub::EventSprite* icon,
                                     const std::vector<std::string>& paths) {
    // buildClippedLayers moved creamContainer under decorationLayer, so it is looked up there and
    // not in the scene file's tree.
    kt::Node* cream = decorationLayer ? decorationLayer->getChildByName("creamContainer") : nullptr;
    kt::Node* scoop = cream ? cream->getChildByName("creamInCup") : nullptr;
    Zub::MultiSprite* topping = Zub::MultiSprite::create(paths[0]);
    // topLayer is required because it is both the last choice for the target and the topping's
    // final parent.
    if (!icon || !topping || !topLayer) return;
    setTouches(false);
    EventMotionCotrol::setMultTouch(true);

    topping->setLimit(LQPolygon::create(dropPolygon));
    const kt::Size size = topping->getContentSize();
    // The topping's own outline is a single point at its centre, so the limit holds the centre
    // while the edges may reach past the opening.
    topping->setPolygon(LQPolygon::create({{size.width / 2, size.height / 2}}));
    topping->setMaxScale(1.3f);
    topping->setMinScale(0.8f);
    // The limit just set grows by a fifth, 1.3 * 1.2 = 1.56, while the minimum stays 0.8.
    topping->setMaxScale(topping->getMaxScale() * 1.2f);
    topping->setSwallowTouches(true);
    topping->setName(currentCategory + "dec");

    const kt::Vec2 from = worldCentre(icon);
    topping->setPosition(convertToNodeSpace(from));
    // In flight the topping belongs to this layer, outside the clipping node, so the cup's stencil
    // does not cut it; it joins topLayer on landing.
    addChild(topping);
    topping->setScale(0.2f);
    topping->runAction(kt::ScaleTo::create(kToppingFlightTime, 0.96f));

    const kt::Vec2 onCream = scoop   ? worldCentre(scoop)
                             : cream ? worldCentre(cream)
                                     : worldCentre(topLayer);
    // Both control points are the same, halfway between the screen's left edge and the cream and
    // high up. For a cream at x = 320 that is (160, 850) in world space: the curve bends towards
    // it without reaching it.
    const kt::Vec2 top = convertToNodeSpace({onCream.x / 2, kToppingFlightTop});
    const kt::BezierConfig curve{top, top, convertToNodeSpace(onCream)};
    kt::RefPtr<Zub::MultiSprite> held(topping);
    topping->runAction(kt::Sequence::create(kt::BezierTo::create(kToppingFlightTime, curve),
                                            kt::CallFunc::create([this, held] {
                                                // Touches return before topLayer is tested, so input
                                                // comes back whether or not the topping finds its
                                                // new parent.
                                                setTouches(true);
                                                play(kToppingSound);
                                                addParicle(worldPosition(held.get()));
                                                if (topLayer)
                                                    NodeHelper::reAddNode(held.get(), topLayer);
                                            })));
}
