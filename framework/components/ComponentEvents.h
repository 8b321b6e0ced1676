/*
 * Holds the event names through which components and their listeners meet, so both sides use one
 * constant instead of repeating the text.
 */
#pragma once

#include <string>

// The names of the events the components raise; each constant reads as its own text.
inline const std::string ComponentTouchBegan = "ComponentTouchBegan";
inline const std::string ComponentTouchMove = "ComponentTouchMove";
inline const std::string ComponentTouchMoveStand = "ComponentTouchMoveStand";
inline const std::string ComponentTouchMoveALL = "ComponentTouchMoveALL";
inline const std::string ComponentTouchMoveInRect = "ComponentTouchMoveInRect";
inline const std::string ComponentTouchEnd = "ComponentTouchEnd";
inline const std::string ComponentTouchCancle = "ComponentTouchCancle";
inline const std::string FallThingstartFall = "FallThingstartFall";
inline const std::string FallThingfallEnd = "FallThingfallEnd";
// END and BACK also serve as the stored state of AccleRoteComponent, while NULL is raised there as
// an event without changing that state.
inline const std::string ACCLE_ROTE_END = "ACCLE_ROTE_END";
inline const std::string ACCLE_ROTE_BACK = "ACCLE_ROTE_BACK";
inline const std::string ACCLE_ROTE_NULL = "ACCLE_ROTE_NULL";
