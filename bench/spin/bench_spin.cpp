// Time of one spin step (generateNextState) on the basic machine at player
// level 1 (10 lines) and level 80 (50 lines), and of the win evaluation
// alone; the "allocs" counter is heap allocations per call.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "core/GameClock.h"
#include "core/GameplayUI.h"
#include "core/HelperLogic.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"
#include "core/RulesContext.h"
#include "core/SpinSequenceManager.h"

// Every heap allocation of the program is counted here. GCC cannot see that
// the replaced new and delete pair up over malloc and free.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    std::abort();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class BenchPlayer : public PlayerInfo {
public:
    int level = 1;
    int getLevel() override { return level; }
    UserMoney getCoinsAmount() override { return UserMoney(1000000000LL); }
    int getFreeSpinsCount() override { return 0; }
    int getFreeSpinsMultiplier() override { return 1; }
};

struct Machine {
    explicit Machine(int level) {
        player.level = level;
        RulesContext::setPlayer(&player);
        GameplayUI::initDefaults(false);
        GameClock::setFixed(1700000000);
        ModelBuilder_BasicGame::initModelStates(&model);
        HelperLogic::setMaxAllowBetAndLines(&model);
        srand48(1);
        engine.newGameplayLaunched(&model);
        // Past the first spins, which always place the free-spins set.
        engine.fixUserDiWinFreeSpins();
    }
    ~Machine() { RulesContext::setPlayer(nullptr); }
    BenchPlayer player;
    ModelLevel model;
    SpinSequenceManager engine;
};

void newSpin(benchmark::State& state, int level) {
    Machine machine(level);
    long tries = 0;
    long before = allocations.load();
    for (auto _ : state) {
        machine.engine.generateNextState(&machine.model, true);
        tries += machine.engine.lastStepTries;
        benchmark::DoNotOptimize(machine.model.logic_lastSpin.totalWin);
    }
    double spins = static_cast<double>(state.iterations());
    state.counters["lines"] = machine.model.logic_linesCount;
    state.counters["tries"] = static_cast<double>(tries) / spins;
    state.counters["allocs"] = static_cast<double>(allocations.load() - before) / spins;
}

void BM_NewSpin_Level1_10Lines(benchmark::State& state) { newSpin(state, 1); }
void BM_NewSpin_Level80_50Lines(benchmark::State& state) { newSpin(state, 80); }

// The evaluation of one grid; paying or not as the grid of the last spin was.
void evaluate(benchmark::State& state, bool paying) {
    Machine machine(80);
    for (int i = 0; i < 1000; ++i) {
        machine.engine.generateNextState(&machine.model, true);
        bool pays = machine.model.logic_lastSpin.stepWin > UserMoney::ZERO;
        if (pays == paying) {
            break;
        }
    }
    machine.model.logic_lastSpin.totalWin = UserMoney::ZERO;
    machine.model.logic_lastSpin.stepWin = UserMoney::ZERO;
    long before = allocations.load();
    size_t lines = 0;
    for (auto _ : state) {
        LastSpinEventParamsStruct result = machine.engine.checkWinStates(&machine.model, true);
        lines = result.winLines.size();
        benchmark::DoNotOptimize(result.totalWin);
    }
    state.counters["paying_lines"] = static_cast<double>(lines);
    state.counters["allocs"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}

void BM_CheckWinStates_50Lines_NoWin(benchmark::State& state) { evaluate(state, false); }
void BM_CheckWinStates_50Lines_Paying(benchmark::State& state) { evaluate(state, true); }

} // namespace

BENCHMARK(BM_NewSpin_Level1_10Lines);
BENCHMARK(BM_NewSpin_Level80_50Lines);
BENCHMARK(BM_CheckWinStates_50Lines_NoWin);
BENCHMARK(BM_CheckWinStates_50Lines_Paying);
