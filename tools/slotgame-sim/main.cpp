// slotgame-sim: plays the game's own spin cycle headless, in parallel worker
// processes, and prints the machine's par sheet.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/slotgame-sim/ParallelRun.h"
#include "tools/slotgame-sim/ProgressBar.h"
#include "tools/slotgame-sim/SimOptions.h"
#include "tools/slotgame-sim/SimPlot.h"
#include "tools/slotgame-sim/SimReport.h"
#include "tools/slotgame-sim/SimWorker.h"
#include "tools/slotgame-sim/TuningFile.h"

namespace {

int usageError(std::string const& message) {
    std::fprintf(stderr, "slotgame-sim: %s\n\n%s", message.c_str(), sim::usageText().c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sim::ParsedOptions parsed = sim::parseOptions(args);
    if (!parsed.error.empty()) {
        return usageError(parsed.error);
    }
    sim::SimPlan plan;
    plan.options = parsed.options;
    sim::SimOptions const& o = plan.options;
    if (o.help) {
        std::fputs(sim::usageText().c_str(), stdout);
        return 0;
    }
    if (!o.tuningFile.empty()) {
        sim::TuningParse tuning = sim::loadTuningFile(o.tuningFile);
        if (!tuning.ok()) {
            std::fprintf(stderr, "slotgame-sim: %s refused, nothing applied or written:\n", o.tuningFile.c_str());
            for (std::string const& e : tuning.errors) {
                std::fprintf(stderr, "  %s: %s\n", o.tuningFile.c_str(), e.c_str());
            }
            return 2;
        }
        plan.tuning = tuning.overrides;
    }
    if (!o.playerMode()) {
        plan.stake = sim::resolveMachineStake(o);
        if (!plan.stake.error.empty()) {
            return usageError(plan.stake.error);
        }
    }
    long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    plan.jobs = o.jobs > 0 ? o.jobs : int(cores > 0 ? cores : 1);
    uint64_t units = o.playerMode() ? o.players : o.spins;
    if (uint64_t(plan.jobs) > units) {
        plan.jobs = int(units);
    }

    bool showProgress = o.progress == sim::ProgressMode::On ||
                        (o.progress == sim::ProgressMode::Auto && ::isatty(STDERR_FILENO));
    sim::ProgressBar bar(units, o.playerMode() ? "players" : "spins", showProgress);
    auto start = std::chrono::steady_clock::now();
    sim::ParallelResult result = sim::runInWorkers(
        plan.jobs,
        [&](int index, sim::WorkerProgress& progress) {
            return o.playerMode() ? sim::runPlayerWorker(plan, index, &progress)
                                  : sim::runMachineWorker(plan, index, &progress);
        },
        [&](uint64_t done) { bar.update(done); });
    bar.finish();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!result.ok) {
        std::fprintf(stderr, "slotgame-sim: %s\n", result.error.c_str());
        return 1;
    }

    sim::RunInfo info;
    info.playerMode = o.playerMode();
    info.level = o.level;
    info.bet = plan.stake.bet;
    info.lines = plan.stake.lines;
    info.totalBet = plan.stake.totalBet;
    info.balance = plan.stake.balance;
    info.players = o.players;
    info.spinsCap = o.spins;
    info.seed = o.seed;
    info.jobs = plan.jobs;
    info.blockSize = o.blockSize;
    info.tuningOverrides = int(plan.tuning.size());
    info.seconds = seconds;
    std::string text = o.json ? sim::formatJson(info, result.merged) : sim::formatTable(info, result.merged);
    std::fputs(text.c_str(), stdout);

    int status = 0;
    if (!o.plotDir.empty()) {
        std::string error;
        if (!sim::writePlots(o.plotDir, result.merged, error)) {
            std::fprintf(stderr, "slotgame-sim: %s\n", error.c_str());
            status = 1;
        }
    }
    if (o.writeStore) {
        std::string path = sim::writeTuningToPlayerStore(plan.tuning, o.dataDir);
        std::fprintf(stderr, "slotgame-sim: wrote %zu tuning override%s into %s\n", plan.tuning.size(),
                     plan.tuning.size() == 1 ? "" : "s", path.c_str());
    }
    return status;
}
