#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Size.h"
#include "engine/render/PixelRect.h"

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

// The shapes a resized window keeps, width over height: phone-like portrait, from a tall
// phone (9:21) to a tablet (3:4), so a resized window shows the game much as a phone would.
constexpr float kWidestWindowShape = 3.0f / 4.0f;
constexpr float kNarrowestWindowShape = 9.0f / 21.0f;

// The window's shape rule: the largest size of an allowed shape inside the one asked for
// (whole pixels, at least 1).
Size shapeWindowSize(Size requested);

// Where the game's frame goes in a window of this pixel size: the whole canvas (the Director's
// design size, fitted to the frame at launch) at the largest size that fits, centred, with the
// background colour beside it. The game keeps its fit from launch, so a window of another
// shape (resized, maximised, full screen on a landscape monitor) is letterboxed, never
// cropped. A window of the canvas's shape (to a pixel) is all frame. Whole pixels.
Rect playArea(Size window, Size canvas);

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
    // Where the frames go in the window, in pixels (playArea); input is measured from it.
    void setPlayArea(const Rect& area) { _playArea = area; }
    const Rect& getPlayArea() const { return _playArea; }
    // Shows a frame in the play area, the background colour around it; an empty one clears.
    // Shows the frame; only the `changed` areas of it are sent again (a new size sends it all).
    void present(const Image& frame, const std::vector<PixelRect>& changed);
    // F11: full screen on the whole monitor, or back to a window.
    void toggleFullScreen();

private:
    Window() = default;
    float pixelsPerPoint() const;
    // After a person resized the window: back to an allowed shape, unless it is maximised or
    // full screen.
    void keepShape();
    Vec2 toFrame(Vec2 windowPixel) const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _texture = nullptr;
    int _textureWidth = 0, _textureHeight = 0;
    bool _textureStale = false;  // the texture no longer holds the last frame
    unsigned long long _lastFrameCounter = 0;
    bool _minimised = false;
    Rect _playArea;
};

}  // namespace kt
