#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kt {

// The trace: one line per fact, "t=%.3f FACT", stamped with the runner's clock. Anything in
// the engine, the framework or the game may report a fact ("screen HomeLayer",
// "dialog \"Start over?\""); nothing is written unless the runner has installed a sink.
void trace(std::string_view fact);
bool isTracing();

// The runner's side: where finished lines go (empty: tracing off) and the clock that stamps
// them (empty: the Director's game time).
void setTraceSink(std::function<void(std::string_view line)> sink);
void setTraceClock(std::function<double()> clock);

// "t=1.250 FACT", with line breaks in the fact written as \n so a fact stays one line.
std::string formatTraceLine(double time, std::string_view fact);
// Text in double quotes, with quotes, backslashes and line breaks escaped.
std::string quoteForTrace(std::string_view text);

}  // namespace kt
