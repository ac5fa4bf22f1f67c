#pragma once
// The main() of every benchmark program: runs the benchmarks under a Qt application (a
// widget one on the offscreen platform for the benchmarks that paint), then prints, for
// each case named "<case>/ours/<engine>" that has a "<case>/plain/<engine>" twin, our
// time as a ratio of the plain one. scripts/bench.sh reads the same names.
//
//   TESSARY_BENCHMARK_MAIN(bench::App::Core)   (outside any namespace)

#include "BenchDatabase.h"

#include <QApplication>
#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <iostream>
#include <map>
#include <memory>
#include <string>

namespace bench {

// Keeps each case's time per iteration (the median when repeated) and prints the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            if (r.error_occurred) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
            times_[r.run_name.str()] = r.GetAdjustedRealTime();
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
    std::map<std::string, double> times_;
};

enum class App { Core, Widgets };

inline int runBenchmarks(int argc, char** argv, App kind) {
    if (kind == App::Widgets) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app = kind == App::Widgets ? std::make_unique<QApplication>(argc, argv)
                                                                  : std::make_unique<QCoreApplication>(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    closeBenchDatabases();  // the connections close while the application still exists
    return 0;
}

}  // namespace bench

// A case of a function taking the engine, named "<case>/<ours|plain>/<engine>":
//   TESSARY_TWIN(FetchRecordset, "Fetch100k/ours", SQLite);
#define TESSARY_TWIN(fn, name, engine) \
    BENCHMARK_CAPTURE(fn, engine, data::Engine::engine)->Name(name "/" #engine)->Unit(benchmark::kMillisecond)

#define TESSARY_BENCHMARK_MAIN(kind) \
    int main(int argc, char** argv) { return bench::runBenchmarks(argc, argv, kind); }
