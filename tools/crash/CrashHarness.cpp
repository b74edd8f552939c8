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
// harness checks the save, restarts the game on it (a short headless run, which
// settles what the killed round owed), and checks again:
//   - PRAGMA integrity_check answers "ok", before and after the restart;
//   - the settled balance is the stored balance plus what the pending round owed;
//   - the settled balance and free spins are a resting point of the reference
//     (the last one the killed run reached, or the next one): no coin lost, none
//     doubled, no free spin lost;
//   - with a coin ledger: `slotgame --history --json`'s newest balance is the
//     stored balance, and the settled ledger is the reference's, entry for entry,
//     up to where the kill came.
// It prints the figures (kills, rounds interrupted, coins lost ...) and ends with
// status 0 only when every check held.
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// --- Stored values, read straight from the save's table ---------------------------------

constexpr char kCoinsLowKey[] = "Player:c1";
constexpr char kCoinsHighKey[] = "Player:c2";
// What the save still owes (coins; a double-up's amount in play, given back on
// start-up) and the free-spins series it keeps.
constexpr char kOwedCoinsKey[] = "Owed:coins";
constexpr char kDoubleUpKey[] = "Owed:doubleUp";
constexpr char kRoundOpenKey[] = "Owed:lastRound";
constexpr char kFreeSpinsKey[] = "Series:left";

struct Database {
    sqlite3* db = nullptr;
    explicit Database(fs::path const& path) {
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            db = nullptr;
        }
    }
    ~Database() { sqlite3_close(db); }
    Database(Database const&) = delete;
    Database& operator=(Database const&) = delete;

    // The first column of the first row; nullopt when there is none.
    std::optional<std::string> text(char const* sql, char const* key = nullptr) const {
        if (db == nullptr) {
            return std::nullopt;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            return std::nullopt;
        }
        if (key != nullptr) {
            sqlite3_bind_text(statement, 1, key, -1, SQLITE_STATIC);
        }
        std::optional<std::string> answer;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            unsigned char const* value = sqlite3_column_text(statement, 0);
            answer = value != nullptr ? reinterpret_cast<char const*>(value) : "";
        }
        sqlite3_finalize(statement);
        return answer;
    }
    // A value of any kind (the game keeps some amounts as decimal text).
    std::optional<int64_t> integer(char const* key) const {
        std::optional<std::string> value = text("SELECT value FROM settings WHERE key = ?1", key);
        if (!value) {
            return std::nullopt;
        }
        return std::strtoll(value->c_str(), nullptr, 10);
    }
};

struct Stored {
    bool readable = false;
    bool intact = false;
    int64_t balance = 0;
    int freeSpins = 0;
    int64_t owed = 0;     // what the save still owes (0: nothing), a double-up's amount in play included
    int64_t doubleUp = 0; // of which a double-up's amount in play
    bool pending = false;
};

Stored readSave(fs::path const& folder) {
    Stored stored;
    fs::path const file = folder / "settings.sqlite";
    if (!fs::exists(file)) {
        return stored;
    }
    Database db(file);
    std::optional<std::string> check = db.text("PRAGMA integrity_check");
    stored.readable = check.has_value();
    stored.intact = check && *check == "ok";
    int64_t const low = db.integer(kCoinsLowKey).value_or(0);
    int64_t const high = db.integer(kCoinsHighKey).value_or(0);
    stored.balance = static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(high)) << 32) |
                                          static_cast<uint32_t>(low));
    stored.freeSpins = static_cast<int>(db.integer(kFreeSpinsKey).value_or(0));
    stored.doubleUp = db.integer(kDoubleUpKey).value_or(0);
    stored.owed = db.integer(kOwedCoinsKey).value_or(0) + stored.doubleUp;
    stored.pending = stored.owed != 0 || db.integer(kRoundOpenKey).value_or(0) != 0;
    return stored;
}

// --- The game's lines -------------------------------------------------------------------

// The number after `"name":` or `name=` in a line; nullopt when it is not there.
std::optional<int64_t> field(std::string const& line, std::string const& name) {
    for (std::string const& key : {"\"" + name + "\":", name + "="}) {
        size_t at = line.find(key);
        if (at != std::string::npos) {
            at += key.size();
            while (at < line.size() && (line[at] == ' ' || line[at] == '"')) {
                ++at;
            }
            char* end = nullptr;
            long long value = std::strtoll(line.c_str() + at, &end, 10);
            if (end != line.c_str() + at) {
                return value;
            }
        }
    }
    return std::nullopt;
}

struct RestPoint {
    int64_t balance = 0;
    int freeSpins = 0;
    bool operator==(RestPoint const&) const = default;
};

