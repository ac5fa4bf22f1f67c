#pragma once
// The main() of every benchmark program: runs the benchmarks under a Qt application (a
// widget one on the offscreen platform for the benchmarks that paint), then prints, for
// each case named "<case>/ours/<engine>" that has a "<case>/plain/<engine>" twin, our
// time as a ratio of the plain one. scripts/bench.sh reads the same names.
//
//   TESSARY_BENCHMARK_MAIN(bench::App::Core)   (outside any namespace)
//
// A case that throws (a failed statement on either side) is reported as an error, with
// the exception's text, and gets no ratio.

#include "BenchDatabase.h"
#include "platform/types/DateText.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <exception>
#include <malloc.h>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Keeps each case's time per iteration (the median when repeated) and prints the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            times_[caseName(r.run_name.str())] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, ours] : times_) {
            const auto side = name.find("/ours");
            if (side == std::string::npos) continue;
            std::string plainName = name;
            plainName.replace(side, 5, "/plain");
            const auto plain = times_.find(plainName);
            if (plain != times_.end() && plain->second > 0)
                std::cout << name.substr(0, side) << name.substr(side + 5) << ": ours / plain = " << ours / plain->second
                          << "\n";
        }
    }

private:
    // The name without the run settings a case may add to it ("/min_time:2.000").
    static std::string caseName(const std::string& name) {
        const auto settings = name.find(':');
        if (settings == std::string::npos) return name;
        const auto cut = name.rfind('/', settings);
        return cut == std::string::npos ? name : name.substr(0, cut);
    }
    std::map<std::string, double> times_;
};

enum class App { Core, Widgets };

// The ratio to the plain twin that a case must stay within, when it is not 1.5: set on the
// ours side, read by the table of scripts/bench.sh.
inline void setGoal(benchmark::State& state, double ratio) { state.counters["goal"] = ratio; }

// A case without a plain twin whose goal is a time: its median must stay within `ms`.
inline void setTimeLimit(benchmark::State& state, double ms) { state.counters["limit_ms"] = ms; }

// What a program opened beside benchDatabase (its own connections, the main connection it
// pointed somewhere): closed once the benchmarks ran, while the application still exists,
// the last added first.
inline std::vector<std::function<void()>>& cleanUps() {
    static std::vector<std::function<void()>> actions;
    return actions;
}
inline void atCleanUp(std::function<void()> action) { cleanUps().push_back(std::move(action)); }

inline void runCleanUps() {
    auto& actions = cleanUps();
    while (!actions.empty()) {
        const std::function<void()> action = std::move(actions.back());
        actions.pop_back();
        action();
    }
}

// Runs a case of a function taking the engine; an exception ends it as an error.
using EngineCase = void (*)(benchmark::State&, data::Engine);
inline void runGuarded(benchmark::State& state, EngineCase fn, data::Engine engine) {
    try {
        fn(state, engine);
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

inline benchmark::internal::Benchmark* twin(const char* name, EngineCase fn, data::Engine engine) {
    return benchmark::RegisterBenchmark(name, [fn, engine](benchmark::State& st) { runGuarded(st, fn, engine); })
        ->Unit(benchmark::kMillisecond);
}

inline int runBenchmarks(int argc, char** argv, App kind) {
    if (kind == App::Widgets) qputenv("QT_QPA_PLATFORM", "offscreen");
    types::keepLocalZoneLoaded();
    // The heap is not handed back to the system after each large free: otherwise whichever
    // side happens to free at the top of the heap pays system calls for it on every
    // statement (SQLite's temporary b-trees), which measures the allocator, not the code.
    // Likewise blocks up to 32 MB (a window's grabbed picture) come from the heap and are
    // reused, rather than each being mapped afresh and faulted in page by page.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    std::unique_ptr<QCoreApplication> app = kind == App::Widgets ? std::make_unique<QApplication>(argc, argv)
                                                                  : std::make_unique<QCoreApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    runCleanUps();          // the connections close while the application still exists
    closeBenchDatabases();
    return 0;
}

}  // namespace bench

// A case of a function taking the engine, named "<case>/<ours|plain>/<engine>":
//   TESSARY_TWIN(FetchRecordset, "Fetch100k/ours", SQLite);
#define TESSARY_TWIN(fn, name, engine) \
    [[maybe_unused]] static benchmark::internal::Benchmark* BENCHMARK_PRIVATE_NAME(fn) = \
        bench::twin(name "/" #engine, fn, data::Engine::engine)

#define TESSARY_BENCHMARK_MAIN(kind) \
    int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, kind); }
