#pragma once
// Helpers of the benchmarks that time the program beside its bare anchor in
// interleaved rounds: the median of a measure and the machine's load average.
// Header only.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace duvo::bench {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Prints "load average <when>: 1m 5m 15m".
inline void printLoad(const char *when) {
    double l[3] = {0, 0, 0};
    if (getloadavg(l, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", when, l[0], l[1], l[2]);
}

}  // namespace duvo::bench
