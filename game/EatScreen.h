#pragma once

#include <string>

#include "engine/math/Vec2.h"
#include "game/DecorationStore.h"

namespace kt {
class Node;
class Sprite;
}
class BaseStepLayer;
class StudioLayer;
class TouchNodeComponent;

// What the two eating screens share: the corner buttons coming in, the end buttons, the
// photo, the screen's own input and the way back to the food choice.
namespace EatScreen {

// "btn_home", "btn_camer" and "btn_pre" come in from the left, the right and the left.
void bringInButtons(StudioLayer* layer);
// "btn_next" from the right, and "eat_again" (if it is still hidden) with its sound from the
// top to where it stood.
void bringInEndButtons(StudioLayer* layer, kt::Vec2 eatAgainPosition);
// Renders the screen without its "uiLayer" and opens the photo pop-up over it; an empty
// mask shows the photo unframed.
void takePhoto(kt::Node* screen, StudioLayer* layer, const std::string& maskPath);
// Input to everything on the screen's nodes on or off (the back key stays with the screen).
void setTouches(kt::Node* screen, StudioLayer* layer, bool on);
// The first node recorded for a decoration, as a sprite; null when there is none.
kt::Sprite* firstSprite(const DecorationStore::NodeList& records);
// The scene's sprite takes the picture and scale of the one the player chose. The chosen
// sprite, or null (and nothing changed) when either is missing or the chosen has no picture.
kt::Sprite* showChosen(const DecorationStore::NodeList& records, kt::Node* shown);
// The touch component on the node the child holds to drink; null when there is none.
TouchNodeComponent* drinkTouchOn(kt::Node* node);
// The drink is gone: its sound stops and holding it does nothing more.
void endDrinkTouch(TouchNodeComponent* touch);
// Replaces the running scene, without a transition, by one holding the new screen (the same
// screen again, from the start).
void startAgain(BaseStepLayer* screen);
// Back to the first scene, replaced by a new food choice under a page turn.
void goToFoodChoice();

}  // namespace EatScreen
