#pragma once

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/files/FileUtils.h"
#include "engine/render/AnimationCache.h"
#include "engine/render/Compositor.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "framework/CMVisibleRect.h"
#include "game/GameState.h"

// Everything one app leaves behind in the process, back to how a fresh process has it: the
// engine's singletons (scenes, actions, schedules, listeners, the frame and design sizes, the
// picture caches, the search paths, the log sink) and the framework's and the game's static
// state. The one reset every test of a screen or of the game runs between apps.
inline void resetProcessState() {
    kt::Director::getInstance()->reset();
    kt::AutoreleasePool::current().drain();
    kt::AnimationCache::getInstance()->removeAllAnimations();
    kt::SpriteFrameCache::getInstance()->removeSpriteFrames();
    kt::TextureCache::getInstance()->removeAllTextures();
    kt::compositor::purgeTransformCache();
    kt::FileUtils::getInstance()->setSearchPaths({});
    kt::setLogSink(nullptr);
    CMVisibleRect::setupVisibleRect(640, 960);
    resetGameState();
}
