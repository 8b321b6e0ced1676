// The event-file parser on any text: every line is read or refused with FILE:LINE, and what
// it reads keeps the promises the runner relies on (times in order and bounded).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/platform/EventScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const kt::EventScript script = kt::parseEventScript(text, "fuzz.txt");
    if (!script.error.empty() && (!script.events.empty() || script.error.rfind("fuzz.txt:", 0) != 0))
        std::abort();
    double previous = 0;
    for (const kt::ScriptEvent& event : script.events) {
        if (event.time < previous || event.time > 3600 || event.seconds < 0 ||
            event.seconds > 600)
            std::abort();
        previous = event.time;
    }
    return 0;
}
