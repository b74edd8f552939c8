// slotgame-crash: the crash harness.
//
//   slotgame-crash [--kills N] [--seed S] [--rounds R] [--game PATH] [--work DIR] [--keep]
//
// The work folder (default: under /dev/shm when there is one, else the temp
// folder) holds the save, the reference copy and the runs' output.
// One save is played again and again by `slotgame --autoplay R` (every kind of
// round in turn), each time with the next seed, and each run is killed with
// SIGKILL at a random moment. Beside every killed run the same seed plays an
// uninterrupted copy of the same save: the reference. After every kill the
// harness reads the save, restarts the game on it (a short headless run, which
// settles what the killed round owed), reads it again and checks (Checks.h):
//   - the store opens and passes its integrity check, before and after the restart;
//   - the settled balance is the stored balance plus what the save owed;
//   - the settled balance and free spins are exactly where the save's ledger puts
//     the kill: the last resting point the killed run reached, the next one of the
//     reference, or what the reference's ledger adds up to between the two;
//   - `slotgame --history --json`'s newest balance is the stored balance, and its
//     entries are the reference's, entry for entry.
// It prints the figures (kills, rounds interrupted, coins lost ...) and ends with
// status 0 only when every check held; 2 for options it cannot take.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/crash/Harness.h"
#include "tools/crash/Options.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::string error;
    std::optional<crash::Options> parsed = crash::parseOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!parsed) {
        std::fprintf(stderr, "slotgame-crash: %s\n%s", error.c_str(), crash::kUsage);
        return 2;
    }
    crash::Options options = *parsed;
    if (options.game.empty()) {
        options.game = (fs::path(argv[0]).parent_path() / "slotgame").string();
    }
    if (options.work.empty()) {
        // In memory where there is a tmpfs: a kill ends the process, not the machine, so what the
        // game committed stays in the page cache either way, and the runs do not wait on the disk.
        std::error_code ignored;
        fs::path const base = fs::is_directory("/dev/shm", ignored) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        options.work = base / ("slotgame-crash-" + std::to_string(getpid()));
    }
    std::printf("slotgame-crash: %d kills, seed %llu, %d rounds a run, game %s, work %s\n", options.kills,
                static_cast<unsigned long long>(options.seed), options.rounds, options.game.c_str(),
                options.work.c_str());
    std::fflush(stdout);
    int const status = crash::Harness(options).run();
    if (!options.keep && status == 0) {
        std::error_code ignored;
        fs::remove_all(options.work, ignored);
    }
    return status;
}
