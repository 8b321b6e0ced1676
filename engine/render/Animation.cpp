/*
 * Builds and copies the frame list that gives an animation its timing. A frame lasts its delay
 * units times the seconds per unit, so the default of 0 seconds per unit makes the whole duration
 * 0.
 */
#include "engine/render/Animation.h"

namespace kt {

Animation* Animation::create() { return make<Animation>(); }

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerUnit, unsigned loops) {
    return make<Animation>(frames, delayPerUnit, loops);
}

bool Animation::init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops) {
    _delayPerUnit = delayPerUnit;
    _loops = loops;
    for (SpriteFrame* frame : frames) addSpriteFrame(frame);
    return true;
}

void Animation::addSpriteFrame(SpriteFrame* frame, float delayUnits) {
    // Null frames are skipped, and a zero or negative delay becomes 1, so the total is positive
    // whenever a frame was added here.
    if (frame) _frames.push_back({frame, delayUnits > 0 ? delayUnits : 1});
}

bool Animation::addSpriteFrameWithFile(const std::string& file) {
    SpriteFrame* frame = SpriteFrame::create(file);
    if (!frame) return false;
    addSpriteFrame(frame);
    return true;
}

float Animation::getTotalDelayUnits() const {
    float total = 0;
    for (const Frame& frame : _frames) total += frame.delayUnits;
    return total;
}

Animation* Animation::clone() const {
    Animation* copy = create();
    if (!copy) return nullptr;
    // Copies the list but shares the sprite frames it refers to.
    copy->_frames = _frames;
    copy->_delayPerUnit = _delayPerUnit;
    copy->_loops = _loops;
    copy->_restoreOriginalFrame = _restoreOriginalFrame;
    return copy;
}

}  // namespace kt
