/*
 * Takes a snapshot of a save by installing its file as the process's settings store and asking the
 * game's own state classes for the values. The store is swapped in, the managers are reset, the
 * values are copied out, and then the store is removed and the managers are reset again.
 */
#include "tools/crash/SaveReading.h"

#include <memory>
#include <utility>

#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"

namespace crash {

SaveState readSave(std::filesystem::path const& folder) {
    SaveState state;
    std::filesystem::path const file = folder / "settings.sqlite";
    std::error_code error;
    // With the error code, a failed lookup does not throw; it also returns false, so the condition
    // stays Missing.
    if (!std::filesystem::exists(file, error)) {
        return state;
    }
    eng::SqliteSettingsStore::OpenError failure = eng::SqliteSettingsStore::OpenError::None;
    std::unique_ptr<eng::SqliteSettingsStore> store =
        eng::SqliteSettingsStore::openForReading(file.string(), &failure, &state.problem);
    if (!store) {
        // On either failure the amounts keep their zero defaults, so check readable() before
        // trusting a balance of 0.
        state.condition = failure == eng::SqliteSettingsStore::OpenError::Damaged ? SaveState::Condition::Damaged
                                                                                 : SaveState::Condition::Unreadable;
        return state;
    }
    state.condition = SaveState::Condition::Intact;
    eng::setSettingsStore(std::move(store));
    // The harness reads several saves in one process, so the managers are reset after each swap
    // and before the first value is read.
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    state.balance = PlayerManager::manager()->getCoinsAmount().getAmount();
    state.owedCoins = CoinKeeper::owedCoins().getAmount();
    state.doubleUp = CoinKeeper::doubleUpInPlay().getAmount();
    state.roundOpen = CoinKeeper::isRoundOpen();
    state.freeSpins = CoinKeeper::savedSeries().left;
    state.bonusWheels = CoinKeeper::bonusWheelsOwed();
    state.ledgerCount = CoinLedger::count();
    state.ledger = CoinLedger::newestFirst();
    // The file is closed again before the next game starts on it.
    eng::setSettingsStore(nullptr);
    // Resetting again keeps the managers from carrying this save's state on after its store is
    // gone.
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    return state;
}

} // namespace crash
