// The ledger printed: settle (when the save is free), then table or JSON lines.
#include "app/startup/HistoryCommand.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "app/startup/AppDelegate.h"
#include "core/HelperConvertor.h"
#include "engine/base/SaveLock.h"
#include "engine/base/SettingsSnapshot.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/StoreReports.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/UserVarsManager.h"

namespace HistoryCommand {
namespace {

// Prints a save's coin ledger by one of three routes: an empty listing when there is no file, a
// snapshot installed as the store when a running game holds the save, or the save opened through
// AppDelegate with what was owed reported. The ledger is read from the global store, so that store
// must be in place before CoinLedger::newestFirst() is called. Entries go to stdout and messages
// to stderr, so JSON output stays clean when piped.
std::string coins(int64_t amount) { return HelperConvertor::friendlyNumber(amount, ","); }

// The text takes 19 characters for a four-digit year. A time that cannot be converted or does not
// fit is shown as its raw seconds, so a row never lacks a time.
std::string localTime(int64_t seconds) {
    std::time_t const time = static_cast<std::time_t>(seconds);
    std::tm parts{};
    char text[32];
    if (localtime_r(&time, &parts) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts) == 0) {
        return std::to_string(seconds);
    }
    return text;
}

// Only rounds have details; other kinds give an empty string. A round at 100 per line on 20 lines
// with one paying line and a big win reads "bet 100 x 20 lines, 1 paying line, big win". Special
// actions other than 1 and 2 add nothing.
std::string details(CoinLedgerEntry const& e) {
    if (e.kind != CoinLedgerEntry::Kind::Round) {
        return "";
    }
    std::string out = e.freeSpin ? "free spin" : "bet " + coins(e.betPerLine) + " x " + std::to_string(e.lines) + " lines";
    if (!e.payingLines.empty()) {
        out += ", " + std::to_string(e.payingLines.size()) + (e.payingLines.size() == 1 ? " paying line" : " paying lines");
    }
    for (CoinLedgerEntry::Special const& special : e.specials) {
        if (special.action == 1) {
            out += ", " + std::to_string(special.value) + " free spins";
        } else if (special.action == 2) {
            out += ", bonus wheel";
        }
    }
    if (e.bigWin) {
        out += ", big win";
    }
    return out;
}

void print(std::vector<CoinLedgerEntry> const& entries, bool json) {
    if (!json) {
        std::fputs(table(entries).c_str(), stdout);
        return;
    }
    for (CoinLedgerEntry const& entry : entries) {
        std::printf("%s\n", CoinLedger::toJson(entry).c_str());
    }
}

} // namespace

std::string table(std::vector<CoinLedgerEntry> const& entries) {
    std::string out;
    char line[256];
    std::snprintf(line, sizeof line, "%6s  %-19s  %-14s  %12s  %12s  %14s  %s\n", "#", "time", "kind", "stake", "win",
                  "balance", "details");
    out += line;
    for (CoinLedgerEntry const& e : entries) {
        std::snprintf(line, sizeof line, "%6lld  %-19s  %-14s  %12s  %12s  %14s  ", static_cast<long long>(e.number),
                      localTime(e.time).c_str(), CoinLedger::kindName(e.kind), coins(e.stake).c_str(),
                      coins(e.win).c_str(), coins(e.balance).c_str());
        // The details are appended outside the fixed buffer, so a long list of specials is not cut
        // at its 256 bytes.
        out += line + details(e);
        // A row without details would end in the column gap. The trimming stops at the row's own
        // text, so it cannot reach the line before.
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        out += '\n';
    }
    if (entries.empty()) {
        out += "(no entries yet)\n";
    }
    return out;
}

int run(StartupOptions const& options) {
    eng::setDataDirOverride(options.dataDir);
    std::string const folder = eng::dataDirectory();
    std::string const path = eng::settingsFilePath();
    // Checked before the lock is taken and the store opened, so a mistyped folder is left
    // untouched. The table then shows its header and "(no entries yet)"; JSON shows nothing.
    if (!std::filesystem::exists(path)) {
        std::fprintf(stderr, "slotgame: no saved game in %s\n", folder.c_str());
        print({}, options.historyJson);
        return 0;
    }
    // The lock object lives until run() returns, so it spans the opening, the settling and the
    // printing.
    eng::SaveLock lock = eng::SaveLock::acquire(folder);
    if (lock.state() == eng::SaveLock::State::InUse) {
        std::string error;
        std::unique_ptr<eng::MemorySettingsStore> snapshot = eng::readSettingsSnapshot(path, &error);
        if (!snapshot) {
            std::fprintf(stderr, "slotgame: cannot read the save in %s: %s\n", folder.c_str(), error.c_str());
            return 1;
        }
        std::fprintf(stderr,
                     "slotgame: the save in %s is in use by a running game: read only, nothing settled\n",
                     folder.c_str());
        eng::setSettingsStore(std::move(snapshot));
        UserVarsManager::manager()->resetForNewStore();
        print(CoinLedger::newestFirst(), options.historyJson);
        return 0;
    }
    // Opening the save settles what a closed game left owed; say so on the console,
    // but only once it is in the file: a save that cannot be written keeps it owed.
    eng::takeStoreReports();
    // The reports pending until now were just taken and dropped, so the loop below judges only
    // what this opening raised.
    AppDelegate::openSettings(options.dataDir);
    // A save that could not be read (another user's, damaged) has a ledger this run never saw:
    // that is an error, not an empty ledger. (No screen shows the reports in this mode.)
    for (eng::StoreReport const& report : eng::takeStoreReports()) {
        // CannotSave with its values kept is let through: the ledger was read and can be printed,
        // and the failed write is told further down.
        bool const unread = report.kind == eng::StoreReport::Kind::Damaged ||
                            report.kind == eng::StoreReport::Kind::NotReadable ||
                            (report.kind == eng::StoreReport::Kind::CannotSave && !report.valuesKept);
        if (unread) {
            std::fprintf(stderr, "slotgame: cannot read the save in %s: %s%s\n", folder.c_str(), report.reason.c_str(),
                         report.movedTo.empty() ? "" : ("; it is kept as " + report.movedTo).c_str());
            return 1;
        }
    }
    std::optional<CoinKeeper::Settlement> const settled = CoinKeeper::takeStartNotice();
    // The order matters: the values in memory go to the store, the store goes to the file, and
    // only then is the save asked whether it is up to date. Asked earlier, the answer would not
    // cover the settlement.
    UserVarsManager::manager()->saveLowLevelDataNow();
    eng::settingsStore().flush();
    bool const saved = AppDelegate::isSaveUpToDate();
    if (settled && saved) {
        std::fprintf(stderr, "slotgame: the last game was completed: %s coins paid, %s coins of a double-up given back\n",
                     coins(settled->coins.getAmount()).c_str(), coins(settled->doubleUpReturned.getAmount()).c_str());
    } else if (settled) {
        std::fprintf(stderr,
                     "slotgame: the save in %s cannot be written: nothing was settled; what the last game left owed "
                     "(%s coins, %s coins of a double-up) is paid by the next game that can save it\n",
                     folder.c_str(), coins(settled->coins.getAmount()).c_str(),
                     coins(settled->doubleUpReturned.getAmount()).c_str());
    }
    // A save that was read but cannot be written still prints its ledger and answers 0.
    print(CoinLedger::newestFirst(), options.historyJson);
    return 0;
}

} // namespace HistoryCommand
