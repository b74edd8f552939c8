// Parsing of the game's command line, with a clear message for bad values.
#include "app/startup/StartupOptions.h"

#include <climits>

#include "engine/base/NumberText.h"

namespace {

// Turns the argument list into StartupOptions in one pass, stopping at the first bad argument with
// result.error set, then applies the rules that span several options. Those run after the loop, so
// the order of options does not matter to them, and a repeated option keeps its last value.
// --tour, --monkey and --autoplay fill in options left out, so they are handled before the closing
// checks on --screenshot-dir and --shot-every, which see the filled values. The number helpers
// write their output only on success, so rejected text leaves the earlier value standing.
template <class Number>
bool parseNumber(std::string const& text, Number& out, int64_t min, int64_t max) {
    std::optional<int64_t> value = eng::parseWholeNumber(text, min, max);
    if (value) {
        out = static_cast<Number>(*value);
    }
    return value.has_value();
}

// Both sides must lie between 16 and 8192. Width and height are written together or not at all, so
// a refused size never leaves a mix of old and new.
bool parseSize(std::string const& text, int& width, int& height) {
    std::optional<eng::SizeText> size = eng::parseSizeText(text, 16, 8192);
    if (size) {
        width = size->width;
        height = size->height;
    }
    return size.has_value();
}

// --tour DIR and --monkey DIR play the game from launch on their own steps: headless, saving into
// DIR, seed 1 unless one is given, and a fresh save in DIR/save unless --data-dir names one.
// Returns what is wrong with the rest of the command line, or nothing.
std::string playFromLaunch(std::string const& flag, std::string const& folder, StartupOptions& options) {
    // The flags are tested rather than the values, because "--frames 480" equals the default and
    // could not be told from an absent option.
    if (options.framesGiven || options.shotEveryGiven) {
        return flag + " plays its own steps: leave out --frames and --shot-every";
    }
    // Naming the same folder twice is accepted, but the comparison is plain text: "out" and "out/"
    // count as different.
    if (!options.screenshotDir.empty() && options.screenshotDir != folder) {
        return flag + " saves into its own folder: leave out --screenshot-dir";
    }
    if (options.history) {
        return flag + " plays the game: leave out --history";
    }
    // Setting both here lets the later check on --screenshot-dir pass, so the player need not type
    // --headless with --tour or --monkey.
    options.headless = true;
    options.screenshotDir = folder;
    // The seed is optional, so an explicit "--seed 0" counts as given and is kept.
    if (!options.seed) {
        options.seed = 1;
    }
    // "--tour out" plays on out/save. The fresh mark is set only for this derived folder, so a
    // save the player named with --data-dir is not marked.
    if (options.dataDir.empty()) {
        options.dataDir = folder + "/save";
        options.freshDataDir = true;
    }
    return {};
}

} // namespace

std::string startupUsage() {
    return "usage: slotgame [options]\n"
           "  --headless              run without a window, on a stepped clock\n"
           "  --screenshot-dir DIR    headless: save frames to DIR as PNG files\n"
           "  --frames N              headless: how many 1/60 s frames to run (default 480); with\n"
           "                          --screenshot-dir it saves frames of the game from launch\n"
           "                          instead of the scripted round\n"
           "  --shot-every SECONDS    with --screenshot-dir: time between two saved frames (default 0.5;\n"
           "                          saves frames from launch instead of the scripted round)\n"
           "  --ads sim|off           simulated advertisements, or none (default: the setting, else sim)\n"
           "  --data-dir DIR          keep the saved game in DIR\n"
           "  --seed N                seed the random numbers with N instead of the time\n"
           "  --size WxH              window or frame size in pixels (default: the last window, else 1136x640)\n"
           "  --tour DIR              headless: play every screen from launch, saving a PNG of each in DIR\n"
           "  --monkey DIR            headless: random taps, swipes, holds and keys over every screen,\n"
           "                          checking the coin ledger; report and save in DIR\n"
           "  --events N              with --monkey: how many random inputs (default 10000)\n"
           "  --history               print the save's coin ledger, newest first, and exit\n"
           "  --json                  with --history: one JSON object per line\n"
           "  --autoplay ROUNDS       headless: play ROUNDS rounds on the --data-dir save and exit\n"
           "  --help                  show this text\n";
}

