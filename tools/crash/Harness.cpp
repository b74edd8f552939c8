#include "tools/crash/Harness.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <thread>
#include <utility>

#include "tools/crash/Children.h"
#include "tools/crash/GameOutput.h"
#include "tools/crash/SaveReading.h"

namespace crash {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Harness::Harness(Options options) : options_(std::move(options)), random_(options_.seed) {}

int Harness::run() {
    save_ = options_.work / "save";
    reference_ = options_.work / "reference";
    std::error_code ignored;
    fs::remove_all(save_, ignored);
    fs::create_directories(options_.work, ignored);
    uint64_t seed = options_.seed * 1000;
    // A first round played whole: the save then holds a balance of its own.
    Run const first = runGame(options_.game, {"--autoplay", "1", "--data-dir", save_.string(), "--seed",
                                              std::to_string(seed)},
                              options_.work / "first.out");
    if (first.status != 0) {
        std::fprintf(stderr, "slotgame-crash: the first run failed (status %d)\n", first.status);
        ++figures_.restartFailures;
    }
    while (first.status == 0 && figures_.kills < options_.kills) {
        if (!cycle(++seed)) {
            break;
        }
    }
    std::fputs(report(figures_).c_str(), stdout);
    if (!options_.keep && figures_.clean()) {
        fs::remove_all(save_, ignored);
        fs::remove_all(reference_, ignored);
    }
    return figures_.clean() && figures_.kills >= options_.kills ? 0 : 1;
}

std::vector<std::string> Harness::autoplay(fs::path const& folder, uint64_t seed) const {
    return {"--autoplay", std::to_string(options_.rounds), "--data-dir", folder.string(), "--seed",
            std::to_string(seed)};
}

std::vector<std::string> Harness::history(fs::path const& folder) const {
    return {"--history", "--json", "--data-dir", folder.string()};
}

bool Harness::cycle(uint64_t seed) {
    copySave(save_, reference_);
    copySave(save_, options_.work / "reference-start"); // what a failed reference started from, to replay it
    Clock::time_point const started = Clock::now();
    Child const reference = spawnGame(options_.game, autoplay(reference_, seed), options_.work / "reference.out");
    Child const killed = spawnGame(options_.game, autoplay(save_, seed), options_.work / "killed.out");
    if (reference.pid < 0 || killed.pid < 0) {
        std::fprintf(stderr, "slotgame-crash: cannot start %s\n", options_.game.c_str());
        return false;
    }
    // A moment anywhere in the run: up to the time the last uninterrupted run took.
    std::uniform_real_distribution<double> moment(0.0, runSeconds_);
    std::this_thread::sleep_until(started + std::chrono::duration<double>(moment(random_)));
    bool const killedInTime = killNow(killed);
    int const killedStatus = waitFor(killed);
    int referenceStatus = waitFor(reference);
    runSeconds_ = std::max(0.2, std::chrono::duration<double>(Clock::now() - started).count());
    if (referenceStatus != 0) {
        // Played again from the very save it started from: the same seed on the same save plays
        // the same frames, so a fault of the game comes back. A second try that passes means the
        // game did not replay its frames, which is a fault too. Both tries are reported.
        std::fprintf(stderr,
                     "slotgame-crash: seed %llu: the uninterrupted run failed (status %d); played again from "
                     "the save it started from\n",
                     static_cast<unsigned long long>(seed), referenceStatus);
        std::error_code ignored;
        fs::copy(options_.work / "reference.out", options_.work / "reference-failed.out",
                 fs::copy_options::overwrite_existing, ignored);
        copySave(options_.work / "reference-start", options_.work / "reference-failed-start");
        copySave(options_.work / "reference-start", reference_);
        referenceStatus = runGame(options_.game, autoplay(reference_, seed), options_.work / "reference.out").status;
        if (referenceStatus == 0) {
            ++figures_.referenceRetries;
        }
    }
    if (referenceStatus != 0) {
        std::fprintf(stderr,
                     "slotgame-crash: seed %llu: the uninterrupted run failed (status %d); its save and picture "
                     "stay in %s, the save it started from in reference-start\n",
                     static_cast<unsigned long long>(seed), referenceStatus, reference_.c_str());
        ++figures_.restartFailures;
        return false;
    }
    if (!killedInTime || killedStatus != 128 + SIGKILL) {
        ++figures_.finishedFirst;
        return true;
    }
    ++figures_.kills;
    check(seed);
    return true;
}

void Harness::check(uint64_t seed) {
    KillRecord kill;
    kill.expected = restPoints(readFile(options_.work / "reference.out"));
    kill.reached = restPoints(readFile(options_.work / "killed.out"));
    // The reference's entries straight from its save, and older ones of its run from its output (its save
    // keeps the newest hundred); the settled save's come through `--history`, under test.
    std::vector<LedgerLine> kept;
    for (CoinLedgerEntry const& entry : readSave(reference_).ledger) {
        kept.push_back(ledgerLine(entry));
    }
    kill.referenceLedger = wholeLedger(std::move(kept), printedEntries(readFile(options_.work / "reference.out")));
    kill.killed = readSave(save_);
    // The restart: the game's own start-up settles what the killed round owed.
    kill.restartStatus = runGame(options_.game,
                                 {"--headless", "--frames", "60", "--seed", std::to_string(seed), "--data-dir",
                                  save_.string()},
                                 options_.work / "restart.out")
                             .status;
    // --history settles too (when the restart had not yet), then prints the ledger.
    Run const settledHistory = runGame(options_.game, history(save_), options_.work / "history.out");
    kill.historyStatus = settledHistory.status;
    kill.settledLedger = ledgerLines(settledHistory.output);
    kill.settled = readSave(save_);
    for (std::string const& what : checkKill(kill, figures_)) {
        std::fprintf(stderr, "slotgame-crash: kill %d (seed %llu): %s\n", figures_.kills,
                     static_cast<unsigned long long>(seed), what.c_str());
    }
}

} // namespace crash
