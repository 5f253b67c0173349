// Figures of a benchmark beside its bare baseline, measured in the same run. Means
// mislead on a shared machine (the emulator's threads form a long tail), so every
// figure is a median and a p90 of per-sample times, each beside the baseline's, and the
// ratio of the medians (library time / bare time: 1.0 is the floor, above it is what
// the library adds). Samples of the two are best taken interleaved, so that both see
// the same load.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

class Samples {
public:
    void add(double value) { m_values.push_back(value); }
    void add(Clock::duration d) { add(micros(d)); }
    bool empty() const { return m_values.empty(); }
    size_t size() const { return m_values.size(); }
    // Nearest-rank quantile; 0 when there are no samples.
    double quantile(double fraction) const
    {
        if (m_values.empty())
            return 0;
        std::vector<double> sorted = m_values;
        const size_t at = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1) + 0.5);
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(at), sorted.end());
        return sorted[at];
    }

private:
    std::vector<double> m_values;
};

// Counters <what>_p50, <what>_p90, bare_p50, bare_p90 and ratio (of the medians), plus
// ratio_p90. `unit` names what the samples are in (for the counter names).
inline void report(benchmark::State& state, const Samples& library, const Samples& bare, const std::string& unit = "us")
{
    if (library.empty())
        return;
    const double p50 = library.quantile(0.5), p90 = library.quantile(0.9);
    state.counters["p50_" + unit] = p50;
    state.counters["p90_" + unit] = p90;
    if (bare.empty())
        return;
    const double bare50 = bare.quantile(0.5), bare90 = bare.quantile(0.9);
    state.counters["bare_p50_" + unit] = bare50;
    state.counters["bare_p90_" + unit] = bare90;
    state.counters["ratio"] = bare50 > 0 ? p50 / bare50 : 0;
    state.counters["ratio_p90"] = bare90 > 0 ? p90 / bare90 : 0;
}

} // namespace bench
