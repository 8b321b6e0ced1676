/*
 * Collects frame times by name and boils them down to one line of text each. The map sorts its
 * names, so a separate list keeps the order of first appearance; both gain a name together, which
 * is why the readers can look names up without a check. A full-frame copy can be timed as well, as
 * a yardstick beside the frame times.
 */
#include "engine/platform/FrameTimes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/render/Compositor.h"
#include "engine/render/Image.h"

namespace kt {

void FrameTimes::add(const std::string& name, double milliseconds) {
    auto [it, inserted] = _samples.try_emplace(name);
    if (inserted) _order.push_back(name);
    it->second.push_back(milliseconds);
}

std::vector<std::pair<std::string, std::size_t>> FrameTimes::counts() const {
    std::vector<std::pair<std::string, std::size_t>> out;
    for (const std::string& name : _order) out.emplace_back(name, _samples.at(name).size());
    return out;
}

double FrameTimes::percentile(std::vector<double> samples, double p) {
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    // With 31 samples and p = 50 the rank is 15.5, rounded up to 16, so index 15, the middle one.
    // The clamp below lifts rank 0, from p = 0, to the first sample.
    const double rank = std::ceil(p / 100.0 * double(samples.size()));
    const std::size_t index = std::size_t(std::clamp(rank, 1.0, double(samples.size()))) - 1;
    return samples[index];
}

std::vector<std::string> FrameTimes::lines(double copyMilliseconds) const {
    std::vector<std::string> out;
    for (const std::string& name : _order) {
        const std::vector<double>& samples = _samples.at(name);
        char line[512];
        // A name is listed only along with its first sample, so max_element always has something
        // to point at. A very long name is cut off at the buffer's end.
        std::snprintf(
            line, sizeof line, "frames %s n=%zu p50_ms=%.3f p95_ms=%.3f max_ms=%.3f copy_ms=%.3f",
            name.c_str(), samples.size(), percentile(samples, 50), percentile(samples, 95),
            *std::max_element(samples.begin(), samples.end()), copyMilliseconds);
        out.emplace_back(line);
    }
    return out;
}

double FrameTimes::measureFrameCopy(int width, int height) {
    using Clock = std::chrono::steady_clock;
    Image from(width, height), to(width, height);
    if (from.empty() || to.empty()) return 0;
    Surface surface = Surface::of(to);
    compositor::copy(surface, from, 0, 0);  // first touch of the pages is not the copy's cost
    std::vector<double> samples;
    for (int i = 0; i < 31; ++i) {
        const auto start = Clock::now();
        compositor::copy(surface, from, 0, 0);
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    // The median keeps a few slow copies from swaying the result.
    return percentile(samples, 50);
}

}  // namespace kt
