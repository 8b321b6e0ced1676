/*
 * Keeps one renderer factory for the whole process and calls it on request, giving null while none
 * is installed.
 */
#include "engine/platform/FrameRenderer.h"

namespace kt {

namespace {
FrameRendererFactory& factory() {
    static FrameRendererFactory current;
    return current;
}
}  // namespace

void setFrameRendererFactory(FrameRendererFactory newFactory) { factory() = std::move(newFactory); }

std::unique_ptr<FrameRenderer> createFrameRenderer() {
    return factory() ? factory()() : nullptr;
}

}  // namespace kt
