#pragma once

#include "engine/math/Size.h"
#include "engine/math/Vec2.h"

// How the 640 x 960 design canvas sits on the device. Set once at launch; every screen reads
// it to place things relative to the real visible area.
class CMVisibleRect {
public:
    // Fits the canvas to the current frame so the screen is covered with the design area
    // centred, and sets the engine's design resolution to match.
    static void setupVisibleRect(float designWidth, float designHeight);

    static kt::Size getDesignSize();
    static kt::Size getRealDesignSize();
    static kt::Vec2 getDesignOffset();
    static float getRealDesignScale();
    static kt::Vec2 getDesignCenter();
    static kt::Size getFrameSize();
    static kt::Vec2 getCenterOfScene();

private:
    static kt::Size _designSize;
    static kt::Size _realDesignSize;
    static kt::Vec2 _designOffset;
    static float _realDesignScale;
    static kt::Vec2 _designCenter;
};
