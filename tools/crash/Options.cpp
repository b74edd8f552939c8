/*
 * Reads the harness's command line into an Options, starting from the defaults and overwriting
 * them as arguments are met. Parsing stops at the first mistake, with its message in `error` and
 * no options returned. An option given twice keeps its last value.
 */
#include "tools/crash/Options.h"

#include "engine/base/NumberText.h"

namespace crash {
namespace {

// Seeds go on from seed * 1000, one a run, and reach the game as its --seed.
constexpr int64_t kLargestSeed = 1'000'000'000'000;

} // namespace

// The ranges here repeat the limits passed to number() in parseOptions, so the two must change
// together.
char const kUsage[] =
    "usage: slotgame-crash [--kills N (1-1000000)] [--seed S (0-1000000000000)] [--rounds R (1-1000)]\n"
    "                      [--game PATH] [--work DIR] [--keep]\n";

std::optional<Options> parseOptions(std::vector<std::string> const& args, std::string* error) {
    Options options;
    // `error` is written without a null check, so callers must pass a real string.
    auto fail = [error](std::string const& why) {
        *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string const& arg = args[i];
        if (arg == "--keep") {
            options.keep = true;
            continue;
        }
        // Names are checked before values, so an unknown option at the very end is reported as
        // unknown and not as lacking a value.
        if (arg != "--kills" && arg != "--seed" && arg != "--rounds" && arg != "--game" && arg != "--work") {
            return fail("unknown option \"" + arg + "\"");
        }
        if (i + 1 >= args.size()) {
            return fail(arg + " needs a value");
        }
        // The next argument is taken whatever it looks like: "--work --keep" names a folder
        // "--keep" and does not set the flag.
        std::string const& value = args[++i];
        // Writes its own message on failure, so the branches below return nothing directly instead
        // of going through fail(), which would replace it.
        auto number = [&](int64_t min, int64_t max) -> std::optional<int64_t> {
            std::optional<int64_t> parsed = eng::parseWholeNumber(value, min, max);
            if (!parsed) {
                *error = arg + " takes a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                         ", not \"" + value + "\"";
            }
            return parsed;
        };
        if (arg == "--kills") {
            std::optional<int64_t> kills = number(1, 1'000'000);
            if (!kills) {
                return std::nullopt;
            }
            // The range check has already capped the value at 1,000,000, so the cast to int loses
            // nothing.
            options.kills = static_cast<int>(*kills);
        } else if (arg == "--seed") {
            std::optional<int64_t> seed = number(0, kLargestSeed);
            if (!seed) {
                return std::nullopt;
            }
            options.seed = static_cast<uint64_t>(*seed);
        } else if (arg == "--rounds") {
            std::optional<int64_t> rounds = number(1, 1000);
            if (!rounds) {
                return std::nullopt;
            }
            options.rounds = static_cast<int>(*rounds);
        } else if (value.empty()) {
            // An empty path is refused because main() takes an empty game or work as "not given"
            // and fills in its default.
            return fail(arg + " needs a value");
        } else if (arg == "--game") {
            options.game = value;
        } else {
            options.work = value;
        }
    }
    return options;
}

} // namespace crash
