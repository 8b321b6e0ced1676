/*
 * Passes diagnostic lines to one process-wide sink, or to stderr while the sink is empty.
 */
#include "engine/base/Log.h"

#include <cstdio>
#include <string>

namespace kt {

namespace {
std::function<void(std::string_view)>& sink() {
    static std::function<void(std::string_view)> current;
    return current;
}
}  // namespace

void log(std::string_view line) {
    if (sink()) {
        sink()(line);
        return;
    }
    // The length is passed along because a string_view need not end in a zero byte.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void setLogSink(std::function<void(std::string_view)> newSink) { sink() = std::move(newSink); }

}  // namespace kt
