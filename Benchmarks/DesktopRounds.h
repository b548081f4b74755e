#pragma once

// What the benchmarks of the built app on a desktop of its own share: how many rounds a run makes, and the
// median of a figure over them.

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace drevan::benchmarks {

// TARNWICK_ROUNDS rounds, one at least; `byDefault` where it is not set.
inline int roundsAsked(int byDefault) {
    bool given = false;
    const int asked = qEnvironmentVariableIntValue("TARNWICK_ROUNDS", &given);
    return given ? std::max(1, asked) : byDefault;
}

// -1 where there is no figure.
inline double median(std::vector<double> values) {
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

} // namespace drevan::benchmarks
