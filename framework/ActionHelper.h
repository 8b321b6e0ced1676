#pragma once

#include <functional>

#include "engine/math/Vec2.h"

namespace kt {
class ActionInterval;
class Action;
class Node;
}  // namespace kt

// The motions every screen brings its props in and out with. Each function takes the node
// first and runs its actions on it; the optional callback runs once at the end.
class ActionHelper {
public:
    // The edge a node comes from (or, for hide, leaves towards).
    enum ShowDirection : int {
        kShowFromTop = 0,
        kShowFromBottom = 1,
        kShowFromLeft = 2,
        kShowFromRight = 3
    };
    using Callback = std::function<void()>;

    // The tag of the title bob.
    static int titleActionTag;

    // Waits, then calls back; cancelled with the node's actions.
    static void delayFunc(float delay, kt::Node* node, Callback callback);
    // Puts the node just outside the visible area on that edge, level with target.
    static void setStartPostion(kt::Node* node, kt::Vec2 target, ShowDirection direction);

    static void showBackInOut(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                              Callback callback = nullptr, float duration = 1.0f);
    static void showBackOut(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                            Callback callback = nullptr, float duration = 1.0f);
    static void showBouce(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                          Callback callback = nullptr, float duration = 1.0f);
    static void showEaseElastic(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                                Callback callback = nullptr, float duration = 1.0f);
    static void show(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                     Callback callback = nullptr, float duration = 1.0f, float period = 0.3f);
    // Flies in on an arc from the bottom-left (left) or bottom-right corner.
    static void showBezier(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                           Callback callback = nullptr, float duration = 1.0f);
    // Rolls in from an edge, wobbling around its bottom; the node is made visible.
    static void showRote(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                         Callback callback = nullptr, float duration = 1.0f);
    // Slides a title in; the first touch anywhere sends it away to the right.
    static void showTitle(kt::Node* title, ShowDirection direction);
    static void hide(kt::Node* node, ShowDirection direction, Callback callback = nullptr,
                     bool remove = false, float duration = 0.5f);

    // The hint for dragging something somewhere, forever.
    static void runMoveHideAction(kt::Node* node, kt::Vec2 from, kt::Vec2 to, float duration);
    // The hint for tossing something somewhere, forever.
    static void runBezierMoveHideAction(kt::Node* node, kt::Vec2 from, kt::Vec2 to, float duration);

    // The jelly squash after something lands; ends at scale (0.99, 1.0).
    static kt::ActionInterval* getScaleBtnAction();
    static kt::Action* createUpDownPrompt();
    static kt::ActionInterval* createRoteAction(float angle, float duration);

private:
    // The point just outside the visible area on that edge, level with a world point.
    static kt::Vec2 outsidePoint(kt::Node* node, kt::Vec2 world, int direction);
    static void slideIn(kt::Node* node, kt::Vec2 target, ShowDirection direction,
                        kt::ActionInterval* easedMove, Callback callback);
};
