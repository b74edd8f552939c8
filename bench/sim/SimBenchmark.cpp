// Simulator throughput: whole spin cycles (generation, evaluation, experience,
// presentation, credit, bonus wheels) per second, in machine mode at level 1
// with the level's largest stake. items_per_second is spins per second.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include "tools/slotgame-sim/ParallelRun.h"
#include "tools/slotgame-sim/SimWorker.h"

namespace {

// The stake is worked out from the options, so the level must be set before that call.
sim::SimPlan machinePlan(uint64_t spins, int jobs) {
    sim::SimPlan plan;
    plan.options.spins = spins;
    plan.options.level = 1;
    plan.stake = sim::resolveMachineStake(plan.options);
    plan.jobs = jobs;
    return plan;
}

void BM_MachineSpinsOneWorker(benchmark::State& state) {
    uint64_t spins = uint64_t(state.range(0));
    sim::SimPlan plan = machinePlan(spins, 1);
    uint64_t seed = 1;
    for (auto _ : state) {
        // Each iteration plays with a new seed, yet every call starts again from 1, so the same
        // series is repeated.
        plan.options.seed = seed++;
        sim::RunSums sums = sim::runMachineWorker(plan, 0, nullptr);
        benchmark::DoNotOptimize(sums.rounds);
    }
    // Three iterations of 2,097,152 spins count as 6,291,456 items.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(spins));
}
BENCHMARK(BM_MachineSpinsOneWorker)->Arg(1 << 21)->Unit(benchmark::kMillisecond);

void BM_MachineSpinsAllCores(benchmark::State& state) {
    int jobs = int(::sysconf(_SC_NPROCESSORS_ONLN));
    // The argument is the share per core: with 8 cores the plan holds 16,777,216 spins, so the
    // work grows with the machine.
    uint64_t spins = uint64_t(state.range(0)) * uint64_t(jobs);
    sim::SimPlan plan = machinePlan(spins, jobs);
    uint64_t seed = 1;
    for (auto _ : state) {
        plan.options.seed = seed++;
        sim::ParallelResult result = sim::runInWorkers(
            jobs, [&](int index, sim::WorkerProgress& progress) { return sim::runMachineWorker(plan, index, &progress); },
            {});
        // SkipWithError() does not leave the loop by itself, hence the break.
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(result.merged.rounds);
    }
    state.counters["jobs"] = jobs;
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(spins));
}
// Wall-clock time is used because the spins run in workers, whose processor time the calling
// thread's own clock would miss.
BENCHMARK(BM_MachineSpinsAllCores)->Arg(1 << 21)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
