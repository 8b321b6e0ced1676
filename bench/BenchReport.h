#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// Timing for our benchmark programs: the median of several rounds, each the mean of enough
// runs to last a few milliseconds, printed in the one-line form scripts/bench reports.
namespace bench {

inline double medianMilliseconds(const std::function<void()>& run, int rounds = 15) {
    using Clock = std::chrono::steady_clock;
    run();  // warm up (first-use costs are not what we measure)
    int perRound = 1;
    for (;;) {
        const auto start = Clock::now();
        for (int i = 0; i < perRound; ++i) run();
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (ms > 20 || perRound >= 1 << 16) break;
        perRound *= 2;
    }
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < perRound; ++i) run();
        samples.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count() /
                          perRound);
    }
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

inline void report(const std::string& name, double ms, double referenceMs) {
    std::printf("bench %s ms=%.3f ref_ms=%.3f ratio=%.2f\n", name.c_str(), ms, referenceMs,
                referenceMs > 0 ? ms / referenceMs : 0.0);
    std::fflush(stdout);
}

}  // namespace bench
