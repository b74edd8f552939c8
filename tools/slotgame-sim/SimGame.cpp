// The workers' play: the game's own spin cycle (state/SpinCycle), with each
// bonus game's wheels played by the wheel's rules and paid as the game pays
// them. Nothing of the rules is repeated here; this file only decides when to
// tap, keeps machine mode's level and balance in place, and counts.
#include <cstdlib>

#include "app/bridges/BellwickGateway.h"
#include "core/GameClock.h"
#include "core/ModelLevel.h"
#include "core/ModelRecords.h"
#include "core/SequenceGenParams.h"
#include "core/SpinSequenceManager.h"
#include "core/WheelOfFortuneRules.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/PlayerManager.h"
#include "state/SpinCycle.h"
#include "state/UserVarsManager.h"
#include "tools/slotgame-sim/SimWorker.h"

namespace sim {

namespace {

// The clock of a headless game: it starts here and moves on before every attempt.
constexpr int64_t kStartTime = 1700000000;
constexpr int64_t kSecondsPerAttempt = 5;
// How often a worker publishes its progress.
constexpr uint64_t kProgressEvery = 4096;

void applyTuning(std::vector<TuningOverride> const& tuning) {
    for (TuningOverride const& o : tuning) {
        if (o.isInt) {
            SequenceGenParams::setStoredIntValue(o.name, o.level, o.intValue);
        } else {
            SequenceGenParams::setStoredFloatValue(o.name, o.level, o.floatValue);
        }
    }
}

// A fresh game as after a new installation and launch: a new in-memory store
// with the tuning overrides, a fresh player at `level`, fresh generator and
// wheel state, nothing registered on the bridge (no advertisement is ever
// ready), the random generator seeded, then the loader's core start-up and the
// gameplay scene's creation.
void startFreshGame(SpinCycle& cycle, uint64_t seed, int level, std::vector<TuningOverride> const& tuning) {
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    SpinSequenceManager::manager() = SpinSequenceManager();
    // The sums read a paying line's rule and win, never its texts.
    SpinSequenceManager::manager().setFullLineRecords(false);
    SpinSequenceManager::resetFreeSpinAwards();
    SequenceGenParams::incBuildVersion();
    WheelOfFortuneRules::resetCoinsRewardOrder();
    applyTuning(tuning);
    if (level != 1) {
        PlayerManager::manager()->setLevel(level);
    }
    GameClock::setFixed(kStartTime);
    srand48(long(seed));
    BellwickGateway::gateway()->startSession();
    SpinCycle::initCoreManagers();
    cycle.createGameplay();
}

// The current round: a paid spin and everything it led to.
struct Round {
    bool open = false;
    int64_t stake = 0;
    int64_t base = 0;
    int64_t free = 0;
    int64_t bonus = 0;
    int seriesRule = -1; // the special rule of the paid spin that started a free-spins series
};

class Recorder {
public:
    Recorder(RunSums& sums, std::vector<uint64_t> checkpoints, uint64_t blockSize)
        : sums_(sums), checkpointAt_(std::move(checkpoints)), blockSize_(blockSize) {}

    void startPaidSpin(int64_t stake) {
        finishRound();
        round_ = Round{true, stake, 0, 0, 0, -1};
    }

    // The paid spin's special rule that started a free-spins series.
    void seriesStartedBy(int rule) { round_.seriesRule = rule; }

    // A generated spin's line win, paid or free.
    void spinWin(bool freeSpin, int64_t win) {
        ComponentSums& part = freeSpin ? sums_.free : sums_.base;
        part.units += 1;
        part.hits += win > 0 ? 1 : 0;
        (freeSpin ? round_.free : round_.base) += win;
    }

    void bonusWin(int64_t win) { round_.bonus += win; }