// The autoplay's "AUTOPLAY rest" lines, in order.
std::vector<RestPoint> restPoints(std::string const& output) {
    std::vector<RestPoint> points;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            break; // a line cut by the kill
        }
        std::string const line = output.substr(start, end - start);
        start = end + 1;
        if (line.rfind("AUTOPLAY rest ", 0) == 0) {
            points.push_back({field(line, "balance").value_or(-1), static_cast<int>(field(line, "freespins").value_or(-1))});
        }
    }
    return points;
}

// One line of `--history --json`, as the harness compares it.
struct LedgerLine {
    std::string text;
    int64_t balance = 0;
};

std::vector<LedgerLine> ledgerLines(std::string const& output) {
    std::vector<LedgerLine> lines;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        std::string const line = output.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? output.size() : end + 1;
        if (!line.empty() && line.front() == '{' && field(line, "balance")) {
            lines.push_back({line, *field(line, "balance")});
        }
    }
    return lines;
}

// --- Running the game -------------------------------------------------------------------

struct Child {
    pid_t pid = -1;
    fs::path output;
};

Child spawnGame(std::string const& game, std::vector<std::string> args, fs::path const& output) {
    args.insert(args.begin(), game);
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    child.output = output;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Waits for the child; its exit status, or 128 + the signal that ended it.
int waitFor(Child const& child) {
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string readFile(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Run {
    int status = -1;
    std::string output;
};

Run runGame(std::string const& game, std::vector<std::string> const& args, fs::path const& output) {
    Child child = spawnGame(game, args, output);
    if (child.pid < 0) {
        return {};
    }
    Run run;
    run.status = waitFor(child);
    run.output = readFile(output);
    return run;
}

void copySave(fs::path const& from, fs::path const& to) {
    std::error_code ignored;
    fs::remove_all(to, ignored);
    fs::create_directories(to, ignored);
    for (char const* name : {"settings.sqlite", "settings.sqlite-wal", "settings.sqlite-shm"}) {
        if (fs::exists(from / name)) {
            fs::copy_file(from / name, to / name, ignored);
        }
    }
}

// --- The figures --------------------------------------------------------------------------

struct Figures {
    int kills = 0;
    int finishedFirst = 0;    // runs that ended before their kill came
    int interrupted = 0;      // kills inside a round (the save between two resting points)
    int corrupt = 0;
    int restartFailures = 0;
    int referenceRetries = 0;     // uninterrupted runs that failed, then passed from the same save: not replayable
    int64_t coinsLost = 0;
    int64_t coinsDoubled = 0;
    int killsLosingCoins = 0;
    int freeSpinsLost = 0;
    int settlementMismatches = 0; // settled != stored + owed
    int historyMismatches = 0;
    int ledgerMismatches = 0;
    bool ledger = false;          // the game printed a ledger at all

    bool clean() const {
        return corrupt == 0 && restartFailures == 0 && coinsLost == 0 && coinsDoubled == 0 && freeSpinsLost == 0 &&
               settlementMismatches == 0 && historyMismatches == 0 && ledgerMismatches == 0 && referenceRetries == 0;
    }
};

struct Options {
    int kills = 30;
    uint64_t seed = 1;
    int rounds = 7;
    std::string game;
    fs::path work;
    bool keep = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string const arg = argv[i];
        bool const hasValue = i + 1 < argc;
        if (arg == "--kills" && hasValue) {
            options.kills = std::atoi(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            options.seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--rounds" && hasValue) {
            options.rounds = std::atoi(argv[++i]);
        } else if (arg == "--game" && hasValue) {
            options.game = argv[++i];
        } else if (arg == "--work" && hasValue) {
            options.work = argv[++i];
        } else if (arg == "--keep") {
            options.keep = true;
        } else {
            std::fprintf(stderr,
                         "usage: slotgame-crash [--kills N] [--seed S] [--rounds R] [--game PATH] [--work DIR] [--keep]\n");
            return false;
        }
    }
    return options.kills > 0 && options.rounds > 0;
}

class Harness {
public:
    explicit Harness(Options options) : options_(std::move(options)), random_(options_.seed) {}

    int run() {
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
        report();
        if (!options_.keep && figures_.clean()) {
            fs::remove_all(save_, ignored);
            fs::remove_all(reference_, ignored);
        }
        return figures_.clean() && figures_.kills >= options_.kills ? 0 : 1;
    }

private:
    std::vector<std::string> autoplay(fs::path const& folder, uint64_t seed) const {
        return {"--autoplay", std::to_string(options_.rounds), "--data-dir", folder.string(), "--seed",
                std::to_string(seed)};
    }
    std::vector<std::string> history(fs::path const& folder) const {
        return {"--history", "--json", "--data-dir", folder.string()};
    }

    // One run killed, its reference, the restart and the checks. False when the harness itself cannot go on.
    bool cycle(uint64_t seed) {
        copySave(save_, reference_);
        copySave(save_, options_.work / "reference-start"); // what a failed reference started from, to replay it
        Clock::time_point const started = Clock::now();
        Child reference = spawnGame(options_.game, autoplay(reference_, seed), options_.work / "reference.out");
        Child killed = spawnGame(options_.game, autoplay(save_, seed), options_.work / "killed.out");
        if (reference.pid < 0 || killed.pid < 0) {
            std::fprintf(stderr, "slotgame-crash: cannot start %s\n", options_.game.c_str());
            return false;
        }
        // A moment anywhere in the run: up to the time the last uninterrupted run took.
        std::uniform_real_distribution<double> moment(0.0, runSeconds_);
        std::this_thread::sleep_until(started + std::chrono::duration<double>(moment(random_)));
        bool const killedInTime = kill(killed.pid, SIGKILL) == 0;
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

    void check(uint64_t seed) {
        std::vector<RestPoint> const expected = restPoints(readFile(options_.work / "reference.out"));
        std::vector<RestPoint> const reached = restPoints(readFile(options_.work / "killed.out"));
        Run const referenceLedger = runGame(options_.game, history(reference_), options_.work / "reference-history.out");

        Stored const killed = readSave(save_);
        if (killed.readable && !killed.intact) {
            ++figures_.corrupt;
            problem(seed, "the store fails its integrity check after the kill");
        }
        // The restart: the game's own start-up settles what the killed round owed.
        Run const restart = runGame(options_.game,
                                    {"--headless", "--frames", "60", "--seed", std::to_string(seed), "--data-dir",
                                     save_.string()},
                                    options_.work / "restart.out");
        if (restart.status != 0) {
            ++figures_.restartFailures;
            problem(seed, "the restart ended with status " + std::to_string(restart.status));
        }
        // --history settles too (when the restart had not yet), then prints the ledger.
        Run const history = runGame(options_.game, this->history(save_), options_.work / "history.out");
        Stored const settled = readSave(save_);
        if (!settled.intact) {
            ++figures_.corrupt;
            problem(seed, "the store fails its integrity check after the restart");
        }
        // The last resting point the killed run printed, and the one the reference came to next.
        RestPoint const last = reached.empty() ? (expected.empty() ? RestPoint{} : expected.front()) : reached.back();
        size_t const at = reached.empty() ? 0 : std::min(reached.size() - 1, expected.size());
        bool const prefixAgrees =
            reached.size() <= expected.size() && std::equal(reached.begin(), reached.end(), expected.begin());
        if (!prefixAgrees) {
            problem(seed, "the killed run did not play as its reference did (not the same frames)");
            ++figures_.ledgerMismatches;
        }
        RestPoint const next = at + 1 < expected.size() ? expected[at + 1] : last;
        bool const atRest = killed.balance == last.balance && !killed.pending;
        if (!atRest) {
            ++figures_.interrupted;
        }
        if (settled.balance != killed.balance + killed.owed) {
            ++figures_.settlementMismatches;
            problem(seed, "settled " + std::to_string(settled.balance) + " is not stored " +
                              std::to_string(killed.balance) + " + owed " + std::to_string(killed.owed));
        }
        RestPoint const now{settled.balance, settled.freeSpins};
        std::vector<LedgerLine> const referenceEntries = ledgerLines(referenceLedger.output);
        figures_.ledger = figures_.ledger || !referenceEntries.empty();
        bool const onAPoint = now == last || now == next || isLedgerBalance(referenceEntries, settled.balance);
        if (!onAPoint) {
            if (settled.balance < next.balance && settled.balance != last.balance) {
                figures_.coinsLost += next.balance - settled.balance;
                ++figures_.killsLosingCoins;
                problem(seed, "coins lost: settled " + std::to_string(settled.balance) + ", the reference rested at " +
                                  std::to_string(last.balance) + " then " + std::to_string(next.balance));
            } else if (settled.balance > next.balance) {
                figures_.coinsDoubled += settled.balance - next.balance;
                problem(seed, "coins doubled: settled " + std::to_string(settled.balance) + ", the reference rested at " +
                                  std::to_string(last.balance) + " then " + std::to_string(next.balance));
            }
            int const owedSpins = settled.balance == next.balance ? next.freeSpins : last.freeSpins;
            if (settled.freeSpins < owedSpins) {
                figures_.freeSpinsLost += owedSpins - settled.freeSpins;
                problem(seed, "free spins lost: " + std::to_string(settled.freeSpins) + " left, " +
                                  std::to_string(owedSpins) + " owed");
            }
        }
        checkLedger(seed, killed, settled, history, referenceEntries);
    }

    static bool isLedgerBalance(std::vector<LedgerLine> const& entries, int64_t balance) {
        return std::any_of(entries.begin(), entries.end(), [balance](LedgerLine const& e) { return e.balance == balance; });
    }

    // With a ledger: the newest entry is the stored balance, and the settled ledger is the reference's from there on.
    void checkLedger(uint64_t seed, Stored const& killed, Stored const& settled, Run const& history,
                     std::vector<LedgerLine> const& reference) {
        if (reference.empty()) {
            return;
        }
        std::vector<LedgerLine> entries = ledgerLines(history.output);
        if (history.status != 0 || entries.empty() || entries.front().balance != settled.balance) {
            ++figures_.historyMismatches;
            problem(seed, "--history's newest balance is not the stored " + std::to_string(settled.balance));
            return;
        }
        // A double-up cut short is given back on start-up: that entry is the restart's own.
        if (killed.doubleUp > 0 && entries.front().text.find("\"double-up-out\"") != std::string::npos &&
            field(entries.front().text, "win") == killed.doubleUp) {
            entries.erase(entries.begin());
        }
        if (entries.empty()) {
            return;
        }
        auto found = std::find_if(reference.begin(), reference.end(),
                                  [&](LedgerLine const& e) { return e.text == entries.front().text; });
        if (found == reference.end()) {
            ++figures_.ledgerMismatches;
            problem(seed, "the settled ledger's newest entry is none of the reference's: " + entries.front().text);
            return;
        }
        for (size_t i = 0; i < entries.size() && found + static_cast<std::ptrdiff_t>(i) != reference.end(); ++i) {
            if (found[static_cast<std::ptrdiff_t>(i)].text != entries[i].text) {
                ++figures_.ledgerMismatches;
                problem(seed, "the settled ledger differs from the reference at entry " + std::to_string(i + 1) +
                                  ": " + entries[i].text);
                return;
            }
        }
    }

    void problem(uint64_t seed, std::string const& what) {
        std::fprintf(stderr, "slotgame-crash: kill %d (seed %llu): %s\n", figures_.kills,
                     static_cast<unsigned long long>(seed), what.c_str());
    }

    void report() const {
        Figures const& f = figures_;
        std::printf("kills: %d (runs that ended before their kill: %d)\n", f.kills, f.finishedFirst);
        std::printf("rounds interrupted: %d\n", f.interrupted);
        std::printf("corrupt stores: %d\n", f.corrupt);
        std::printf("coins lost: %lld (in %d kills)\n", static_cast<long long>(f.coinsLost), f.killsLosingCoins);
        std::printf("coins doubled: %lld\n", static_cast<long long>(f.coinsDoubled));
        std::printf("free spins lost: %d\n", f.freeSpinsLost);
        std::printf("settled balance not stored + owed: %d\n", f.settlementMismatches);
        std::printf("ledger checks: %s (history mismatches %d, ledger mismatches %d)\n",
                    f.ledger ? "on" : "off (the game keeps no ledger)", f.historyMismatches, f.ledgerMismatches);
        std::printf("restart failures: %d\n", f.restartFailures);
        std::printf("uninterrupted runs that failed, then passed from the same save (not replayable): %d\n",
                    f.referenceRetries);
        std::printf("%s\n", f.clean() ? "PASS" : "FAIL");
    }

    Options options_;
    std::mt19937_64 random_;
    fs::path save_;
    fs::path reference_;
    double runSeconds_ = 0.5;
    Figures figures_;
};

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        return 2;
    }
    if (options.game.empty()) {
        options.game = (fs::path(argv[0]).parent_path() / "slotgame").string();
    }
    if (options.work.empty()) {
        // In memory where there is a tmpfs: a kill ends the process, not the machine, so what the
        // game committed stays in the page cache either way, and the runs do not wait on the disk.
        std::error_code error;
        fs::path const base = fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        options.work = base / ("slotgame-crash-" + std::to_string(getpid()));
    }
    std::printf("slotgame-crash: %d kills, seed %llu, %d rounds a run, game %s, work %s\n", options.kills,
                static_cast<unsigned long long>(options.seed), options.rounds, options.game.c_str(),
                options.work.c_str());
    std::fflush(stdout);
    int const status = Harness(options).run();
    if (!options.keep && status == 0) {
        std::error_code ignored;
        fs::remove_all(options.work, ignored);
    }
    return status;
}
