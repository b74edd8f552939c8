// What the player state costs per call with the in-memory store, and a whole
// headless spin cycle; "allocs" counts heap allocations per iteration.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinLedger.h"
#include "state/PlayStats.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "state/UserVarsManager.h"
#include "bench/state/CountingAllocator.h"

namespace {

// The store is replaced first and the two managers are reset after it, so nothing an earlier
// benchmark wrote carries over.
void freshPlayer() {
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
}

// The caller reads the count after its set-up and right before its loop, so only the loop's
// allocations are charged. They are divided by the iterations: 3000 allocations over 1000
// iterations show as 3.
void reportAllocations(benchmark::State& state, long before) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocationCount() - before), benchmark::Counter::kAvgIterations);
}

// Built at compile time, so the fixed-key benchmarks pay nothing for making the key, while
// BM_GetIntTextKey passes text on every call.
constexpr UserVarsKey kLevel("Player:lvl");

void BM_GetIntFixedKey(benchmark::State& state) {
    freshPlayer();
    auto* vars = UserVarsManager::manager();
    // One read before the count is taken keeps any first-use cost out of the figures.
    vars->getInt(kLevel, 1);
    long before = allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars->getInt(kLevel, 1));
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_GetIntFixedKey);

void BM_GetIntTextKey(benchmark::State& state) {
    freshPlayer();
    auto* vars = UserVarsManager::manager();
    vars->getInt("Player:lvlexp", 0);
    long before = allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(vars->getInt("Player:lvlexp", 0));
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_GetIntTextKey);

void BM_SetIntUnchanged(benchmark::State& state) {
    freshPlayer();
    auto* vars = UserVarsManager::manager();
    // Stores the value beforehand, so even the first timed write finds 3 already there.
    vars->setInt(kLevel, 3);
    long before = allocationCount();
    for (auto _ : state) {
        vars->setInt(kLevel, 3);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_SetIntUnchanged);

void BM_SetIntChanged(benchmark::State& state) {
    freshPlayer();
    auto* vars = UserVarsManager::manager();
    int value = 0;
    long before = allocationCount();
    for (auto _ : state) {
        // Counting up makes every write differ from the one before: 1, 2, 3 and so on.
        vars->setInt(kLevel, ++value);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_SetIntChanged);

void BM_GetCoinsAmount(benchmark::State& state) {
    freshPlayer();
    auto* player = PlayerManager::manager();
    player->getCoinsAmount();
    long before = allocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(player->getCoinsAmount());
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_GetCoinsAmount);

void BM_DebitCoins(benchmark::State& state) {
    freshPlayer();
    auto* player = PlayerManager::manager();
    // Enough for 400,000,000 debits of 2500 before the balance reaches zero.
    player->setCoinsAmount(UserMoney(1000000000000LL));
    long before = allocationCount();
    for (auto _ : state) {
        // One iteration is a read and a write together, not the write alone.
        player->setCoinsAmount(player->getCoinsAmount() - UserMoney(2500));
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_DebitCoins);

// One whole spin as slotgame-spin plays it, balance kept topped up.
void BM_SpinCycle(benchmark::State& state) {
    freshPlayer();
    GameClock::setFixed(1700000000);
    srand48(1);
    SpinCycle::initCoreManagers();
    SpinCycle cycle;
    cycle.setFillsLinesToShow(false);
    cycle.createGameplay();
    auto* player = PlayerManager::manager();
    long before = allocationCount();
    for (auto _ : state) {
        // The clock is fixed, so game time moves only by this step.
        GameClock::advance(5);
        // The top-up is inside the timing but rare: it lifts the balance from under 1,000,000 to
        // 1,000,000,000.
        if (player->getCoinsAmount() < UserMoney(1000000)) {
            player->setCoinsAmount(UserMoney(1000000000LL));
        }
        SpinCycle::Start start = player->isAutoSpinEnabled() ? cycle.spinActionStart(false) : cycle.tapSpinButton();
        // A turn that did not spin still counts as an iteration, so the averages include it.
        if (start != SpinCycle::Start::Spun) {
            continue;
        }
        // The level-up is applied before the spin is completed, and the presentation runs last.
        cycle.applyLevelUp();
        cycle.spinActionDidComplete();
        cycle.runPresentation();
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_SpinCycle);

// One round's ledger entry with the statistics it counts, after Arg rounds were
// written: the cost must stay the same however long the save has been played.
void BM_LedgerRoundAfterRounds(benchmark::State& state) {
    freshPlayer();
    PlayStats::startSession();
    GameClock::setFixed(1700000000);
    // One entry is filled once and reused; play() changes only its win and balance, so building
    // the entry is not part of the cost.
    CoinLedgerEntry round;
    round.kind = CoinLedgerEntry::Kind::Round;
    round.stake = 2500;
    round.betPerLine = 50;
    round.lines = 50;
    round.columns = 5;
    round.rows = 3;
    round.grid = "111234564578934";
    round.payingLines.push_back({1, 750, {0, 0, 0, 0, 0}});
    round.specials.push_back({"7", 3, 1, 10, 2});
    int64_t balance = 1000000;
    auto play = [&](int64_t win) {
        round.win = win;
        // The stake is taken off and the win added: from 1,000,000, a round that wins 750 leaves
        // 998,250.
        balance += win - round.stake;
        round.balance = balance;
        CoinLedger::append(round);
    };
    for (int64_t n = 0; n < state.range(0); ++n) {
        // Every seventh round wins, each time more than before: 750, 757, 764. After 1000 rounds
        // the biggest win is 1744, so the timed wins of 750 set no new record there.
        play(n % 7 == 0 ? 750 + n : 0); // now and then a new biggest win
    }
    long before = allocationCount();
    for (auto _ : state) {
        play(750);
    }
    reportAllocations(state, before);
}
BENCHMARK(BM_LedgerRoundAfterRounds)->Arg(0)->Arg(1000)->Arg(100000)->ArgNames({"rounds"});

// The game's file store: one committed write, and a write followed by the flush of an unbound commit.
void BM_SqliteWrite(benchmark::State& state) {
    // The process id in the name keeps two runs at the same time from sharing a file.
    std::string folder = std::filesystem::temp_directory_path() / ("slotgame-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        // The inner block ends the store's life before its folder is removed.
        auto store = eng::openSettingsStoreFile(folder + "/settings.sqlite");
        bool flush = state.range(0) != 0;
        int value = 0;
        for (auto _ : state) {
            store->setIntegerForKey("Player:c1", ++value);
            if (flush) {
                store->flush();
            }
        }
    }
    std::error_code ec;
    // This overload reports failure through the error code instead of throwing, so leftover files
    // do not end the run.
    std::filesystem::remove_all(folder, ec);
}
BENCHMARK(BM_SqliteWrite)->Arg(0)->Arg(1)->ArgNames({"flush"});

} // namespace
