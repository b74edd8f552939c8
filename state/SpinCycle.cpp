/*
 * Carries a spin from its stake to its credited win, passing state between the level model, the
 * player, the spin engine and the coin keeper. createGameplay() has to run before any spin,
 * because it builds the model that the later steps dereference. The result of a spin lives in the
 * model's logic_lastSpin: starting or continuing a spin fills it, the announcements take special
 * wins off its front, and the credit reads its total. Two flags, levelUpPending_ and winCredited_,
 * keep a level-up and a credit from being applied twice. Notifications pass through present(),
 * which may also stop auto-spin.
 */
#include "state/SpinCycle.h"

#include <optional>

#include "core/GameplayUI.h"
#include "core/HelperLogic.h"
#include "core/LevelManager.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/SettingsStore.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "state/RewardsManager.h"

namespace {

// Part of the stored key ("rwrdS:1001"), so another number would lose the time of the last
// collection.
constexpr int kShortTimeRewardSlot = 1001;

} // namespace

// Must run before the rewards are queried. Until then the daily cycle has one goal, so a stored
// goal of 3 would read as 1, and a slot without a timeout has no waiting time.
void SpinCycle::initCoreManagers() {
    RewardsManager::manager()->dailyReward_setGoalsCount(ModelBuilder::DailyRewardCount());
    RewardsManager::manager()->shortTimeReward_setRewardTimeout(kShortTimeRewardSlot, ModelBuilder::ShortTimeRewardTimeout());
    PlayerManager::manager()->setExperienceForLevelCallback(
        [](int level) { return LevelManager::manager().getExperienceForLevel(level); });
}

SpinCycle::SpinCycle() : engine_(SpinSequenceManager::manager()) {}
// Defined here, where ModelLevel is complete: the header merely declares it, and unique_ptr needs
// the full type to delete it.
SpinCycle::~SpinCycle() = default;

// The model is filled before the stake is chosen from it, and the engine comes last because it
// makes the initial grid from that model.
void SpinCycle::createGameplay() {
    GameplayUI::initDefaults(false);
    model_ = std::make_unique<ModelLevel>();
    ModelBuilder::initModelStatesAndGameplayUI(model_.get());
    HelperLogic::setMaxAllowBetAndLines(model_.get());
    PlayerManager::manager()->newGameplayLaunched();
    if (CoinKeeper::isEnabled()) {
        // Whatever an earlier screen left owed is paid; a free-spins series goes on.
        CoinKeeper::settle();
        // Restored after newGameplayLaunched(), which starts with fresh free spins and would
        // otherwise wipe the series.
        CoinKeeper::Series const series = CoinKeeper::savedSeries();
        if (series.left > 0) {
            PlayerManager::manager()->restoreFreeSpinsSeries(series.left, series.multiplier, series.total);
        }
    }
    engine_.newGameplayLaunched(model_.get());
    levelUpPending_ = false;
    winCredited_ = false;
}

// With auto-spin off first, a bet the balance cannot cover is lowered rather than answered with
// AutoSpinStopped.
SpinCycle::Start SpinCycle::tapSpinButton() {
    disableAutoSpinIfRequired();
    return spinActionStart(false);
}

