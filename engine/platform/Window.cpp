/*
 * Shows finished frames in an SDL window and turns SDL's events into calls on DesktopInput and
 * WindowListener. The size arithmetic sits in free functions that make no SDL calls. Window::open
 * builds a window or reports why it can't, and the destructor undoes it, also for a half-built
 * one. The play area ties output to input: present draws the frame into it, and pollEvents
 * measures pointer positions from its corner. pollEvents also marks the texture stale after a
 * renderer reset, which makes the next present send the whole frame.
 */
#include "engine/platform/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/platform/DesktopInput.h"
#include "engine/render/Image.h"

namespace kt {

// Keeps the frame's proportions, up to rounding down. Without --size the window grows or shrinks
// to fill 90% of the room: 640x960 on a usable 1920x1040 has scale min(2.7, 0.975) and becomes
// 624x936. With --size it only shrinks, so the same frame stays 640x960. An unknown screen size
// returns the frame as it is.
Size fitWindowSize(Size frame, bool sizeGiven, Size usableScreen) {
    if (usableScreen.width <= 0 || usableScreen.height <= 0) return frame;
    const float room = sizeGiven ? 1.0f : 0.9f;
    float scale = std::min(usableScreen.width * room / frame.width,
                           usableScreen.height * room / frame.height);
    if (sizeGiven) scale = std::min(scale, 1.0f);
    return {std::max(1.0f, std::floor(frame.width * scale)),
            std::max(1.0f, std::floor(frame.height * scale))};
}

// Too wide cuts the width, too narrow cuts the height. A size this returned comes back unchanged
// when passed in again, which lets keepShape settle.
Size shapeWindowSize(Size requested) {
    float width = std::max(1.0f, std::floor(requested.width));
    float height = std::max(1.0f, std::floor(requested.height));
    if (width > height * kWidestWindowShape)
        width = std::max(1.0f, std::floor(height * kWidestWindowShape + 0.5f));
    else if (width < height * kNarrowestWindowShape)
        height = std::max(1.0f, std::floor(width / kNarrowestWindowShape + 0.5f));
    return {width, height};
}

// The largest area of the canvas's proportions, centred in the window. A 640x960 canvas in a
// 1000x960 window has scale min(1.5625, 1) = 1, so the area is 640x960 at x = (1000 - 640) / 2 =
// 180, with bars left and right. An empty canvas gets the whole window.
Rect playArea(Size window, Size canvas) {
    const float width = std::max(1.0f, std::floor(window.width));
    const float height = std::max(1.0f, std::floor(window.height));
    if (canvas.width <= 0 || canvas.height <= 0) return {0, 0, width, height};
    const float scale = std::min(width / canvas.width, height / canvas.height);
    float areaWidth = std::clamp(std::floor(canvas.width * scale + 0.5f), 1.0f, width);
    float areaHeight = std::clamp(std::floor(canvas.height * scale + 0.5f), 1.0f, height);
    // A pixel short is rounding, not a bar.
    if (width - areaWidth <= 1) areaWidth = width;
    if (height - areaHeight <= 1) areaHeight = height;
    // Rounding down keeps the corner on a whole pixel; an odd pixel left over goes to the right or
    // bottom bar.
    return {std::floor((width - areaWidth) / 2), std::floor((height - areaHeight) / 2), areaWidth,
            areaHeight};
}

std::unique_ptr<Window> Window::open(const std::string& title, int width, int height,
                                     bool sizeGiven, std::string& error) {
    // Our own mapping turns the mouse into a finger; SDL must not add its own.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    // With no display SDL falls back to drawing nowhere; that is no window, unless asked for.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && !(wanted && driver == wanted)) {
        // No Window exists yet to do this in its destructor, so the subsystems are shut down by
        // hand.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        error = "no display";
        return nullptr;
    }
    // From here on an early return destroys this Window, which frees what was made so far and
    // shuts the subsystems down.
    std::unique_ptr<Window> window(new Window());
    // Stays zero if SDL can't tell the bounds, and fitWindowSize then keeps the size asked for.
    SDL_Rect usable{0, 0, 0, 0};
    SDL_GetDisplayUsableBounds(0, &usable);
    const Size size =
        fitWindowSize({static_cast<float>(width), static_cast<float>(height)}, sizeGiven,
                      {static_cast<float>(usable.w), static_cast<float>(usable.h)});
    window->_window = SDL_CreateWindow(
        title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, static_cast<int>(size.width),
        static_cast<int>(size.height), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window->_window) window->_renderer = SDL_CreateRenderer(window->_window, -1, 0);
    // Also catches a failed SDL_CreateWindow, since the renderer is then never made.
    if (!window->_renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    window->_lastFrameCounter = SDL_GetPerformanceCounter();
    // The whole window, so toFrame has a zero offset to begin with.
    window->_playArea = {{0, 0}, window->getPixelSize()};
    return window;
}

// The order matters: the texture belongs to the renderer, and the renderer to the window. The null
// checks serve an open that failed halfway.
Window::~Window() {
    if (_texture) SDL_DestroyTexture(_texture);
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Size Window::getPixelSize() const {
    int width = 0, height = 0;
    SDL_GetRendererOutputSize(_renderer, &width, &height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

// On a high-density display the window's size in points is smaller than the renderer's in pixels:
// 640 points over 1280 pixels gives 2. A width of zero gives 1 instead of a division by zero.
float Window::pixelsPerPoint() const {
    int points = 0, unused = 0;
    SDL_GetWindowSize(_window, &points, &unused);
    return points > 0 ? getPixelSize().width / static_cast<float>(points) : 1.0f;
}

// Shifts without scaling. With the play area at x = 180, window pixel 200 becomes 20, and a point
// in the left bar comes out negative.
Vec2 Window::toFrame(Vec2 windowPixel) const {
    return {windowPixel.x - _playArea.origin.x, windowPixel.y - _playArea.origin.y};
}

void Window::keepShape() {
    // The system sets the size of a maximised or full-screen window, so its shape is left alone.
    if (SDL_GetWindowFlags(_window) &
        (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(_window, &width, &height);
    const Size shaped = shapeWindowSize({static_cast<float>(width), static_cast<float>(height)});
    if (static_cast<int>(shaped.width) != width || static_cast<int>(shaped.height) != height)
        SDL_SetWindowSize(_window, static_cast<int>(shaped.width), static_cast<int>(shaped.height));
}

void Window::toggleFullScreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this is true in
    // either full-screen mode.
    const bool full = SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Input calls go out in the order of the events, while minimising and restoring are reported once,
// after the queue is empty.
void Window::pollEvents(DesktopInput& input, WindowListener& listener) {
    const float density = pixelsPerPoint();
    const Size pixels = getPixelSize();
    // Only where a batch of events leaves the window counts: a new window may report itself
    // shown, hidden and shown again at once.
    bool minimised = _minimised;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The texture's pixels may be gone: the next frame is sent whole.
                _textureStale = true;
                break;
            case SDL_QUIT:
                listener.onWindowClosed();
                break;
            case SDL_WINDOWEVENT:
                switch (event.window.event) {
                    case SDL_WINDOWEVENT_RESIZED:
                        keepShape();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        // This event also follows a size set by keepShape, so the listener hears
                        // of the corrected size. It is asked for anew because the event carries
                        // points and the listener gets pixels.
                        const Size size = getPixelSize();
                        listener.onWindowResized(static_cast<int>(size.width),
                                                 static_cast<int>(size.height));
                        break;
                    }
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:  // out of sight counts as minimised
                        minimised = true;
                        break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:
                    case SDL_WINDOWEVENT_MAXIMIZED:
                        minimised = false;
                        break;
                    case SDL_WINDOWEVENT_CLOSE:
                        listener.onWindowClosed();
                        break;
                    default:
                        break;
                }
                break;
            case SDL_APP_DIDENTERBACKGROUND:
                minimised = true;
                break;
            case SDL_APP_WILLENTERFOREGROUND:
                minimised = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button == SDL_BUTTON_LEFT) {
                    // Set before the mouse call, so that the press or release meets the modifier
                    // keys as they are now.
                    input.setMirrorHeld((SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0);
                    const Vec2 at = toFrame({event.button.x * density, event.button.y * density});
                    if (event.type == SDL_MOUSEBUTTONDOWN)
                        input.mouseDown(at);
                    else
                        input.mouseUp(at);
                }
                break;
            case SDL_MOUSEMOTION:
                input.mouseMove(toFrame({event.motion.x * density, event.motion.y * density}));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // SDL gives fingers as fractions of the window, 0 to 1, and the mouse in points.
                // Both become window pixels before toFrame: 0.5 across 1280 pixels is 640.
                const Vec2 at =
                    toFrame({event.tfinger.x * pixels.width, event.tfinger.y * pixels.height});
                const auto finger = static_cast<std::int64_t>(event.tfinger.fingerId);
                if (event.type == SDL_FINGERDOWN) input.fingerDown(finger, at);
                if (event.type == SDL_FINGERMOTION) input.fingerMove(finger, at);
                if (event.type == SDL_FINGERUP) input.fingerUp(finger, at);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                const bool pressed = event.type == SDL_KEYDOWN;
                input.setMirrorHeld((SDL_GetModState() & (KMOD_CTRL | KMOD_SHIFT)) != 0);
                // A key held down counts as one press. The mirror state above is still refreshed
                // by repeats.
                if (event.key.repeat) break;
                switch (event.key.keysym.sym) {
                    case SDLK_ESCAPE:
                    case SDLK_BACKSPACE:
                    case SDLK_AC_BACK:
                        input.backKey(pressed);
                        break;
                    case SDLK_m:
                        input.muteKey(pressed);
                        break;
                    case SDLK_F11:
                        // Only on the press, or letting the key go would switch straight back.
                        if (pressed) toggleFullScreen();
                        break;
                    case SDLK_LEFT:
                        input.arrowKey(DesktopInput::Arrow::Left, pressed);
                        break;
                    case SDLK_RIGHT:
                        input.arrowKey(DesktopInput::Arrow::Right, pressed);
                        break;
                    case SDLK_UP:
                        input.arrowKey(DesktopInput::Arrow::Up, pressed);
                        break;
                    case SDLK_DOWN:
                        input.arrowKey(DesktopInput::Arrow::Down, pressed);
                        break;
                    default:
                        break;
                }
                break;
            }
            default:
                break;
        }
    }
    // Shown, hidden and shown again within one batch ends where it began and reports nothing. The
    // field changes before the call, so it is already up to date while the listener runs.
    if (minimised != _minimised) {
        _minimised = minimised;
        if (minimised)
            listener.onWindowMinimised();
        else
            listener.onWindowRestored();
    }
}

// Sleeps out the rest of the interval and returns the real seconds since the previous call, work
// and sleep together. With 1/60 s and 5 ms of work about 11.7 ms remain, so it asks for 11 ms. A
// late frame doesn't sleep and returns its longer time.
double Window::waitForNextFrame(double interval) {
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    const auto elapsedSince = [&](unsigned long long then) {
        return static_cast<double>(SDL_GetPerformanceCounter() - then) / frequency;
    };
    const double remaining = interval - elapsedSince(_lastFrameCounter);
    // The cast drops the fraction of a millisecond, so the sleep asked for is never longer than
    // what remains.
    if (remaining > 0.001) SDL_Delay(static_cast<Uint32>(remaining * 1000));
    const double elapsed = elapsedSince(_lastFrameCounter);
    _lastFrameCounter = SDL_GetPerformanceCounter();
    return elapsed;
}

// The texture keeps its pixels between calls, so changed must cover everything that differs from
// the frame sent before. The list is ignored when the whole frame is sent.
void Window::present(const Image& frame, const std::vector<PixelRect>& changed) {
    bool whole = std::exchange(_textureStale, false);
    if (!frame.empty() &&
        (!_texture || _textureWidth != frame.width() || _textureHeight != frame.height())) {
        if (_texture) SDL_DestroyTexture(_texture);
        // The frame's words are 0xAARRGGBB, which is SDL's ARGB8888.
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, frame.width(), frame.height());
        _textureWidth = frame.width();
        _textureHeight = frame.height();
        // A new texture has no defined content, so the changed areas alone would not fill it.
        whole = true;
    }
    // Beside a letterboxed canvas: the pale sky of the game's screens.
    SDL_SetRenderDrawColor(_renderer, 0xe6, 0xf6, 0xff, 255);
    // The back buffer can't be relied on after a present, so bars and picture are drawn again in
    // full each time, however little changed.
    SDL_RenderClear(_renderer);
    // With an empty frame or no texture the window still gets its plain background.
    if (_texture && !frame.empty() && frame.width() == _textureWidth &&
        frame.height() == _textureHeight) {
        if (whole) {
            SDL_UpdateTexture(_texture, nullptr, frame.data(), frame.stride());
        } else {
            for (const PixelRect& area : changed) {
                // Clipped because the row pointer below must stay inside the frame: an area from x
                // = -4 with width 10 becomes x = 0 with width 6.
                const PixelRect r = area.intersected({0, 0, frame.width(), frame.height()});
                if (r.empty()) continue;
                const SDL_Rect rect{r.x, r.y, r.width, r.height};
                // Points at the area's first pixel but passes the full frame's stride, because the
                // area's rows lie a whole frame row apart in memory.
                SDL_UpdateTexture(_texture, &rect, frame.row(r.y) + r.x, frame.stride());
            }
        }
        const SDL_Rect area{
            static_cast<int>(_playArea.origin.x), static_cast<int>(_playArea.origin.y),
            static_cast<int>(_playArea.size.width), static_cast<int>(_playArea.size.height)};
        // Scales the picture if the frame and the play area differ in size.
        SDL_RenderCopy(_renderer, _texture, nullptr, &area);
    }
    SDL_RenderPresent(_renderer);
}

}  // namespace kt
