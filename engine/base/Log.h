#pragma once

#include <functional>
#include <string_view>

namespace kt {

// One diagnostic line. Goes to stderr unless a sink (the harness trace, a test) takes it.
void log(std::string_view line);
void setLogSink(std::function<void(std::string_view)> sink);

}  // namespace kt
