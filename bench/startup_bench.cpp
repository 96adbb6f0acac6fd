// Start-up: the player run headless to its first frame, as a new user starts it (a fresh data
// directory each time), and the launch's flushed keys on their own.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameBench.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The player's own report of its first frame, in milliseconds: "first frame drawn N ms after the process
// started (driver M ms, ours K ms)". Negative figures when the log has none.
struct FirstFrame {
    double total = -1.0;
    double driver = -1.0;
    double ours = -1.0;
};

FirstFrame reportedFirstFrame(const fs::path& log) {
    std::ifstream in(log);
    FirstFrame reported;
    for (std::string line; std::getline(in, line);) {
        const auto at = line.find("first frame drawn ");
        if (at == std::string::npos) continue;
        if (std::sscanf(line.c_str() + at,
                        "first frame drawn %lf ms after the process started (driver %lf ms, ours %lf ms)",
                        &reported.total, &reported.driver, &reported.ours) < 1)
            reported.total = -1.0;
        break;
    }
    return reported;
}

void playerToFirstFrame(benchmark::State& state) {
#ifndef GLIMMORA_PLAYER
    state.SkipWithError("built without the player");
#else
    const fs::path root = fs::temp_directory_path() / ("glimmora-startup-" + std::to_string(getpid()));
    fs::create_directories(root);
    std::ofstream(root / "first.replay") << "wait 0.0167\nquit\n";
    std::vector<double> reported;
    std::vector<double> driver;
    std::vector<double> ours;
    std::vector<double> wholeRun;
    for (auto _ : state) {
        fs::remove_all(root / "data");
        const std::string script = (root / "first.replay").string();
        const std::string data = (root / "data").string();
        const std::string log = (root / "log.txt").string();
        std::vector<std::string> args = {GLIMMORA_PLAYER, "--headless", "--script", script,
                                         "--writable",    data,         "--log",    log};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const double start = bench::wallSeconds();
        pid_t pid = 0;
        if (posix_spawn(&pid, GLIMMORA_PLAYER, nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the player");
            return;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        wholeRun.push_back(bench::wallSeconds() - start);
        const FirstFrame first = reportedFirstFrame(log);
        reported.push_back(first.total);
        driver.push_back(first.driver);
        ours.push_back(first.ours);
    }
    state.counters["first_frame_ms"] = bench::median(reported);
    // Inside the driver's display, context and shader compilation, and the rest (ours).
    state.counters["driver_ms"] = bench::median(driver);
    state.counters["ours_ms"] = bench::median(ours);
    state.counters["whole_run_ms"] = bench::median(wholeRun) * 1e3;
    fs::remove_all(root);
#endif
}

BENCHMARK(playerToFirstFrame)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// What launch asks of a fresh store: twenty-one keys, each set and flushed on its own (each a commit).
void launchFlushes(benchmark::State& state) {
    engine::setLogToStderr(false);
    const fs::path root = fs::temp_directory_path() / ("glimmora-flushes-" + std::to_string(getpid()));
    std::vector<double> wall;
    std::vector<double> opening;
    for (auto _ : state) {
        fs::remove_all(root);
        engine::Files::getInstance()->setWritableDirectory(root.string());
        auto* store = engine::SettingsStore::getInstance();
        // Opening (making the file, checking it, the write-ahead mode) is timed on its own.
        const double open = bench::wallSeconds();
        benchmark::DoNotOptimize(store->getBool("AdScaleRatio"));
        opening.push_back(bench::wallSeconds() - open);
        const double start = bench::wallSeconds();
        store->setFloat("AdScaleRatio", 1.0f);
        store->flush();
        for (int hand = 0; hand <= 1; ++hand) {
            for (int finger = 1; finger <= 5; ++finger) {
                for (const char* key : {"NailCreate_%d_%d", "NailEditedd_%d_%d"}) {
                    char name[32];
                    std::snprintf(name, sizeof name, key, hand, finger);
                    store->setBool(name, false);
                    store->flush();
                }
            }
        }
        wall.push_back(bench::wallSeconds() - start);
        engine::SettingsStore::destroyInstance();
    }
    state.counters["all_flushes_ms"] = bench::median(wall) * 1e3;
    state.counters["open_ms"] = bench::median(opening) * 1e3;
    engine::Files::destroyInstance();
    fs::remove_all(root);
}

BENCHMARK(launchFlushes)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
