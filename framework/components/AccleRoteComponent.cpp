/*
 * Maps the x reading to a rotation of the owner and keeps it between the original and the end
 * rotation. Readings filtered by the base class arrive in dispatcherAccelEvent, go on to
 * dispatcherRote and then to the branch for the direction of travel. _state remembers whether the
 * end was reached, which decides the event raised.
 */
#include "framework/components/AccleRoteComponent.h"

#include <cmath>

#include "engine/scene/Node.h"

DYN_IMPLEMENT_CLASS(AccleRoteComponent)

AccleRoteComponent::AccleRoteComponent() { _magnification = 90; }

void AccleRoteComponent::dispatcherAccelEvent(kt::Acceleration* acceleration, kt::Event* event) {
    if (!isEnabled() || !getOwner()) return;
    if (_originalRote == kUnsetRote) _originalRote = getOwner()->getRotation();
    _increasing = _originalRote <= _endRote ? 1 : 0;
    // With an original rotation of 0 and a magnification of 90, x = -0.5 gives -45; x = -0.7 gives
    // -63, which an end of -55 cuts to -55.
    dispatcherRote(_originalRote + _magnification * static_cast<float>(acceleration->x));
}

void AccleRoteComponent::dispatcherRote(float rotation) {
    kt::Node* owner = getOwner();
    if (!owner) return;
    const float old = owner->getRotation();
    owner->setRotation(rotation);
    if (_originalRote <= _endRote)
        dispatcherRoteIncreasing(rotation, old);
    else
        dispatcherRoteDecreasing(rotation, old);
}

void AccleRoteComponent::dispatcherRoteIncreasing(float r, float old) {
    const float o = _originalRote, e = _endRote;
    if (r < o) {
        getOwner()->setRotation(o);
    } else if (r < e) {
        if (_state != ACCLE_ROTE_END) {
            dispatcherEvent(ACCLE_ROTE_NULL);
        } else if (e - r >= _backThreshold) {
            // With an end of 55 and a threshold of 5, a rotation of 50 or less counts as back; 52
            // is undone, so the owner rests at the end despite a slightly shaking hand.
            _state = ACCLE_ROTE_BACK;
            dispatcherEvent(ACCLE_ROTE_BACK);
        } else {
            getOwner()->setRotation(old);  // too little to count as tilting back
        }
    } else {
        getOwner()->setRotation(e);
        reachEnd();
    }
}

void AccleRoteComponent::dispatcherRoteDecreasing(float r, float old) {
    const float o = _originalRote, e = _endRote;
    if (r > o) {
        getOwner()->setRotation(o);
    } else if (r > e) {
        if (_state != ACCLE_ROTE_END) {
            dispatcherEvent(ACCLE_ROTE_NULL);
        } else if (std::fabs(r - e) >= _backThreshold) {
            _state = ACCLE_ROTE_BACK;
            dispatcherEvent(ACCLE_ROTE_BACK);
        } else {
            getOwner()->setRotation(old);
        }
    } else {
        getOwner()->setRotation(e);
        reachEnd();
    }
}

void AccleRoteComponent::reachEnd() {
    if (_state == ACCLE_ROTE_END) {
        // Still at the end: listeners of ACCLE_ROTE_END must not hear it again before a tilt back.
        dispatcherEvent(ACCLE_ROTE_NULL);
        return;
    }
    _state = ACCLE_ROTE_END;
    dispatcherEvent(ACCLE_ROTE_END);
}
