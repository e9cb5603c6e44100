// What the benchmarks share: pairing each operation with its floor, the summary of ratios,
// and the checks that an operation gave the same result as its floor.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bench {

// Times each run of an operation and, beside it, one run of its floor, by the same clock, so
// that a change of load on the machine moves both alike. A floor kit has Prepare(), which runs
// off the clock (copying an input, say), and Run().
class Paired {
  public:
    template <typename Kit>
    void Floor(Kit& kit) {
        kit.Prepare();
        auto t = Now();
        kit.Run();
        floor_ += Now() - t;
    }
    template <typename F>
    void Op(F&& op) {
        auto t = Now();
        op();
        op_ += Now() - t;
    }
    // The ratio of the sums, as the counter "paired".
    void Report(benchmark::State& state) const {
        if (floor_ > 0) state.counters["paired"] = op_ / floor_;
    }

  private:
    static double Now();
    double op_ = 0, floor_ = 0;
};

// The benchmark of a floor alone, from its kit.
template <typename Kit>
void FloorBenchmark(benchmark::State& state) {
    Kit kit;
    for (auto _ : state) {
        state.PauseTiming();
        kit.Prepare();
        state.ResumeTiming();
        kit.Run();
    }
}

// Registers the benchmark `name` and its floor "`name`/floor", both timed in milliseconds.
// `goal` is the ratio to the floor that the operation should stay within.
void RegisterPair(const std::string& name, double goal, void (*op)(benchmark::State&),
                  void (*floor)(benchmark::State&));

// Notes a mismatch between an operation and its floor; the program then exits non-zero.
void Mismatch(const std::string& benchmark, const std::string& what);
bool AnyMismatch();
// Where two texts first differ, with a little of each around it.
std::string FirstDifference(const std::string& got, const std::string& want);

// True the first time it is asked for `benchmark`: the checks and the hash run once, not for
// every batch of iterations that the library times.
bool FirstRun(const std::string& benchmark);

// Runs the registered benchmarks and prints the ratio summary; returns the exit code.
int RunAll(int argc, char** argv);

// A fresh temporary folder of this run of the program, where the operations' surface report
// goes; removed when the program ends. The floors write theirs in a folder inside it.
const std::string& ReportFolder();
const std::string& FloorFolder();
// The report file written there by the operations, or a note that there is none.
std::string ReadReport();
// A text that text mode wrote, "\r\n" for every '\n', back as it was.
std::string LineFeeds(const std::string& s);
// The lines of a text whose lines end in '\n'.
std::vector<std::string> SplitLines(const std::string& s);

// Lines joined with '\n' after each, as the floors write them.
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace bench