SpinCycle::Start SpinCycle::spinActionStart(bool autoSpin) {
    PlayerManager* player = PlayerManager::manager();
    ModelLevel* model = model_.get();
    bool const saving = CoinKeeper::isEnabled();
    // Done before the balance is read below, so coins paid here already count towards the next
    // bet.
    if (saving && (CoinKeeper::owedCoins() > UserMoney::ZERO || CoinKeeper::doubleUpInPlay() > UserMoney::ZERO ||
                   CoinKeeper::isRoundOpen())) {
        // A round whose presentation was cut short is paid before the next one is staked.
        CoinKeeper::settle();
    }
    // Switching auto-spin on may lower the stake, but its following spins pass false and do not.
    // With a bet of 500 and 300 coins, the first call picks an affordable stake, while a later one
    // stops auto-spin.
    if (autoSpin) {
        if (model->getTotalBet() > player->getCoinsAmount()) {
            HelperLogic::setMaxAllowBetAndLines(model);
        }
        player->setAutoSpinState(true);
    }
    // Fixed once, so the debit and the recorded facts agree. The count drops in
    // spinActionDidComplete(), so the last spin of a series still sees 1 here and is free.
    bool const freeSpin = player->getFreeSpinsCount() > 0;
    UserMoney stake = UserMoney::ZERO;
    if (!freeSpin) {
        UserMoney coins = player->getCoinsAmount();
        UserMoney bet = model->getTotalBet();
        if (bet > coins) {
            if (player->isAutoSpinEnabled()) {
                disableAutoSpinIfRequired();
                return Start::AutoSpinStopped;
            }
            HelperLogic::setMaxAllowBetAndLines(model);
            // Read again because the stake may just have been lowered. If it is still too high,
            // the return comes before any debit.
            bet = model->getTotalBet();
            if (bet > coins) {
                return Start::BackToMainMenu;
            }
        }
        stake = bet;
    }
    // The debit, the grid, the experience and everything the grid awards: saved
    // together (in the game) before the reels move.
    std::optional<eng::SettingsTransaction> round;
    // Opened after the early returns, so a refused spin starts no transaction. It closes when
    // `round` is destroyed on return, after recordRound().
    if (saving) {
        round.emplace(eng::settingsStore());
    }
    if (!freeSpin) {
        player->setCoinsAmount(player->getCoinsAmount() - stake);
    }
    // Cleared here and not in spinActionContinue(), so all steps of a cascade share one credit.
    winCredited_ = false;
    engine_.generateNextState(model, true);

    // The experience for the spin itself; a level-up stops auto-spin and brings the level-up scene.
    levelUpPending_ = player->setExperienceGain(HelperLogic::getExperienceByCoinsAmount(model, UserMoney::ZERO));
    if (levelUpPending_) {
        disableAutoSpinIfRequired();
    }
    if (saving) {
        CoinKeeper::RoundFacts facts;
        facts.stake = stake;
        facts.freeSpin = freeSpin;
        // Still includes the spin just generated, since it has not been completed yet.
        facts.seriesLeft = player->getFreeSpinsCount();
        facts.seriesMultiplier = player->getFreeSpinsMultiplier();
        facts.seriesTotal = player->getFreeSpinsTotalWin();
        // The level's coins are recorded as part of the round now; applyLevelUp() collects them
        // later.
        if (levelUpPending_) {
            facts.levelReached = player->getLevel();
            facts.levelReward = ModelBuilder::RewardOnReachLevel(facts.levelReached);
        }
        CoinKeeper::recordRound(model, facts);
    }
    return Start::Spun;
}

// The total grows over the steps of a cascade, so just the difference is added to the debt: from
// 120 to 200, another 80 is owed.
void SpinCycle::spinActionContinue() {
    UserMoney const before = model_->logic_lastSpin.totalWin;
    engine_.generateNextState(model_.get(), false);
    CoinKeeper::oweMoreForRound(model_->logic_lastSpin.totalWin - before);
}

void SpinCycle::disableAutoSpinIfRequired() {
    if (PlayerManager::manager()->isAutoSpinEnabled()) {
        PlayerManager::manager()->setAutoSpinState(false);
    }
}

