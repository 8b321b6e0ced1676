#pragma once

namespace kt {

class Renderer;
class TransitionScene;

// How the core's transitions look: a page turn curls the old screen away from its lower
// right corner (a shadow on the new screen, the page's pale back folded over), a fade goes
// through a colour. Any other transition shows its new scene.
struct TransitionPainter {
    static void paint(Renderer& renderer, TransitionScene& transition);
    // Drops what a page turn keeps between its frames (the renderer calls it once none runs).
    static void forget();
};

}  // namespace kt
