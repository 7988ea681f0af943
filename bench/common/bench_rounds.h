#pragma once
// What the benchmarks that run the program and its bare statement in
// interleaved rounds print: medians and the machine's load.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace duvo::bench {

inline double mediana(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Prints the load average, "before" or "after" the rounds.
inline void carga(const char *cuando) {
    double l[3] = {0, 0, 0};
    if (getloadavg(l, 3) == 3) std::printf("load average %s: %.2f %.2f %.2f\n", cuando, l[0], l[1], l[2]);
}

}  // namespace duvo::bench
