#pragma once

// The platform view's multi-touch switch: several fingers at once (on) or one (off).
class EventMotionCotrol {
public:
    static void setMultTouch(bool enabled);
};
