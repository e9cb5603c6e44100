#include "harness.h"

#include <unistd.h>

#include <cstdio>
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

std::vector<Pair>& Pairs() {
    static std::vector<Pair> pairs;
    return pairs;
}

bool mismatch = false;

struct Timing {
    double sum = 0;  // per-iteration real time of single runs, in ms
    int runs = 0;
    double median = -1;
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
            Timing& t = timings_[run.run_name.function_name];
            if (!run.report_label.empty()) t.label = run.report_label;
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") t.median = run.GetAdjustedRealTime();
                if (run.aggregate_name == "cv") t.cv = run.real_accumulated_time;
            } else {
                t.sum += run.GetAdjustedRealTime();
                ++t.runs;
            }
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-22s %12s %12s %8s %6s %8s  %s\n", "operation", "time ms", "floor ms",
                    "ratio", "goal", "cv", "output hash");
        for (const Pair& p : Pairs()) {
            auto op = timings_.find(p.name), fl = timings_.find(p.name + "/floor");
            if (op == timings_.end() || fl == timings_.end()) continue;
            double a = op->second.Value(), b = fl->second.Value();
            char cv[16] = "-";
            if (op->second.cv >= 0) std::snprintf(cv, sizeof cv, "%.1f%%", 100.0 * op->second.cv);
            std::printf("%-22s %12.2f %12.2f %8.2f %6.1f %8s  %s%s\n", p.name.c_str(), a, b,
                        b > 0 ? a / b : 0.0, p.goal, cv, op->second.label.c_str(),
                        b > 0 && a / b > p.goal ? "  (above goal)" : "");
        }
        if (SmallInputs())
            std::printf("(small inputs: the ratios say nothing of the full sizes)\n");
        std::fflush(stdout);
    }

  private:
    std::map<std::string, Timing> timings_;
};

}  // namespace

void RegisterPair(const std::string& name, double goal, void (*op)(benchmark::State&),
                  void (*floor)(benchmark::State&)) {
    Pairs().push_back({name, goal});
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
    std::size_t from = i < 40 ? 0 : i - 40;
    return "at byte " + std::to_string(i) + ": got \"" + Visible(got.substr(from, 80)) +
           "\", floor \"" + Visible(want.substr(from, 80)) + "\"";
}

bool FirstRun(const std::string& benchmark) {
    static std::map<std::string, bool> seen;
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

const std::string& ReportFolder() {
    static const std::string folder = [] {
        auto dir = std::filesystem::temp_directory_path() / "tessaline-bench";
        std::filesystem::create_directories(dir);
        return dir.string() + "/";
    }();
    return folder;
}

std::string ReadReport() {
    try {
        std::vector<std::uint8_t> bytes = platform::ReadWholeFile(ReportFolder() + "sur.txt");
        return std::string(bytes.begin(), bytes.end());
    } catch (const platform::FileError&) {
        return "(no report file)";
    }
}

std::string TextMode(const std::string& s) {
    std::string out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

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
    if (mismatch) {
        std::fprintf(stderr, "an operation's result differs from its floor's\n");
        return 1;
    }
    return 0;
}

}  // namespace bench
