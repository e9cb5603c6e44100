/*
 * Times operations against their floors, prints how the two compare, and turns a wrong result into
 * exit code 1. RegisterPair() notes a name and goal in a shared list and hands both functions to
 * the library; RunAll() then passes the library's reports to a reporter, which gathers timings by
 * name and joins each operation to its floor at the end. Correctness is kept apart from speed:
 * Mismatch() sets a flag that RunAll() reads last. Pairs have to be registered before RunAll()
 * starts. The text helpers and the temporary folder serve the result checks.
 */
#include "harness.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>
#include <vector>

#include "limit_inputs.h"
#include "platform/file_image.h"

namespace bench {

namespace {

struct Pair {
    std::string name;
    double goal;
};

// A local static is built on the first call, so RegisterPair() can run from static initializers of
// other source files, whatever their order.
std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    return pairs;
}

bool mismatch = false;

// Here -1 means "not measured". A median from the library wins over the mean of single runs: runs
// of 10 and 14 ms without a median give 12.
struct Timing {
    double sum = 0;  // per-iteration real time of single runs, in ms
    int runs = 0;
    double median = -1;
    double paired_sum = 0, paired_median = -1;
    int paired_runs = 0;
    double Paired() const {
        return paired_median >= 0 ? paired_median : (paired_runs ? paired_sum / paired_runs : -1);
    }
    double cv = -1;
    std::string label;
    double Value() const { return median >= 0 ? median : (runs ? sum / runs : -1); }
};

// The console output as usual, and a table of each operation's ratio to its floor at the end.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.error_occurred) continue;
            // function_name lacks suffixes such as "/real_time", so it equals the name given to
            // RegisterPair().
            Timing& t = timings_[run.run_name.function_name];
            if (!run.report_label.empty()) t.label = run.report_label;
            auto paired = run.counters.find("paired");
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    t.median = run.GetAdjustedRealTime();
                    if (paired != run.counters.end()) t.paired_median = paired->second;
                }
                // A cv is a plain ratio, so it is taken raw; GetAdjustedRealTime() would scale it
                // to milliseconds as if it were a time.
                if (run.aggregate_name == "cv") t.cv = run.real_accumulated_time;
            } else {
                t.sum += run.GetAdjustedRealTime();
                ++t.runs;
                if (paired != run.counters.end()) {
                    t.paired_sum += paired->second;
                    ++t.paired_runs;
                }
            }
        }
    }

    // Per operation: its time and its floor's, each from runs of its own, and their ratio;
    // then the ratio of the two timed side by side ("paired"), which the load of the machine
    // moves least. The goal applies to the paired ratio when there is one.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %10s %10s %7s %7s %5s %6s  %s\n", "operation", "time ms", "floor ms",
                    "ratio", "paired", "goal", "cv", "output");
        for (const Pair& p : Pairs()) {
            auto op = timings_.find(p.name), fl = timings_.find(p.name + "/floor");
            // A command-line filter can leave out either half of a pair; such a pair gets no row.
            if (op == timings_.end() || fl == timings_.end()) continue;
            double a = op->second.Value(), b = fl->second.Value();
            double ratio = b > 0 ? a / b : 0.0;
            double paired = op->second.Paired();
            char cv[16] = "-", pair[16] = "-";
            if (op->second.cv >= 0) std::snprintf(cv, sizeof cv, "%.1f%%", 100.0 * op->second.cv);
            if (paired >= 0) std::snprintf(pair, sizeof pair, "%.2f", paired);
            // With a paired ratio of 1.62, a plain ratio of 1.45 and a goal of 1.5, the row is
            // marked, because 1.62 is judged. The mark is only text and leaves the exit code
            // alone.
            double judged = paired >= 0 ? paired : ratio;
            std::printf("%-20s %10.2f %10.2f %7.2f %7s %5.1f %6s  %s%s\n", p.name.c_str(), a, b,
                        ratio, pair, p.goal, cv, op->second.label.c_str(),
                        judged > p.goal && !SmallInputs() ? "  (above goal)" : "");
        }
        if (SmallInputs())
            std::printf("(small inputs: the ratios say nothing of the full sizes)\n");
        std::fflush(stdout);
    }

  private:
    std::map<std::string, Timing> timings_;
};

}  // namespace

