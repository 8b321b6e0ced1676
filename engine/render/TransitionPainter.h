#pragma once

#include "engine/math/Color.h"

namespace kt {

class Renderer;
class Scene;
class TransitionFade;
class TransitionScene;

// How the core's transitions look: a page turn curls the old screen away from its lower
// right corner (a shadow on the new screen, the page's pale back folded over), a fade goes
// through a colour. Any other transition shows its new scene.
struct TransitionPainter {
    static void paint(Renderer& renderer, TransitionScene& transition);
    // A fade in two parts, for a renderer that keeps the scene's picture between frames: the
    // scene it shows now, and the colour over it.
    static Scene* fadeShows(TransitionFade& fade);
    static void paintFadeColour(Renderer& renderer, TransitionFade& fade);
    // The colour the fade lays over its scene now.
    static Color4B fadeColour(const TransitionFade& fade);
    // Drops what a page turn keeps between its frames (the renderer calls it once none runs).
    static void forget();
};

}  // namespace kt