    void finishRound() {
        if (!round_.open) {
            return;
        }
        round_.open = false;
        int64_t s = round_.stake;
        int64_t total = round_.base + round_.free + round_.bonus;
        sums_.rounds += 1;
        sums_.stake += s;
        sums_.stakeSquared += Int128(s) * s;
        sums_.base.addRound(round_.base, s);
        sums_.free.addRound(round_.free, s);
        sums_.bonus.addRound(round_.bonus, s);
        sums_.bonus.units += 1;
        sums_.bonus.hits += round_.bonus > 0 ? 1 : 0;
        sums_.total.addRound(total, s);
        sums_.total.units += 1;
        sums_.total.hits += total > 0 ? 1 : 0;
        sums_.histogram[size_t(histogramBin(total, s))] += 1;
        if (round_.free != 0) {
            RuleTable& rules = sums_.rules;
            if (round_.seriesRule >= 0 && size_t(round_.seriesRule) < rules.baseSpecial.size()) {
                rules.baseSpecial[size_t(round_.seriesRule)].win += round_.free;
            } else {
                rules.freeWinUnattributed += round_.free;
            }
        }
        if (nextCheckpoint_ < checkpointAt_.size() && sums_.rounds == checkpointAt_[nextCheckpoint_]) {
            sums_.checkpoints.push_back({sums_.rounds, sums_.stake, sums_.total.win});
            ++nextCheckpoint_;
        }
        if (blockSize_ > 0) {
            block_.stake += s;
            block_.win += total;
            if (++blockRounds_ == blockSize_) {
                sums_.blocks.push_back(block_);
                block_ = BlockSums{};
                blockRounds_ = 0;
            }
        }
    }

private:
    RunSums& sums_;
    std::vector<uint64_t> checkpointAt_;
    size_t nextCheckpoint_ = 0;
    uint64_t blockSize_;
    uint64_t blockRounds_ = 0;
    BlockSums block_;
    Round round_;
};

// One attempt of the game, from the tap to the credit. Answers false when no
// spin could start (the game goes back to the main menu).
class Player {
public:
    Player(SpinCycle& cycle, RunSums& sums, Recorder& recorder)
        : cycle_(cycle), sums_(sums), recorder_(recorder), engine_(SpinSequenceManager::manager()) {
        cycle_.setFillsLinesToShow(false);
    }

    bool playOneSpin() {
        PlayerManager* player = PlayerManager::manager();
        bool freeSpin = player->getFreeSpinsCount() > 0;
        SpinCycle::Start start;
        do {
            GameClock::advance(kSecondsPerAttempt);
            start = player->isAutoSpinEnabled() ? cycle_.spinActionStart(false) : cycle_.tapSpinButton();
        } while (start == SpinCycle::Start::AutoSpinStopped);
        if (start != SpinCycle::Start::Spun) {
            return false;
        }
        ModelLevel* model = cycle_.model();
        LastSpinEventParamsStruct const& spin = model->logic_lastSpin;
        if (!freeSpin) {
            recorder_.startPaidSpin(spin.totalBet.amount);
        } else {
            sums_.freeSpinsPlayed += 1;
        }
        countDecision(spin);
        recorder_.spinWin(freeSpin, spin.totalWin.amount);
        std::vector<RuleSums>& pays = freeSpin ? sums_.rules.freePay : sums_.rules.basePay;
        for (SlotWinLineStruct const& line : spin.winLines) {
            if (size_t(line.ruleIndex) < pays.size()) {
                RuleSums& rule = pays[size_t(line.ruleIndex)];
                rule.hits += 1;
                rule.win += line.winAmount.amount;
            }
        }

        cycle_.applyLevelUp();
        cycle_.spinActionDidComplete();
        while (cycle_.announceNextSpecial()) {
            SlotWinSpecialStruct special = *cycle_.currentSpecial();
            cycle_.closeCurrentSpecial(special.actionValue);
            std::vector<RuleSums>& specials = freeSpin ? sums_.rules.freeSpecial : sums_.rules.baseSpecial;
            RuleSums* rule = size_t(special.ruleIndex) < specials.size() ? &specials[size_t(special.ruleIndex)] : nullptr;
            if (rule != nullptr) {
                rule->hits += 1;
            }
            switch (special.action) {
            case kSpecialWinActionFreeSpins:
                sums_.freeSpinsTriggers += 1;
                sums_.freeSpinsAwarded += uint64_t(special.actionValue);
                if (rule != nullptr) {
                    rule->units += uint64_t(special.actionValue);
                }
                if (!freeSpin) {
                    recorder_.seriesStartedBy(special.ruleIndex);
                }
                break;
            case kSpecialWinActionBonusGame:
                playBonusGame(special.actionValue, rule);
                break;
            case kSpecialWinActionMegaWin:
                sums_.bigWins += 1;
                break;
            default:
                break;
            }
        }
        cycle_.creditTotalWin();
        return true;
    }

private:
    void countDecision(LastSpinEventParamsStruct const& spin) {
        SpinSequenceManager const& engine = engine_;
        UserMoney const& stepWin = spin.stepWin;
        bool met = engine.shouldWin ? (stepWin > UserMoney::ZERO &&
                                       (engine.maxWin <= UserMoney::ZERO || stepWin <= engine.maxWin))
                                    : stepWin == UserMoney::ZERO;
        sums_.generatedSpins += 1;
        sums_.decisionsMissed += met ? 0 : 1;
        sums_.addWinChance(engine.winChance);
    }

    // The bonus scene: its wheels one after another, each win credited by its notification.
    void playBonusGame(int rounds, RuleSums* rule) {
        sums_.bonusGames += 1;
        PlayerManager* player = PlayerManager::manager();
        BonusGameOutcome outcome = ::playBonusGame(rounds, [&](UserMoney const& win) {
            cycle_.present(SpinNotification::coinsReward(win));
            player->setCoinsAmount(player->getCoinsAmount() + win);
            recorder_.bonusWin(win.amount);
        });
        sums_.bonusWheels += uint64_t(outcome.wheels);
        if (rule != nullptr) {
            rule->units += uint64_t(outcome.wheels);
            rule->win += outcome.total.amount;
        }
    }

