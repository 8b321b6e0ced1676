#pragma once

#include <functional>
#include <string>

namespace kt {
class Harness;
}

// Plays the popcorn machine step as a child does: slides the kettle's lid open, carries the
// oil and then the kernels to the kettle and taps each to tip it in, slides the lid shut,
// presses the button and waits for the popping to end. Starts once the machine screen has
// appeared; `shot` (optional) is asked for screenshots with a label. False, with a log
// line, as soon as something it waits for does not happen.
bool playMachineStep(kt::Harness& harness,
                     const std::function<void(const std::string&)>& shot = nullptr);
