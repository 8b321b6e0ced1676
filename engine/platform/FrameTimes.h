#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kt {

// Drawing times of a run, grouped by what was on screen: a screen's name, or a transition
// named after its kind and the screen it goes to ("page-turn>PopcornScoop").
class FrameTimes {
public:
    void add(const std::string& name, double milliseconds);
    bool empty() const { return _samples.empty(); }
    // The names seen, in order of first appearance, and how many frames each had.
    std::vector<std::pair<std::string, std::size_t>> counts() const;
    // One line per name, in order of first appearance:
    //   frames NAME n=N p50_ms=... p95_ms=... max_ms=... copy_ms=...
    std::vector<std::string> lines(double copyMilliseconds) const;

    // The p-th percentile (0..100) of the samples by the nearest-rank rule.
    static double percentile(std::vector<double> samples, double p);
    // The median time of one full-frame copy at this size, measured now.
    static double measureFrameCopy(int width, int height);

private:
    std::map<std::string, std::vector<double>> _samples;
    std::vector<std::string> _order;
};

}  // namespace kt
