#pragma once

#include <functional>
#include <string>

namespace kt {
class Harness;
}

// Plays the scooping step like a child: five times it pulls the scoop down through the
// popcorn in the drawer, carries it to the paper box and lets go over it. Starts once the
// step is on show; `shot(label)` is called at a few moments worth a screenshot. False (with
// a log line) as soon as the step does not answer as it should.
bool playScoopStep(kt::Harness& harness, const std::function<void(const std::string&)>& shot);