double Paired::Now() {
    using namespace std::chrono;
    // The steady clock never steps back, so differences stay non-negative. Its epoch is arbitrary:
    // only differences mean something.
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

void RegisterPair(const std::string& name, double goal, void (*op)(benchmark::State&),
                  void (*floor)(benchmark::State&)) {
    Pairs().push_back({name, goal});
    // Finalize() finds the floor by this exact suffix, so the two have to change together.
    benchmark::RegisterBenchmark((name + "/floor").c_str(), floor)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(name.c_str(), op)->Unit(benchmark::kMillisecond)->UseRealTime();
}

void Mismatch(const std::string& benchmark, const std::string& what) {
    mismatch = true;
    std::fprintf(stderr, "MISMATCH in %s: %s\n", benchmark.c_str(), what.c_str());
}

bool AnyMismatch() {
    return mismatch;
}

namespace {

// Control bytes shown as \xNN, so that a difference in them can be seen.
std::string Visible(const std::string& s) {
    std::string out;
    // Unsigned, because a negative char would widen to an int printed with eight hex digits, which
    // does not fit buf.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        }
    }
    return out;
}

}  // namespace

std::string FirstDifference(const std::string& got, const std::string& want) {
    std::size_t i = 0;
    while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
    // Keeps up to 40 equal bytes before the difference: i = 100 shows bytes 60 to 139. As i never
    // passes the end of either text, neither does from, and substr() cannot throw.
    std::size_t from = i < 40 ? 0 : i - 40;
    return "at byte " + std::to_string(i) + ": got \"" + Visible(got.substr(from, 80)) +
           "\", floor \"" + Visible(want.substr(from, 80)) + "\"";
}

bool FirstRun(const std::string& benchmark) {
    static std::map<std::string, bool> seen;
    // The lookup creates a missing entry as false; exchange() returns that old value and leaves
    // true for later calls.
    return !std::exchange(seen[benchmark], true);
}

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) {
        s += l;
        s += '\n';
    }
    return s;
}

namespace {

// Made on first use, removed at the end of the program.
class RunFolder {
  public:
    // mkdtemp() writes the final name over the X's in place, hence the mutable string. The path
    // keeps a trailing slash, so callers append file names directly.
    RunFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessaline-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("tessaline bench: no temporary folder");
            std::exit(1);
        }
        path = pattern + "/";
        std::filesystem::create_directory(path + "floor");
    }
    ~RunFolder() {
        std::error_code ec;
        // The error_code form reports failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path, ec);
    }
    std::string path;
};

// Handed out by reference only: a copy would delete the folder as soon as it was destroyed.
const RunFolder& TheRunFolder() {
    static const RunFolder folder;
    return folder;
}

}  // namespace

const std::string& ReportFolder() {
    return TheRunFolder().path;
}

const std::string& FloorFolder() {
    static const std::string folder = ReportFolder() + "floor/";
    return folder;
}

std::string ReadReport() {
    try {
        std::vector<std::uint8_t> bytes = platform::ReadWholeFile(ReportFolder() + "sur.txt");
        return std::string(bytes.begin(), bytes.end());
    } catch (const platform::FileError&) {
        // The note takes the place of the report, so a missing file shows up as a mismatch instead
        // of ending the run.
        return "(no report file)";
    }
}

std::string LineFeeds(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        // Only a '\r' directly before '\n' is dropped: "a\r\nb\rc" becomes "a\nb\rc".
        if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') continue;
        out += s[i];
    }
    return out;
}

// Undoes JoinLines(): "a\n\nb\n" gives "a", "" and "b". A last line without '\n' is kept, and a
// final '\n' adds no empty line.
std::vector<std::string> SplitLines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\n') {
            lines.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < s.size()) lines.push_back(s.substr(start));
    return lines;
}

int RunAll(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    if (SmallInputs()) std::printf("small inputs (TESSALINE_BENCH_SMALL)\n");
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Checked after the whole run, so one mismatch does not keep the other benchmarks from
    // reporting.
    if (mismatch) {
        std::fprintf(stderr, "an operation's result differs from its floor's\n");
        return 1;
    }
    return 0;
}

}  // namespace bench