// Builds the list without crediting anything. Limits are compared with those of the level before:
// if 10 lines become 15, a kNewMaxLines entry with number 15 is added, and an unchanged limit adds
// none.
std::vector<SpinNotification> SpinCycle::levelUpRewards(ModelLevel* model, int level) {
    std::vector<SpinNotification> rewards;
    SpinNotification reachedLevel;
    reachedLevel.rewardType = SpinNotification::kLevelUp;
    reachedLevel.number = level;
    reachedLevel.closeButtonTitle = "Continue";
    rewards.push_back(reachedLevel);

    UserMoney coins = ModelBuilder::RewardOnReachLevel(level);
    if (coins > UserMoney::ZERO) {
        rewards.push_back(SpinNotification::coinsReward(coins));
    }

    LevelManager& levels = LevelManager::manager();
    UserMoney betBefore = levels.getBetMaxValueForLevel(model, level - 1);
    UserMoney betNow = levels.getBetMaxValueForLevel(model, level);
    if (betBefore != betNow) {
        SpinNotification reward;
        reward.rewardType = SpinNotification::kNewMaxBet;
        reward.coins = betNow;
        reward.closeButtonTitle = "Continue";
        rewards.push_back(reward);
    }
    int linesBefore = levels.getLinesLimitForLevel(model, level - 1);
    int linesNow = levels.getLinesLimitForLevel(model, level);
    if (linesBefore != linesNow) {
        SpinNotification reward;
        reward.rewardType = SpinNotification::kNewMaxLines;
        reward.number = linesNow;
        reward.closeButtonTitle = "Continue";
        rewards.push_back(reward);
    }
    return rewards;
}

void SpinCycle::raiseStakeAfterLevelUp(ModelLevel* model, std::vector<SpinNotification> const& rewards) {
    bool newLimit = false;
    for (auto const& reward : rewards) {
        newLimit = newLimit || reward.rewardType == SpinNotification::kNewMaxBet ||
                   reward.rewardType == SpinNotification::kNewMaxLines;
    }
    // Without a new limit the player's chosen stake is left alone.
    if (newLimit && PlayerManager::manager()->getFreeSpinsCount() <= 0) {
        HelperLogic::setMaxAllowBetAndLines(model);
    }
}

void SpinCycle::applyLevelUp() {
    if (!levelUpPending_) {
        return;
    }
    // Cleared before anything is presented, so a hook that calls applyLevelUp() again cannot
    // collect the coins twice.
    levelUpPending_ = false;
    PlayerManager* player = PlayerManager::manager();
    std::vector<SpinNotification> rewards = levelUpRewards(model_.get(), player->getLevel());
    raiseStakeAfterLevelUp(model_.get(), rewards);
    for (auto const& reward : rewards) {
        present(reward);
        // The coins notification credits its amount as it appears (the game: what the round owes for it).
        if (reward.autoAddCoins > UserMoney::ZERO) {
            CoinKeeper::collect(reward.autoAddCoins);
        }
    }
}

// Must run before the special wins are closed, or newly won spins would be counted down at once. A
// paid spin that wins 10 finds the count at 0 here, closing the special makes it 10, and the next
// spin's completion makes it 9.
void SpinCycle::spinActionDidComplete() {
    ModelLevel* model = model_.get();
    PlayerManager* player = PlayerManager::manager();
    model->logic_lastWin = model->logic_lastSpin.totalWin;
    if (player->getFreeSpinsCount() > 0) {
        player->decFreeSpinsCount();
        player->fixFreeSpinsWin(model->logic_lastWin);
        if (player->getFreeSpinsCount() == 0 && player->getFreeSpinsTotalWin() > UserMoney::ZERO) {
            SpinNotification total;
            total.rewardType = SpinNotification::kFreeSpinsTotalWin;
            total.coins = player->getFreeSpinsTotalWin();
            total.closeButtonTitle = "Continue";
            present(total);
        }
    }
    // Copied, not moved, because creditTotalWin() still tests winLines.
    if (fillsLinesToShow_) {
        model->logic_lastSpin.winLinesToShow = model->logic_lastSpin.winLines;
    }
}

// The pointer refers to the front element of the vector and is invalid once closeCurrentSpecial()
// erases it.
SlotWinSpecialStruct const* SpinCycle::currentSpecial() const {
    auto const& specials = model_->logic_lastSpin.specialWins;
    return specials.empty() ? nullptr : &specials.front();
}

