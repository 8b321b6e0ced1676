#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kt {

// A rendered frame as the window shows it: RGBA bytes, rows from the top, premultiplied.
struct FramePixels {
    const std::uint8_t* rgba = nullptr;
    int width = 0;
    int height = 0;
    int stride = 0;  // bytes from one row to the next
};

// What the runner needs of the renderer: frames of the running scene at the device frame's
// size, and the last one saved as a PNG.
class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    virtual bool setFrameSize(int widthPixels, int heightPixels) = 0;
    // Draws the running scene; empty pixels when there is nothing to draw.
    virtual FramePixels renderFrame() = 0;
    virtual bool saveFrame(const std::string& path) = 0;
};

// The renderer the runner makes for each app (the render module installs one).
using FrameRendererFactory = std::function<std::unique_ptr<FrameRenderer>()>;
void setFrameRendererFactory(FrameRendererFactory factory);
std::unique_ptr<FrameRenderer> createFrameRenderer();

}  // namespace kt
