// slotgame-sim's program: options, the runs over workers and processes, the reports.
//
// Every process parses the same arguments and takes the same decisions, so
// refusals happen everywhere alike; only the root reads files, prints and
// writes. A run's workers are numbered across all processes, and the root
// merges the processes' sums in rank order, which is worker order: the merged
// sums (and every figure) are those of one process running all the workers.
#include "tools/slotgame-sim/SimProgram.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tools/slotgame-sim/ParallelRun.h"
#include "tools/slotgame-sim/ProgressBar.h"
#include "tools/slotgame-sim/SimFigures.h"
#include "tools/slotgame-sim/SimOptions.h"
#include "tools/slotgame-sim/SimPlot.h"
#include "tools/slotgame-sim/SimReport.h"
#include "tools/slotgame-sim/SimTables.h"
#include "tools/slotgame-sim/SimWorker.h"
#include "tools/slotgame-sim/StopSignal.h"
#include "tools/slotgame-sim/TuningFile.h"

namespace sim {

namespace {

struct Program {
    Cluster& cluster;
    SimOptions const& o;
    ProgressBar& bar;
    WorkerRange range;
    uint64_t localDoneBefore = 0; // this process's work of the runs before the current one
};

int usageError(Cluster const& cluster, std::string const& message) {
    if (cluster.isRoot()) {
        std::fprintf(stderr, "slotgame-sim: %s\n\n%s", message.c_str(), usageText().c_str());
    }
    return 2;
}

// The root reads the file and hands its text to every process, which parses it.
bool loadTuning(Cluster& cluster, std::string const& path, std::vector<TuningOverride>& out) {
    std::string text;
    if (cluster.isRoot()) {
        text = readTuningText(path);
    }
    cluster.broadcast(text);
    TuningParse tuning;
    if (text.empty() || text[0] != '1') {
        tuning.errors.push_back(text.size() > 1 ? text.substr(1) : "cannot read " + path);
    } else {
        tuning = parseTuning(text.substr(1));
    }
    if (!tuning.ok()) {
        if (cluster.isRoot()) {
            std::fprintf(stderr, "slotgame-sim: %s refused, nothing applied or written:\n", path.c_str());
            for (std::string const& e : tuning.errors) {
                std::fprintf(stderr, "  %s: %s\n", path.c_str(), e.c_str());
            }
        }
        return false;
    }
    out = tuning.overrides;
    return true;
}

struct RunOutcome {
    bool ok = false;
    std::string error;
    RunSums merged; // at the root
    double seconds = 0;
    int stoppedBy = 0; // at the root: the signal that stopped the run early
};

// The signal a stopped run reports: this process's, or SIGTERM when another
// process of the job was stopped (a batch system signals them all).
int stopReason() { return stopSignal() != 0 ? stopSignal() : SIGTERM; }

// A stopped run ends with 128 + the signal, as a program the signal ended, once its figures are out.
int stoppedStatus(int stoppedBy) { return stoppedBy != 0 ? 128 + stoppedBy : 0; }

// Units of work (paid spins or players) of worker `index` of `total`.
uint64_t unitsOfWorker(SimOptions const& o, int total, int index) {
    if (o.playerMode()) {
        return o.players > uint64_t(index) ? (o.players - uint64_t(index) + uint64_t(total) - 1) / uint64_t(total) : 0;
    }
    return spinsOfWorker(o.spins, total, index);
}

// Plays one run of the plan over every process's workers; plan.jobs becomes the total.
RunOutcome play(Program& p, SimPlan& plan) {
    auto start = std::chrono::steady_clock::now();
    SimOptions const& o = plan.options;
    uint64_t units = o.playerMode() ? o.players : o.spins;
    int total = int(std::min<uint64_t>(uint64_t(p.range.total), units));
    plan.jobs = total;
    int first = p.range.first;
    int count = std::clamp(total - first, 0, p.range.count);
    uint64_t localUnits = 0;
    for (int i = first; i < first + count; ++i) {
        localUnits += unitsOfWorker(o, total, i);
    }
    Cluster::Part mine;
    if (count > 0) {
        ParallelResult result = runInWorkers(
            count,
            [&](int j, WorkerProgress& progress) {
                return o.playerMode() ? runPlayerWorker(plan, first + j, &progress)
                                      : runMachineWorker(plan, first + j, &progress);
            },
            [&](uint64_t done) { p.bar.update(p.cluster.progress(p.localDoneBefore + done)); });
        mine.ok = result.ok;
        mine.bytes = result.ok ? serialize(result.merged) : result.error;
    }
    p.localDoneBefore += localUnits;
    std::vector<Cluster::Part> parts = p.cluster.collect(mine, [&](uint64_t all) { p.bar.update(all); });
    RunOutcome outcome;
    for (size_t r = 0; r < parts.size(); ++r) {
        std::string who = p.cluster.size() > 1 ? "process " + std::to_string(r) + ": " : "";
        if (!parts[r].ok) {
            outcome.error = who + parts[r].bytes;
            return outcome;
        }
        if (parts[r].bytes.empty()) {
            continue; // it ran no worker
        }
        RunSums sums;
        if (!deserialize(parts[r].bytes, sums)) {
            outcome.error = who + "unreadable sums";
            return outcome;
        }
        outcome.merged.merge(sums);
    }
    outcome.ok = true;
    outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The sums tell whether every process played its whole share.
    uint64_t played = o.playerMode() ? outcome.merged.players.size() : outcome.merged.rounds;
    if (p.cluster.isRoot() && played < units) {
        outcome.stoppedBy = stopReason();
    }
    return outcome;
}

RunInfo runInfo(SimPlan const& plan, RunOutcome const& run) {
    SimOptions const& o = plan.options;
    RunInfo info;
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
    info.seconds = run.seconds;
    info.timing = o.timing;
    info.stoppedBy = run.stoppedBy;
    info.unitsAsked = o.playerMode() ? o.players : o.spins;
    return info;
}

bool writeText(std::string const& path, std::string const& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    return bool(out);
}

// One level (or player mode) and one tuning: the par sheet.
int runSingle(Program& p, std::vector<TuningOverride> const& tuning) {
    SimOptions const& o = p.o;
    SimPlan plan;
    plan.options = o;
    plan.tuning = tuning;
    if (!o.playerMode()) {
        plan.stake = resolveMachineStake(o);
        if (!plan.stake.error.empty()) {
            return usageError(p.cluster, plan.stake.error);
        }
    }
    RunOutcome run = play(p, plan);
    p.bar.finish();
    if (!p.cluster.isRoot()) {
        return 0;
    }
    if (!run.ok) {
        std::fprintf(stderr, "slotgame-sim: %s\n", run.error.c_str());
        return 1;
    }
    RunInfo info = runInfo(plan, run);
    RuleLabels labels = machineRuleLabels();
    std::string text = o.json ? formatJson(info, run.merged,
                                           "\"combinations\":" + formatCombinationsJson(labels, run.merged))
                              : formatTable(info, run.merged) + formatCombinationsTable(labels, run.merged);
    std::fputs(text.c_str(), stdout);

    int status = 0;
    if (!o.csvFile.empty() && !writeText(o.csvFile, formatCombinationsCsv(labels, run.merged))) {
        std::fprintf(stderr, "slotgame-sim: cannot write %s\n", o.csvFile.c_str());
        status = 1;
    }
    if (!o.plotDir.empty()) {
        std::string error;
        if (!writePlots(o.plotDir, run.merged, error)) {
            std::fprintf(stderr, "slotgame-sim: %s\n", error.c_str());
            status = 1;
        }
    }
    if (o.writeStore) {
        std::string path = writeTuningToPlayerStore(plan.tuning, o.dataDir);
        std::fprintf(stderr, "slotgame-sim: wrote %zu tuning override%s into %s\n", plan.tuning.size(),
                     plan.tuning.size() == 1 ? "" : "s", path.c_str());
    }
    return status != 0 ? status : stoppedStatus(info.stoppedBy);
}

// Each level of `levels` with one tuning; answers false after reporting a failure.
bool playLevels(Program& p, std::vector<int> const& levels, std::vector<TuningOverride> const& tuning,
                bool largestStake, std::vector<LevelRun>& runs, int& status) {
    for (int level : levels) {
        SimPlan plan;
        plan.options = p.o;
        plan.options.level = level;
        if (largestStake) {
            plan.options.bet = 0;
            plan.options.lines = 0;
        }
        plan.tuning = tuning;
        plan.stake = resolveMachineStake(plan.options);
        if (!plan.stake.error.empty()) {
            p.bar.finish();
            status = usageError(p.cluster, plan.stake.error);
            return false;
        }
        RunOutcome run = play(p, plan);
        if (p.cluster.isRoot() && !run.ok) {
            p.bar.finish();
            std::fprintf(stderr, "slotgame-sim: level %d: %s\n", level, run.error.c_str());
            status = 1;
            return false;
        }
        runs.push_back({runInfo(plan, run), std::move(run.merged)});
        // One process stops here; the processes of an MPI job all play every
        // level (each stops at once), since every run ends in a gathering.
        if (runs.back().info.stoppedBy != 0 && p.cluster.size() == 1) {
            break;
        }
    }
    return true;
}

LevelSeries seriesOf(std::string const& name, std::vector<LevelRun> const& runs) {
    LevelSeries series{name, {}};
    for (LevelRun const& r : runs) {
        ComponentFigures f = componentFigures(r.sums, r.sums.total);
        series.points.push_back({r.info.level, f.rtp.ratio, f.rtp.ciLow(), f.rtp.ciHigh()});
    }
    return series;
}

int writeLevelsChart(std::string const& folder, std::vector<LevelSeries> const& series) {
    std::string path, error;
    if (!writeLevelsPlot(folder, series, path, error)) {
        std::fprintf(stderr, "slotgame-sim: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "slotgame-sim: wrote %s\n", path.c_str());
    return 0;
}

RunInfo commonInfo(std::vector<LevelRun> const& runs, SimOptions const& o) {
    RunInfo common = runs.empty() ? RunInfo{} : runs.front().info;
    common.seed = o.seed;
    common.timing = o.timing;
    common.seconds = 0;
    for (LevelRun const& r : runs) {
        common.seconds += r.info.seconds;
        if (common.stoppedBy == 0) {
            common.stoppedBy = r.info.stoppedBy;
        }
    }
    return common;
}

// The levels' heading line on a stop: the level it came in and what that level played.
std::string stoppedLevelsLine(std::vector<LevelRun> const& runs, Cluster const& cluster) {
    for (LevelRun const& r : runs) {
        if (r.info.stoppedBy != 0) {
            return format("stopped early by %s at level %d: %s of %s paid spins played there; the levels after it %s\n",
                          stopSignalName(r.info.stoppedBy), r.info.level, grouped(r.sums.rounds).c_str(),
                          grouped(r.info.unitsAsked).c_str(),
                          cluster.size() == 1 ? "were not played" : "played only briefly");
        }
    }
    return "";
}

int runLevels(Program& p, std::vector<TuningOverride> const& tuning) {
    std::vector<LevelRun> runs;
    int status = 0;
    if (!playLevels(p, p.o.levels, tuning, true, runs, status)) {
        return status;
    }
    p.bar.finish();
    if (!p.cluster.isRoot()) {
        return 0;
    }
    RunInfo common = commonInfo(runs, p.o);
    std::string text = p.o.json ? formatLevelsJson(runs, common)
                                : formatLevelsTable(runs, "slotgame-sim: RTP by level, machine mode\n" +
                                                              stoppedLevelsLine(runs, p.cluster));
    std::fputs(text.c_str(), stdout);
    status = writeLevelsChart(p.o.plotDir.empty() ? "." : p.o.plotDir, {seriesOf("", runs)});
    return status != 0 ? status : stoppedStatus(common.stoppedBy);
}

int runCompare(Program& p) {
    SimOptions const& o = p.o;
    std::vector<TuningOverride> tuning[2];
    for (int k = 0; k < 2; ++k) {
        if (!loadTuning(p.cluster, o.compareFiles[k], tuning[k])) {
            return 2;
        }
    }
    bool several = !o.levels.empty();
    std::vector<int> levels = several ? o.levels : std::vector<int>{o.level};
    std::vector<LevelRun> runs[2];
    int status = 0;
    for (int k = 0; k < 2; ++k) {
        if (k == 1 && !runs[0].empty() && runs[0].back().info.stoppedBy != 0 && p.cluster.size() == 1) {
            break; // stopped in the first variant: the second is not played
        }
        if (!playLevels(p, levels, tuning[k], several, runs[k], status)) {
            return status;
        }
    }
    p.bar.finish();
    if (!p.cluster.isRoot()) {
        return 0;
    }
    RunInfo common = commonInfo(runs[0], o);
    RunInfo second = commonInfo(runs[1], o);
    common.seconds += second.seconds;
    common.stoppedBy = common.stoppedBy != 0 ? common.stoppedBy : second.stoppedBy;
    if (runs[0].size() != runs[1].size()) {
        std::fprintf(stderr, "slotgame-sim: stopped early by %s before both variants were played: no comparison\n",
                     stopSignalName(common.stoppedBy));
        return stoppedStatus(common.stoppedBy);
    }
    std::string note = stoppedLevelsLine(runs[0], p.cluster) + stoppedLevelsLine(runs[1], p.cluster);
    std::string text = o.json ? formatCompareJson(runs[0], runs[1], o.compareFiles[0], o.compareFiles[1], common)
                              : formatCompareTable(runs[0], runs[1], o.compareFiles[0], o.compareFiles[1],
                                                   "slotgame-sim: two tuning variants, machine mode\n" + note);
    std::fputs(text.c_str(), stdout);
    if (several || !o.plotDir.empty()) {
        status = writeLevelsChart(o.plotDir.empty() ? "." : o.plotDir,
                                  {seriesOf("A: " + o.compareFiles[0], runs[0]), seriesOf("B: " + o.compareFiles[1], runs[1])});
    }
    return status != 0 ? status : stoppedStatus(common.stoppedBy);
}

} // namespace

int runSimProgram(std::vector<std::string> const& args, Cluster& cluster) {
    ParsedOptions parsed = parseOptions(args);
    if (!parsed.error.empty()) {
        return usageError(cluster, parsed.error);
    }
    SimOptions const& o = parsed.options;
    if (o.help) {
        if (cluster.isRoot()) {
            std::fputs(usageText().c_str(), stdout);
        }
        return 0;
    }
    // A chart folder that cannot be made is refused before the run, and nothing is created.
    if (!o.plotDir.empty()) {
        std::string problem = plotFolderProblem(o.plotDir);
        if (!problem.empty()) {
            if (cluster.isRoot()) {
                std::fprintf(stderr, "slotgame-sim: %s\n", problem.c_str());
            }
            return 2;
        }
    }
    std::vector<TuningOverride> tuning;
    if (!o.tuningFile.empty() && !loadTuning(cluster, o.tuningFile, tuning)) {
        return 2;
    }
    // From here a first Ctrl-C or SIGTERM stops the run early with its figures so far.
    installStopHandlers();
    long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    int localJobs = o.jobs > 0 ? o.jobs : cluster.defaultJobs(int(cores > 0 ? cores : 1));
    WorkerRange range = cluster.workers(localJobs);

    uint64_t units = o.playerMode() ? o.players : o.spins;
    uint64_t runs = std::max<size_t>(o.levels.size(), 1) * (o.compareMode() ? 2 : 1);
    bool showProgress = cluster.isRoot() && (o.progress == ProgressMode::On ||
                                             (o.progress == ProgressMode::Auto && ::isatty(STDERR_FILENO)));
    ProgressBar bar(units * runs, o.playerMode() ? "players" : "spins", showProgress);
    Program program{cluster, o, bar, range};
    if (o.compareMode()) {
        return runCompare(program);
    }
    if (!o.levels.empty()) {
        return runLevels(program, tuning);
    }
    return runSingle(program, tuning);
}

} // namespace sim
