// Parsing of slotgame-sim's arguments.
#include "tools/slotgame-sim/SimOptions.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "engine/base/NumberText.h"

namespace sim {

namespace {

// Every bound here is at most INT64_MAX; the number is taken only in its plain form.
bool parseUnsigned(std::string const& text, uint64_t min, uint64_t max, uint64_t& out) {
    std::optional<int64_t> v = eng::parseWholeNumber(text, int64_t(std::min<uint64_t>(min, INT64_MAX)),
                                                     int64_t(std::min<uint64_t>(max, INT64_MAX)));
    // The output is written only on success, so a rejected text leaves the caller's default in
    // place.
    if (v) {
        out = uint64_t(*v);
    }
    return v.has_value();
}

} // namespace

// Splits the text at commas, expands each item into its levels and checks the order once over the
// whole result: "1-3,7" becomes 1, 2, 3, 7. An accepted item adds at least one level, so an empty
// list can serve as the error signal that parseOptions turns into a message.
std::vector<int> parseLevelList(std::string const& text) {
    std::vector<int> levels;
    size_t at = 0;
    // The comparison includes the end of the text, so an empty text, or the nothing after a
    // trailing comma as in "1,", still reaches the number parser as an empty item instead of being
    // skipped.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        std::string item = text.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        size_t dash = item.find('-');
        uint64_t from = 0, to = 0;
        bool ok = dash == std::string::npos
                      ? parseUnsigned(item, 1, 10000, from)
                      : parseUnsigned(item.substr(0, dash), 1, 10000, from) &&
                            parseUnsigned(item.substr(dash + 1), 1, 10000, to);
        // A single number is a range of one. Its upper end is still 0 here, so without this line
        // the range test below would turn it down.
        if (dash == std::string::npos) {
            to = from;
        }
        // Catches a descending range such as "5-3" as well as a number that did not parse; one bad
        // item discards the whole list.
        if (!ok || to < from) {
            return {};
        }
        // The parser's bound of 10000 keeps both the loop length and the narrowing to int within
        // range.
        for (uint64_t l = from; l <= to; ++l) {
            levels.push_back(int(l));
        }
        if (comma == std::string::npos) {
            break;
        }
        at = comma + 1;
    }
    // Strict ascent is tested after expansion, so overlaps between items show up too: "1-5,5" puts
    // 5 after 5 and is refused.
    for (size_t i = 1; i < levels.size(); ++i) {
        if (levels[i] <= levels[i - 1]) {
            return {};
        }
    }
    return levels;
}

// The defaults quoted here are plain text, while the values in force come from SimOptions,
// parseOptions and resolveMachineStake; a change to either side needs the same change in the
// other.
std::string usageText() {
    return "usage: slotgame-sim [options]\n"
           "Plays the game's spin cycle headless and reports what the machine pays.\n"
           "\n"
           "Machine mode (default): one level and stake, the balance held constant.\n"
           "  --level L        player level (default 1)\n"
           "  --bet B          bet per line (default: the level's largest)\n"
           "  --lines N        paylines (default: the level's most)\n"
           "  --balance C      balance held before every spin (default: 25000, or the total bet if larger)\n"
           "  --spins N        paid spins of the whole run (default 1000000)\n"
           "  --blocks M       also check blocks of M spins against the normal band\n"
           "  --levels LIST    each level of LIST (\"1-50\", \"1,5,10\", \"1-10,20\") at its largest stake:\n"
           "                   one table and rtp-by-level.png (in the --plot folder, default .)\n"
           "  --compare A B    the same run with tuning file A and with B (at --level, or each of --levels):\n"
           "                   one table with the differences and whether they are significant at 95 %\n"
           "  --csv FILE       also write the per-combination table (pay and special rules) as CSV\n"
           "\n"
           "Player mode:\n"
           "  --players K      K fresh players, each playing until broke or --spins spins (default 100000)\n"
           "\n"
           "Common:\n"
           "  --seed S         seed of the run (default 1); workers' seeds derive from it\n"
           "  --jobs J         worker processes (default: every core)\n"
           "  --tuning FILE    spin-generator overrides: \"level name value\" per line\n"
           "  --write-store    also write the overrides into the player's settings store\n"
           "  --data-dir DIR   folder of that store (default $SLOTGAME_DATA_DIR or ~/.local/share/slotgame)\n"
           "  --json           print the figures as JSON\n"
           "  --plot DIR       write PNG charts (win histogram, RTP convergence) into DIR\n"
           "  --progress, --no-progress   progress bar on standard error (default: when it is a terminal)\n"
           "  --no-timing      leave the run time out of the report (runs compare byte for byte)\n"
           "  --help           this text\n"
           "\n"
           "Ctrl-C or SIGTERM stops a run early: the report is of the spins played so far, the\n"
           "status 128 + the signal; a second one ends the program at once.\n";
}

