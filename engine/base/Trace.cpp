/*
 * Stamps facts with a time and hands them as single lines to the installed sink. The sink and
 * clock live in one process-wide state, and formatting is kept apart from it so that it can be
 * used without a sink.
 */
#include "engine/base/Trace.h"

#include <cstdio>

#include "engine/scene/Director.h"

namespace kt {

namespace {

struct TraceState {
    std::function<void(std::string_view)> sink;
    std::function<double()> clock;
};

TraceState& state() {
    static TraceState current;
    return current;
}

void appendEscaped(std::string& out, char c) {
    switch (c) {
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
    }
}

}  // namespace

void trace(std::string_view fact) {
    TraceState& current = state();
    // Leaves before asking the clock or the Director, so a fact costs little while tracing is off.
    if (!current.sink) return;
    const double time = current.clock ? current.clock() : Director::getInstance()->getTotalTime();
    current.sink(formatTraceLine(time, fact));
}

bool isTracing() {
    return static_cast<bool>(state().sink);
}

void setTraceSink(std::function<void(std::string_view line)> sink) {
    state().sink = std::move(sink);
}

void setTraceClock(std::function<double()> clock) {
    state().clock = std::move(clock);
}

std::string formatTraceLine(double time, std::string_view fact) {
    char stamp[48];
    // Never "-0.000": a clock that starts at zero stays at zero.
    std::snprintf(stamp, sizeof stamp, "t=%.3f ", time < 0.0005 && time > -0.0005 ? 0.0 : time);
    std::string line = stamp;
    line.reserve(line.size() + fact.size());
    for (char c : fact) appendEscaped(line, c);
    return line;
}

// Line breaks are already escaped here, and formatTraceLine leaves backslashes alone, so quoted
// text inside a fact is not escaped twice. The text a"b comes out as "a\"b".
std::string quoteForTrace(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        appendEscaped(out, c);
    }
    out += '"';
    return out;
}

}  // namespace kt