bool SpinCycle::announceNextSpecial() { return announceNextSpecial(notificationHook_); }

// Leaves the special in the queue, so calling it again without a close announces the same one.
// After present() nothing reads `special`, which a hook may have erased by closing it.
bool SpinCycle::announceNextSpecial(NotificationHook const& show) {
    SlotWinSpecialStruct const* special = currentSpecial();
    if (special == nullptr) {
        return false;
    }
    SpinNotification notification;
    switch (special->action) {
    case kSpecialWinActionFreeSpins:
        PlayerManager::manager()->setFreeSpinsMultiplier(special->actionMultiplier);
        notification.rewardType = SpinNotification::kFreeSpins;
        notification.times = special->actionValue;
        notification.closeButtonTitle = "Free Spins Go!";
        present(notification, show);
        engine_.fixUserDiWinFreeSpins();
        break;
    case kSpecialWinActionBonusGame:
        notification.rewardType = SpinNotification::kBonusGame;
        notification.times = special->actionValue;
        notification.closeButtonTitle = "Play Bonus";
        present(notification, show);
        break;
    case kSpecialWinActionMegaWin:
        notification.rewardType = SpinNotification::kBigWin;
        notification.coins = model_->logic_lastSpin.totalWin;
        notification.closeButtonTitle = "Collect";
        present(notification, show);
        break;
    }
    return true;
}

// closeCurrentSpecial() calls this too, so accepting 10 spins and then closing with 10 adds 20.
void SpinCycle::acceptCurrentSpecial(int times) {
    SlotWinSpecialStruct const* special = currentSpecial();
    if (special != nullptr && special->action == kSpecialWinActionFreeSpins) {
        // Free spins run as auto-spins.
        PlayerManager::manager()->incFreeSpinsCount(times);
        // Needed after the announcement, because present() may just have switched auto-spin off.
        PlayerManager::manager()->setAutoSpinState(true);
    }
}

void SpinCycle::closeCurrentSpecial(int times) {
    if (currentSpecial() == nullptr) {
        return;
    }
    acceptCurrentSpecial(times);
    auto& specials = model_->logic_lastSpin.specialWins;
    specials.erase(specials.begin());
}

// For gameplay types other than 1, a grid that still has winning lines returns here uncredited;
// the call after the step without lines pays the accumulated total.
void SpinCycle::creditTotalWin() {
    ModelLevel* model = model_.get();
    // A continued spin (push-right, cascade) is credited only on its last step.
    bool lastStep = model->logic_gameplayType == 1 || model->logic_lastSpin.winLines.empty();
    if (!lastStep || winCredited_) {
        return;
    }
    UserMoney const totalWin = model->logic_lastSpin.totalWin;
    // The game moves what the round owes (all of it, unless it was settled meanwhile) and closes the round.
    CoinKeeper::closeRound(totalWin);
    if (totalWin > UserMoney::ZERO) {
        model->logic_lastWinCredited = true;
    }
    // Told about a zero win as well, since the streak bookkeeping also needs the losing spins.
    engine_.fixUserDidWinCoins(totalWin);
    winCredited_ = true;
}

// Ends because each pass removes one special. The hook must not close the special itself, as it is
// dereferenced right after the announcement.
void SpinCycle::runPresentation() {
    while (announceNextSpecial()) {
        closeCurrentSpecial(currentSpecial()->actionValue);
    }
    creditTotalWin();
}

void SpinCycle::present(SpinNotification const& notification) { present(notification, notificationHook_); }

// Auto-spin is stopped before `show` runs, so the hook sees the new state. A missing keeper counts
// as a no, and an empty `show` is skipped.
void SpinCycle::present(SpinNotification const& notification, NotificationHook const& show) {
    if (!autoSpinKeeper_ || !autoSpinKeeper_()) {
        disableAutoSpinIfRequired();
    }
    if (show) {
        show(notification);
    }
}