StartupOptionsResult parseStartupOptions(std::vector<std::string> const& args) {
    StartupOptionsResult result;
    StartupOptions& options = result.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string const& arg = args[i];
        // Takes the next argument and moves the loop index past it, so it is not read as an option
        // itself. It is taken whatever it looks like: "--data-dir --json" names a folder "--json".
        // As arg refers to the element and not to the index, messages still name the option after
        // the step.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                result.error = arg + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        auto folder = [&](std::string& out) {
            if (!value(out)) {
                return false;
            }
            // An empty folder is refused because the checks after the loop read an empty string as
            // "option not given".
            if (out.empty()) {
                result.error = arg + " needs a folder";
                return false;
            }
            return true;
        };
        std::string text;
        if (arg == "--headless") {
            options.headless = true;
        } else if (arg == "--help" || arg == "-h") {
            // Parsing goes on after --help, so a bad argument behind it still sets the error.
            options.help = true;
        } else if (arg == "--screenshot-dir") {
            if (!folder(options.screenshotDir)) {
                break;
            }
        } else if (arg == "--data-dir") {
            if (!folder(options.dataDir)) {
                break;
            }
        } else if (arg == "--tour") {
            if (!folder(options.tourDir)) {
                break;
            }
        } else if (arg == "--monkey") {
            if (!folder(options.monkeyDir)) {
                break;
            }
        } else if (arg == "--events") {
            if (!value(text)) {
                break;
            }
            if (!parseNumber(text, options.monkeyEvents, 1, 100000000)) {
                result.error = "--events needs a whole number from 1 to 100000000, not \"" + text + "\"";
                break;
            }
        } else if (arg == "--history") {
            options.history = true;
        } else if (arg == "--json") {
            options.historyJson = true;
        } else if (arg == "--autoplay") {
            if (!value(text)) {
                break;
            }
            // Zero rounds are refused here; further down, a count above 0 is what switches
            // autoplay on.
            if (!parseNumber(text, options.autoplayRounds, 1, 1000000)) {
                result.error = "--autoplay needs a number of rounds from 1 to 1000000, not \"" + text + "\"";
                break;
            }
        } else if (arg == "--ads") {
            if (!value(text)) {
                break;
            }
            options.ads = platform::parseAdsMode(text);
            if (!options.ads) {
                result.error = "--ads must be sim or off, not \"" + text + "\"";
                break;
            }
        } else if (arg == "--seed") {
            // Parsed into a local first, since options.seed must stay unset unless a valid number
            // was given; the modes that default to seed 1 rely on that.
            int64_t seed = 0;
            if (!value(text)) {
                break;
            }
            if (!parseNumber(text, seed, INT64_MIN, INT64_MAX)) {
                result.error = "--seed needs a whole number, not \"" + text + "\"";
                break;
            }
            options.seed = seed;
        } else if (arg == "--frames") {
            if (!value(text)) {
                break;
            }
            if (!parseNumber(text, options.frames, 1, 1000000)) {
                result.error = "--frames needs a whole number from 1 to 1000000, not \"" + text + "\"";
                break;
            }
            options.framesGiven = true;
        } else if (arg == "--shot-every") {
            if (!value(text)) {
                break;
            }
            std::optional<double> seconds = eng::parseDecimalNumber(text, 0.0, 3600.0);
            // The parser's range includes 0, so zero is excluded here; 3600 itself is accepted.
            if (!seconds || *seconds <= 0.0) {
                result.error = "--shot-every needs a number of seconds above 0 and up to 3600 (like 0.5), not \"" +
                               text + "\"";
                break;
            }
            options.shotEverySeconds = static_cast<float>(*seconds);
            options.shotEveryGiven = true;
        } else if (arg == "--size") {
            if (!value(text)) {
                break;
            }
            if (!parseSize(text, options.width, options.height)) {
                result.error = "--size needs WIDTHxHEIGHT between 16 and 8192, e.g. 1136x640, not \"" + text + "\"";
                break;
            }
            options.sizeGiven = true;
        } else {
            result.error = "unknown option \"" + arg + "\"";
            break;
        }
    }
    // This must come before playFromLaunch(), which fills screenshotDir itself. Unlike --tour,
    // --monkey refuses --screenshot-dir even when it names the same folder.
    if (result.error.empty() && !options.monkeyDir.empty() &&
        (!options.tourDir.empty() || !options.screenshotDir.empty())) {
        result.error = "--monkey plays on its own: leave out --tour and --screenshot-dir";
    }
    // playFromLaunch() returns an empty string on success, so the assignment leaves the error
    // clear and the checks below still run.
    if (result.error.empty() && !options.monkeyDir.empty()) {
        result.error = playFromLaunch("--monkey", options.monkeyDir, options);
    } else if (result.error.empty() && !options.tourDir.empty()) {
        result.error = playFromLaunch("--tour", options.tourDir, options);
    }
    if (result.error.empty() && options.historyJson && !options.history) {
        result.error = "--json works with --history only";
    }
    if (result.error.empty() && options.autoplayRounds > 0) {
        // The save must be named, with no fallback to the standard one, because the rounds are
        // played on it and change it.
        if (options.dataDir.empty()) {
            result.error = "--autoplay plays on a save of its own: give --data-dir";
            return result;
        }
        if (!options.tourDir.empty() || !options.monkeyDir.empty() || options.history) {
            result.error = "--autoplay goes with neither --tour nor --history nor --monkey";
            return result;
        }
        options.headless = true;
        if (!options.seed) {
            options.seed = 1; // the same save and seed play the same rounds
        }
        // With "--data-dir s" this becomes s/autoplay. It also means --shot-every passes the last
        // check under --autoplay without a folder of its own.
        if (options.screenshotDir.empty()) {
            options.screenshotDir = options.dataDir + "/autoplay"; // where a stuck run leaves its picture
        }
    }
    // By now the modes that imply headless have set it, so this catches only a --screenshot-dir
    // typed without --headless.
    if (result.error.empty() && !options.screenshotDir.empty() && !options.headless) {
        result.error = "--screenshot-dir works with --headless only";
    }
    if (result.error.empty() && options.shotEveryGiven && options.screenshotDir.empty()) {
        result.error = "--shot-every saves frames: it needs --headless --screenshot-dir DIR";
    }
    return result;
}
