/*
 * Turns the events of a component into strings that a test can compare with an expected list. Each
 * subscribed callback appends its key and the formatted payload to one shared vector, which the
 * query methods read back without payloads. The callbacks hold a pointer to the recorder, so it
 * must stay at its address and outlive the dispatches of the components it listens to.
 */
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "engine/math/Vec2.h"
#include "engine/math/Vec3.h"
#include "framework/components/LQComponent.h"

// Listens for every component event key on a component and writes down what arrives, with
// its payload: "ComponentTouchEnd:1", "ComponentTouchMove:(3,4)".
class EventRecorder {
public:
    void listen(LQComponent* component) {
        for (const std::string* key :
             {&ComponentTouchBegan, &ComponentTouchMove, &ComponentTouchMoveStand,
              &ComponentTouchMoveALL, &ComponentTouchMoveInRect, &ComponentTouchEnd,
              &ComponentTouchCancle, &FallThingstartFall, &FallThingfallEnd, &ACCLE_ROTE_END,
              &ACCLE_ROTE_BACK, &ACCLE_ROTE_NULL}) {
            listenFor(component, *key);
        }
        listenFor(component, "shakeStart");
        listenFor(component, "shakeStop");
    }

    void listenFor(LQComponent* component, const std::string& key) {
        component->addListners(key, [this](LQComponent*, OperateListner* listener) {
            events.push_back(listener->getKey() + describe(listener->data));
            listener->data = DynAny();  // so a dispatch without data shows as such
        });
    }

    // Only the keys, payloads left out.
    std::vector<std::string> keys() const {
        std::vector<std::string> plain;
        // Without a colon, find returns npos and substr takes the whole string, so
        // "ComponentTouchEnd" passes unchanged while "ComponentTouchEnd:1" loses its ":1".
        for (const auto& event : events) plain.push_back(event.substr(0, event.find(':')));
        return plain;
    }
    int count(const std::string& key) const {
        int n = 0;
        // Whole keys are compared, so counting "ComponentTouchMove" does not pick up
        // "ComponentTouchMoveALL".
        for (const auto& k : keys()) n += (k == key);
        return n;
    }
    void clear() { events.clear(); }

    std::vector<std::string> events;

private:
    static std::string describe(const DynAny& data) {
        // Stays empty for an empty payload or a type not tested below, which leaves the bare key
        // as the event.
        char text[96] = "";
        if (const int* i = data.get<int>()) std::snprintf(text, sizeof text, ":%d", *i);
        if (const float* f = data.get<float>()) std::snprintf(text, sizeof text, ":%g", *f);
        if (const kt::Vec2* v = data.get<kt::Vec2>())
            std::snprintf(text, sizeof text, ":(%g,%g)", v->x, v->y);
        if (const kt::Vec3* v = data.get<kt::Vec3>())
            std::snprintf(text, sizeof text, ":(%g,%g,%g)", v->x, v->y, v->z);
        return text;
    }
};
