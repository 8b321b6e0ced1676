#pragma once

#include <memory>
#include <string>

#include "engine/math/Size.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace kt {

class DesktopInput;
class Image;

// What the window tells the app besides input.
class WindowListener {
public:
    virtual ~WindowListener() = default;
    virtual void onWindowResized(int widthPixels, int heightPixels) = 0;
    virtual void onWindowMinimised() = 0;
    virtual void onWindowRestored() = 0;
    virtual void onWindowClosed() = 0;
};

// The largest window of the frame's shape that fits the usable screen: the asked size when it
// fits (sizeGiven), otherwise as large as 90% of the screen allows.
Size fitWindowSize(Size frame, bool sizeGiven, Size usableScreen);

// A resizable portrait SDL2 window showing the renderer's frames.
class Window {
public:
    // Null, with the reason in error, when there is no display.
    static std::unique_ptr<Window> open(const std::string& title, int width, int height,
                                        bool sizeGiven, std::string& error);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;
    ~Window();

    // The drawable size in pixels (larger than the window's size on high-density screens).
    Size getPixelSize() const;

    // Handles every waiting event: input to the desktop input, the rest to the listener.
    void pollEvents(DesktopInput& input, WindowListener& listener);
    // Waits until a frame interval has passed since the last call; the seconds since then.
    double waitForNextFrame(double interval);
    // Shows a frame, scaled to the window; an empty one clears it.
    void present(const Image& frame);

private:
    Window() = default;
    float pixelsPerPoint() const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0, _textureHeight = 0;
    unsigned long long _lastFrameCounter = 0;
    bool _minimised = false;
};

}  // namespace kt
