#pragma once
// Runs the benchmarks the command line selected and says whether each ran to its
// end: a benchmark that stops with SkipWithError (a step that failed, or a result
// it checked and did not get) makes the program's exit status non-zero, so a
// bench that measured nothing is never taken for one that did. The figures are
// shown as the benchmark library shows them (its console, JSON or CSV display,
// and the --benchmark_out file). Header only: just the programs that link the
// benchmark library include it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace duvo::bench {

// The library's own display, counting the runs that stopped with an error.
class ErrorCountingReporter : public benchmark::BenchmarkReporter {
public:
    // The library keeps its default display for the whole run; it is not ours
    // to delete.
    ErrorCountingReporter() : display_(benchmark::CreateDefaultDisplayReporter()) {}
    bool ReportContext(const Context &context) override { return display_->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs)
            if (r.error_occurred) ++errors_;
        display_->ReportRuns(runs);
    }
    void Finalize() override { display_->Finalize(); }
    int errors() const { return errors_; }

private:
    benchmark::BenchmarkReporter *display_;
    int errors_ = 0;
};

// Runs the selected benchmarks: 0 when every one ran to its end, 1 (told on
// stderr) when any stopped with an error. The program returns it.
inline int runBenchmarks() {
    ErrorCountingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.errors() == 0) return 0;
    std::fprintf(stderr, "%d benchmark run(s) stopped with an error: no figure for them\n", reporter.errors());
    return 1;
}

}  // namespace duvo::bench