// One pass fills the options and returns at the first bad argument. Rules about combinations wait
// until the pass is over, so the order of the arguments does not matter to them. After an error
// the options hold only what was read so far, so the error has to be looked at first.
ParsedOptions parseOptions(std::vector<std::string> const& args) {
    ParsedOptions parsed;
    SimOptions& o = parsed.options;
    // These flags remember what was typed, because the values cannot tell: "--level 1" leaves the
    // same level as no --level at all, yet it conflicts with --players.
    bool machineOnly = false;
    bool playersGiven = false;
    bool levelsGiven = false;
    bool levelGiven = false;
    bool stakeGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string const& a = args[i];
        // Takes the next argument whatever it looks like, even one that begins with dashes, and
        // moves the loop's index past it. The reference to the option's name stays on the option,
        // so messages still name it.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                parsed.error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        // Sets the error itself before answering false, so a caller only has to return.
        auto number = [&](uint64_t min, uint64_t max, uint64_t& out) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            if (!parseUnsigned(text, min, max, out)) {
                parsed.error = a + " needs a whole number from " + std::to_string(min) + " to " +
                               std::to_string(max) + ", not '" + text + "'";
                return false;
            }
            return true;
        };
        // Holds numbers meant for narrower or signed fields; the range given with each option
        // makes the later cast fit.
        uint64_t n = 0;
        if (a == "--help" || a == "-h") {
            // Only a flag: the arguments after it are still parsed and checked.
            o.help = true;
        } else if (a == "--seed") {
            if (!number(0, uint64_t(INT64_MAX), o.seed)) return parsed;
        } else if (a == "--spins") {
            if (!number(1, uint64_t(1) << 50, o.spins)) return parsed;
            o.spinsGiven = true;
        } else if (a == "--level") {
            if (!number(1, 10000, n)) return parsed;
            o.level = int(n);
            machineOnly = true;
            levelGiven = true;
        } else if (a == "--bet") {
            // The minimum of 1 keeps 0 free to mean "not given", here and for the lines and the
            // balance. Whether the machine offers this bet is settled later, in
            // resolveMachineStake.
            if (!number(1, uint64_t(INT32_MAX), n)) return parsed;
            o.bet = int64_t(n);
            machineOnly = true;
            stakeGiven = true;
        } else if (a == "--lines") {
            if (!number(1, 50, n)) return parsed;
            o.lines = int(n);
            machineOnly = true;
            stakeGiven = true;
        } else if (a == "--balance") {
            if (!number(1, uint64_t(1) << 62, n)) return parsed;
            o.balance = int64_t(n);
            // The stake flag is left alone, so --balance may be combined with --levels, unlike
            // --bet and --lines.
            machineOnly = true;
        } else if (a == "--blocks") {
            if (!number(2, uint64_t(1) << 50, o.blockSize)) return parsed;
            machineOnly = true;
        } else if (a == "--players") {
            if (!number(1, 100000000, o.players)) return parsed;
            playersGiven = true;
        } else if (a == "--jobs") {
            if (!number(1, 1024, n)) return parsed;
            o.jobs = int(n);
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--plot") {
            if (!value(o.plotDir)) return parsed;
        } else if (a == "--tuning") {
            if (!value(o.tuningFile)) return parsed;
        } else if (a == "--write-store") {
            o.writeStore = true;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return parsed;
        } else if (a == "--progress") {
            o.progress = ProgressMode::On;
        } else if (a == "--no-progress") {
            o.progress = ProgressMode::Off;
        } else if (a == "--no-timing") {
            o.timing = false;
        } else if (a == "--levels") {
            std::string text;
            if (!value(text)) return parsed;
            o.levels = parseLevelList(text);
            if (o.levels.empty()) {
                parsed.error = "--levels needs levels from 1 to 10000 like 1-50, 1,5,10 or 1-10,20 (ascending), not '" +
                               text + "'";
                return parsed;
            }
            levelsGiven = true;
        } else if (a == "--compare") {
            // Evaluated left to right, so A is read before B, and a missing B is reported as a
            // missing value.
            if (!value(o.compareFiles[0]) || !value(o.compareFiles[1])) return parsed;
        } else if (a == "--csv") {
            if (!value(o.csvFile)) return parsed;
        } else {
            parsed.error = "unknown argument '" + a + "'";
            return parsed;
        }
    }
    // Folding --levels into the machine-mode flag lets the first rule below cover it together with
    // --level and the stake options.
    if (levelsGiven) {
        machineOnly = true;
    }
    bool several = levelsGiven || o.compareMode();
    // The first rule that applies gives the message, so the order decides which conflict is named.
    if (playersGiven && machineOnly) {
        parsed.error = "--level, --levels, --bet, --lines, --balance and --blocks belong to machine mode, not --players";
    } else if (playersGiven && o.compareMode()) {
        parsed.error = "--compare runs machine mode, not --players";
    } else if (levelsGiven && (levelGiven || stakeGiven)) {
        parsed.error = "--levels plays each level at its largest stake: no --level, --bet or --lines";
    } else if (o.compareMode() && !o.tuningFile.empty()) {
        parsed.error = "--compare takes its two tuning files instead of --tuning";
    } else if (several && (o.blockSize > 0 || !o.csvFile.empty())) {
        parsed.error = "--blocks and --csv belong to a run of one level and tuning, not --levels or --compare";
    } else if (o.writeStore && o.tuningFile.empty()) {
        parsed.error = "--write-store needs --tuning FILE";
    } else if (!o.dataDir.empty() && !o.writeStore) {
        parsed.error = "--data-dir is only used with --write-store";
    } else if (playersGiven && !o.spinsGiven) {
        // In player mode the spins are a cap for each player, not a total, so the machine-mode
        // default is replaced unless --spins was given, even if it was given as 1000000.
        o.spins = 100000;
    }
    // Every block's sums are kept until the end of the run.
    constexpr uint64_t kMaxBlocks = 10000000;
    // Runs after the chain because it needs the final number of spins, and its message replaces an
    // earlier one. The division counts whole blocks: 1000000 spins in blocks of 300000 give 3.
    // That is an upper limit, since each worker keeps only the blocks it completes itself.
    if (o.blockSize > 0 && o.blockSize > o.spins) {
        parsed.error = "--blocks M needs M no larger than --spins";
    } else if (o.blockSize > 0 && o.spins / o.blockSize > kMaxBlocks) {
        parsed.error = "--blocks M makes more than " + std::to_string(kMaxBlocks) + " blocks; take a larger M";
    }
    return parsed;
}

} // namespace sim