    SpinCycle& cycle_;
    RunSums& sums_;
    Recorder& recorder_;
    SpinSequenceManager const& engine_;
};

} // namespace

RunSums runMachineWorker(SimPlan const& plan, int index, WorkerProgress* progress) {
    RunSums sums;
    uint64_t spins = spinsOfWorker(plan.options.spins, plan.jobs, index);
    Recorder recorder(sums, checkpointRounds(spinsOfWorker(plan.options.spins, plan.jobs, plan.jobs - 1)),
                      plan.options.blockSize);
    SpinCycle cycle;
    startFreshGame(cycle, derivedSeed(plan.options.seed, uint64_t(index)), plan.options.level, plan.tuning);
    ModelLevel* model = cycle.model();
    sums.rules.resize(model->logic_winRules.size(), model->logic_specialRules.size());
    PlayerManager* player = PlayerManager::manager();
    UserMoney balance(static_cast<long long>(plan.stake.balance));
    Player game(cycle, sums, recorder);
    uint64_t paid = 0;
    for (;;) {
        bool freeSpin = player->getFreeSpinsCount() > 0;
        if (!freeSpin && paid == spins) {
            break; // the last round's free spins are played out first
        }
        // The machine, not the player: same level, same stake, same balance before every spin.
        // Only what the last spin changed is written back.
        model->logic_betValue = UserMoney(static_cast<long long>(plan.stake.bet));
        model->logic_linesCount = plan.stake.lines;
        if (player->getCoinsAmount() != balance) {
            player->setCoinsAmount(balance);
        }
        if (player->getLevelExperience() != 0) {
            player->setLevelExperience(0);
        }
        if (!game.playOneSpin()) {
            break; // cannot happen while the balance covers the stake
        }
        if (!freeSpin && (++paid % kProgressEvery) == 0 && progress != nullptr) {
            progress->done.store(paid, std::memory_order_relaxed);
            if (progress->stop.load(std::memory_order_relaxed)) {
                spins = paid; // asked to stop: this round's free spins, then the sums
            }
        }
    }
    recorder.finishRound();
    if (progress != nullptr) {
        progress->done.store(paid, std::memory_order_relaxed);
    }
    return sums;
}

RunSums runPlayerWorker(SimPlan const& plan, int index, WorkerProgress* progress) {
    RunSums sums;
    uint64_t done = 0;
    for (uint64_t p = uint64_t(index); p < plan.options.players; p += uint64_t(plan.jobs)) {
        if (progress != nullptr && progress->stop.load(std::memory_order_relaxed)) {
            break; // asked to stop: the players played so far
        }
        RunSums playerSums;
        Recorder recorder(playerSums, {}, 0);
        SpinCycle cycle;
        startFreshGame(cycle, derivedSeed(plan.options.seed, p), 1, plan.tuning);
        playerSums.rules.resize(cycle.model()->logic_winRules.size(), cycle.model()->logic_specialRules.size());
        Player game(cycle, playerSums, recorder);
        PlayerManager* player = PlayerManager::manager();
        PlayerOutcome outcome;
        // A paid spin counts once; the free spins it led to play on after the cap.
        while (outcome.spins < plan.options.spins || player->getFreeSpinsCount() > 0) {
            bool freeSpin = player->getFreeSpinsCount() > 0;
            if (!game.playOneSpin()) {
                outcome.broke = true;
                break;
            }
            outcome.spins += freeSpin ? 0 : 1;
            if (!freeSpin && outcome.spins % kProgressEvery == 0 && progress != nullptr &&
                progress->stop.load(std::memory_order_relaxed)) {
                return sums; // asked to stop: a player cut short would bend the players' figures
            }
        }
        recorder.finishRound();
        outcome.level = player->getLevel();
        playerSums.players.push_back(outcome);
        sums.merge(playerSums);
        if (progress != nullptr) {
            progress->done.store(++done, std::memory_order_relaxed);
        }
    }
    return sums;
}

std::string writeTuningToPlayerStore(std::vector<TuningOverride> const& tuning, std::string const& dataDir) {
    if (!dataDir.empty()) {
        eng::setDataDirOverride(dataDir);
    }
    std::string path = eng::settingsFilePath();
    eng::setSettingsStore(eng::openSettingsStoreFile(path));
    UserVarsManager::manager()->resetForNewStore();
    applyTuning(tuning);
    UserVarsManager::manager()->saveLowLevelDataNow();
    eng::settingsStore().flush();
    return path;
}

} // namespace sim
