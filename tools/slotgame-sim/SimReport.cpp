// Formatting of the par sheet.
#include "tools/slotgame-sim/SimReport.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "tools/slotgame-sim/SimFigures.h"
#include "tools/slotgame-sim/StopSignal.h"

namespace sim {

// Takes C varargs, so std::string arguments must go in as c_str(), and 64-bit integers are cast to
// the exact type the conversion names. A temporary string's c_str() stays valid here because it
// lives until the end of the calling expression.
std::string format(const char* fmt, ...) {
    char text[512];
    va_list args;
    va_start(args, fmt);
    // vsnprintf stops at the buffer's size and ends the text with a zero, so longer text is cut at
    // 511 characters. That is why the reports are put together from many short calls, not one long
    // one.
    std::vsnprintf(text, sizeof text, fmt, args);
    va_end(args);
    return text;
}

namespace {

// %g drops trailing zeros, so an edge of 0.5 shows as "0.5" and one of 1 as "1".
std::string edgeText(double edge) {
    return format("%g", edge);
}

std::string num(double v) { return jsonNumber(v); }

// printf has no conversion for a 128-bit integer, so the coin sums are passed as long double and
// printed without decimals. The digits are exact as long as the sum fits the mantissa of long
// double.
std::string integer(long double v) {
    return format("%.0Lf", v);
}

// One column of the table, or one member of the JSON "parts" object. It only points into a
// RunSums, which must outlive it.
struct Part {
    const char* name;
    const char* jsonName;
    ComponentSums const* sums;
};

// The order sets the table's columns and the order of the JSON members. The whole game must stay
// first, since formatTable takes figs[0] as the whole game for the block check.
std::vector<Part> parts(RunSums const& s) {
    return {{"whole game", "total", &s.total},
            {"base game", "base", &s.base},
            {"free spins", "freeSpins", &s.free},
            {"bonus wheel", "bonusWheel", &s.bonus}};
}

// A divisor of zero gives 0, so a run without free spins, bonus games or rounds prints zeros and
// not inf or nan.
double safeDiv(long double a, long double b) { return b != 0 ? double(a / b) : 0.0; }

// Average stake of a paid spin, the unit of the "x bet" averages of the features. It is an average
// because the stake need not be the same in each round. Without rounds it is 0, which safeDiv then
// turns into a 0 average.
long double meanStake(RunSums const& s) {
    return s.rounds > 0 ? static_cast<long double>(s.stake) / (long double)s.rounds : 0.0L;
}

// What a player-mode run's players came to: the spins each played and the
// level each reached, the players who went broke within the cap and their spins.
struct PlayerFigures {
    Quartiles spins;
    // Taken over the broke players only, so it describes a smaller group than the spins quartiles
    // do.
    Quartiles spinsOfBroke;
    Quartiles levels;
    uint64_t broke = 0;
};

// Splits the player outcomes into plain number lists and takes the quartiles of each. A player who
// went broke is counted in both spins lists; one who did not is only in the first.
PlayerFigures playerFigures(RunSums const& s) {
    std::vector<double> spins;
    std::vector<double> spinsOfBroke;
    std::vector<double> levels;
    uint64_t broke = 0;
    for (PlayerOutcome const& p : s.players) {
        spins.push_back(double(p.spins));
        levels.push_back(double(p.level));
        if (p.broke) {
            ++broke;
            spinsOfBroke.push_back(double(p.spins));
        }
    }
    // The values are matched to PlayerFigures by position, so this order must follow the order of
    // its fields.
    return {quartiles(spins), quartiles(spinsOfBroke), quartiles(levels), broke};
}

// Builds the lines above the figures: the mode with its settings, the seed and size of the run,
// and a further line if the run was stopped early.
std::string heading(RunInfo const& info, RunSums const& s) {
    std::string out;
    if (info.playerMode) {
        out += format("slotgame-sim: player mode, %s fresh players, up to %s spins each\n",
                      grouped(info.players).c_str(), grouped(info.spinsCap).c_str());
    } else {
        out += format("slotgame-sim: machine mode, level %d, bet %s x %d lines (total bet %s), balance held at %s\n",
                      info.level, grouped(info.bet).c_str(), info.lines, grouped(info.totalBet).c_str(),
                      grouped(info.balance).c_str());
    }
    // Paid spins and generated spins give two speeds, as free spins cost time but are not paid. A
    // time of 0 gives a speed of 0 and no division by zero. Example: 1,000 paid and 1,200
    // generated spins in 2 s give 500 and 600 per second.
    double paidRate = info.seconds > 0 ? double(s.rounds) / info.seconds : 0.0;
    double rate = info.seconds > 0 ? double(s.generatedSpins) / info.seconds : 0.0;
    out += format("seed %llu, %d job%s, %s paid spins (%s with free spins)", (unsigned long long)info.seed, info.jobs,
                  info.jobs == 1 ? "" : "s", grouped(s.rounds).c_str(), grouped(s.generatedSpins).c_str());
    // With timing off nothing that depends on the clock is printed in this line.
    if (info.timing) {
        out += format(" in %.2f s: %s paid spins/s (%s spins/s)", info.seconds, grouped(paidRate).c_str(),
                      grouped(rate).c_str());
    }
    if (info.tuningOverrides > 0) {
        out += format(", %d tuning override%s", info.tuningOverrides, info.tuningOverrides == 1 ? "" : "s");
    }
    // The units played are counted in the mode's own unit, players or paid spins, to match
    // unitsAsked. The early-stop line brings its own line end and is empty for a whole run.
    return out + "\n" + stoppedEarlyLine(info, info.playerMode ? s.players.size() : s.rounds);
}

} // namespace

// stoppedBy holds a signal number, with 0 for a run that was not stopped. The caller passes the
// units played, since RunInfo holds only the number asked for.
std::string stoppedEarlyLine(RunInfo const& info, uint64_t unitsPlayed) {
    if (info.stoppedBy == 0) {
        return "";
    }
    return format("stopped early by %s: %s of %s %s played; the figures are of those\n",
                  stopSignalName(info.stoppedBy), grouped(unitsPlayed).c_str(), grouped(info.unitsAsked).c_str(),
                  info.playerMode ? "players" : "paid spins");
}

std::string stoppedEarlyJson(RunInfo const& info) {
    if (info.stoppedBy == 0) {
        return "";
    }
    // The trailing comma lets callers put this in front of another member without a check of their
    // own, so something must always follow it.
    return format("\"stoppedEarly\":{\"by\":\"%s\",\"asked\":%llu},", stopSignalName(info.stoppedBy),
                  (unsigned long long)info.unitsAsked);
}

// Rounds to a whole number, then copies the digits and puts in the commas by counting how many
// digits are still to come.
std::string grouped(long double value) {
    char digits[64];
    std::snprintf(digits, sizeof digits, "%.0Lf", value);
    std::string text = digits;
    // A minus sign is set apart so that it is not counted as a digit: -123456 becomes -123,456 and
    // not -,123,456.
    size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
    size_t count = text.size() - sign;
    std::string out = text.substr(0, sign);
    for (size_t i = 0; i < count; ++i) {
        // A comma goes in front of a digit when a multiple of three digits remains. For 1234567
        // the count is 7, so commas come at i = 1 (6 left) and i = 4 (3 left), which gives
        // 1,234,567. The test i > 0 keeps a comma from leading the number.
        if (i > 0 && (count - i) % 3 == 0) {
            out += ',';
        }
        out += text[sign + i];
    }
    return out;
}

std::string jsonNumber(double v) {
    // JSON has no way to write infinity or nan, so they must not reach the %g below.
    if (!std::isfinite(v)) {
        return "null";
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// The inverse of histogramBin, and the two must number the bins alike: 0 for no win, 1 for below
// the first edge, then one bin per pair of neighbouring edges, and last the open range.
std::string histogramBinLabel(int bin) {
    if (bin == 0) {
        return "0";
    }
    if (bin == 1) {
        return "(0, " + edgeText(kHistogramEdges[0]) + ")";
    }
    if (bin == kHistogramBins - 1) {
        return ">= " + edgeText(kHistogramEdges.back());
    }
    // Bin b lies between edges b - 2 and b - 1. Bin 4 takes edges 2 and 3, which are 2 and 3, and
    // reads "[2, 3)".
    return "[" + edgeText(kHistogramEdges[size_t(bin - 2)]) + ", " + edgeText(kHistogramEdges[size_t(bin - 1)]) + ")";
}

// Builds the whole text report: heading, figures by part, features, generator, histogram, and then
// the block check for machine mode or the players' quartiles for player mode.
std::string formatTable(RunInfo const& info, RunSums const& s) {
    std::string out = heading(info, s) + "\n";
    std::vector<Part> ps = parts(s);
    std::vector<ComponentFigures> figs;
    for (Part const& p : ps) {
        // figs is filled in the order of ps, and the row lambda relies on the same index meaning
        // the same part in both.
        figs.push_back(componentFigures(s, *p.sums));
    }
    out += format("%-26s", "");
    for (Part const& p : ps) {
        out += format("%16s", p.name);
    }
    out += "\n";
    // Prints one figure across the parts. The value argument is a function that turns one part's
    // figures into text, so each row can choose its own unit and decimals.
    auto row = [&](const char* label, auto value) {
        out += format("%-26s", label);
        for (size_t i = 0; i < ps.size(); ++i) {
            out += format("%16s", value(figs[i]).c_str());
        }
        out += "\n";
    };
    row("RTP", [](ComponentFigures const& f) { return format("%.4f %%", f.rtp.ratio * 100); });
    row("  95 % confidence", [](ComponentFigures const& f) {
        // The interval is shown as its half width, the distance from the ratio to the upper end,
        // in percentage points.
        return format("+- %.4f %%", (f.rtp.ciHigh() - f.rtp.ratio) * 100);
    });
    row("hit frequency", [](ComponentFigures const& f) { return format("%.4f %%", f.hitFrequency * 100); });
    row("SD per spin (x bet)", [](ComponentFigures const& f) { return format("%.3f", f.rtp.sdPerRound); });
    row("volatility index (90 %)", [](ComponentFigures const& f) { return format("%.3f", f.volatilityIndex); });
    row("largest win (x bet)", [](ComponentFigures const& f) { return format("%.1f", f.maxMultiple); });
    out += "  (hit frequency: base game per paid spin, free spins per free spin, bonus wheel and whole game per\n"
           "   paid spin with all it led to; largest win and SD per paid spin with all it led to)\n\n";

    // Example for the averages below: 120 free-spins series that won 90,000 coins at a mean stake
    // of 50 give 90,000 / (120 x 50) = 15.00 x bet.
    long double bet = meanStake(s);
    out += format("%-26s%16s   %s\n", "features", "per 1000 spins", "average");
    out += format("%-26s%16.3f   %s\n", "free-spins series", perThousand(s.freeSpinsTriggers, s.rounds),
                  format("%.2f spins, %.2f x bet", safeDiv(s.freeSpinsPlayed, s.freeSpinsTriggers),
                         safeDiv(static_cast<long double>(s.free.win), s.freeSpinsTriggers * bet))
                      .c_str());
    out += format("%-26s%16.3f   %s\n", "bonus games", perThousand(s.bonusGames, s.rounds),
                  format("%.2f wheels, %.2f x bet", safeDiv(s.bonusWheels, s.bonusGames),
                         safeDiv(static_cast<long double>(s.bonus.win), s.bonusGames * bet))
                      .c_str());
    out += format("%-26s%16.3f\n", "big wins", perThousand(s.bigWins, s.rounds));
    // The 16 is part of the text and is not read from a setting, so it has to be kept in step with
    // the generator by hand.
    out += format("\ngenerator: %s of %s spins used all 16 tries without meeting the decision (%.4f %%)\n",
                  grouped(s.decisionsMissed).c_str(), grouped(s.generatedSpins).c_str(),
                  safeDiv(s.decisionsMissed * 100.0L, s.generatedSpins));
    out += format("mean win chance: %.5f\n\n", s.meanWinChance());

    out += format("%-26s%16s%16s\n", "win (x total bet)", "spins", "share");
    for (int b = 0; b < kHistogramBins; ++b) {
        // The share is 15 wide plus the percent sign, which makes up the 16 of the column's
        // heading.
        out += format("%-26s%16s%15.4f%%\n", histogramBinLabel(b).c_str(), grouped(s.histogram[size_t(b)]).c_str(),
                      safeDiv(s.histogram[size_t(b)] * 100.0L, s.rounds));
    }

    // A block size of 0 means no block check. In player mode the check is left out whatever the
    // size.
    if (!info.playerMode && info.blockSize > 0) {
        ComponentFigures whole = figs[0];
        // The band is built from this run's own RTP and standard deviation, so the check tells
        // whether the blocks scatter as the run's own figures predict, not whether the RTP is
        // right.
        BlockCheck c = checkBlocks(s.blocks, info.blockSize, whole.rtp.ratio, whole.rtp.sdPerRound);
        out += format("\nblock check: %s blocks of %s spins, %s outside the 95 %% band [%.4f %%, %.4f %%] "
                      "(expected about %.0f)\n",
                      grouped(c.blocks).c_str(), grouped(info.blockSize).c_str(), grouped(c.outside).c_str(),
                      c.bandLow * 100, c.bandHigh * 100, c.expectedOutside);
    }
    if (info.playerMode) {
        PlayerFigures const f = playerFigures(s);
        out += format("\nplayers: %s, broke within the cap: %s (%.2f %%)\n", grouped(s.players.size()).c_str(),
                      grouped(f.broke).c_str(), safeDiv(f.broke * 100.0L, s.players.size()));
        out += format("%-26s%12s%12s%12s\n", "", "lower q.", "median", "upper q.");
        out += format("%-26s%12.0f%12.0f%12.0f\n", "spins played", f.spins.lower, f.spins.median, f.spins.upper);
        out += format("%-26s%12.0f%12.0f%12.0f\n", "spins to broke (broke)", f.spinsOfBroke.lower,
                      f.spinsOfBroke.median, f.spinsOfBroke.upper);
        out += format("%-26s%12.1f%12.1f%12.1f\n", "level reached", f.levels.lower, f.levels.median, f.levels.upper);
    }
    return out;
}

// Gives the same figures as formatTable on one line, but ratios stay fractions: an RTP shown as 95
// % in the table is 0.95 here.
std::string formatJson(RunInfo const& info, RunSums const& s, std::string const& extraMembers) {
    std::string out = "{";
    // The time is null and not 0 when timing is off, so a reader can tell "not reported" from a
    // very short run.
    out += format("\"mode\":\"%s\",\"seed\":%llu,\"jobs\":%d,\"seconds\":%s,", info.playerMode ? "player" : "machine",
                  (unsigned long long)info.seed, info.jobs, info.timing ? num(info.seconds).c_str() : "null");
    if (info.playerMode) {
        out += format("\"players\":%llu,\"spinsCap\":%llu,", (unsigned long long)info.players,
                      (unsigned long long)info.spinsCap);
    } else {
        out += format("\"level\":%d,\"bet\":%lld,\"lines\":%d,\"totalBet\":%lld,\"balance\":%lld,", info.level,
                      (long long)info.bet, info.lines, (long long)info.totalBet, (long long)info.balance);
    }
    // Empty or ending in a comma, so it can only stand between two members.
    out += stoppedEarlyJson(info);
    out += format("\"tuningOverrides\":%d,\"paidSpins\":%llu,\"spins\":%llu,\"staked\":%s,", info.tuningOverrides,
                  (unsigned long long)s.rounds, (unsigned long long)s.generatedSpins,
                  integer(static_cast<long double>(s.stake)).c_str());
    bool first = true;
    out += "\"parts\":{";
    for (Part const& p : parts(s)) {
        ComponentFigures f = componentFigures(s, *p.sums);
        out += format("%s\"%s\":{\"won\":%s,\"rtp\":%s,\"rtpCi95\":[%s,%s],\"hitFrequency\":%s,\"sdPerSpin\":%s,"
                      "\"volatilityIndex90\":%s,\"largestWinMultiple\":%s}",
                      first ? "" : ",", p.jsonName, integer(static_cast<long double>(p.sums->win)).c_str(),
                      num(f.rtp.ratio).c_str(), num(f.rtp.ciLow()).c_str(), num(f.rtp.ciHigh()).c_str(),
                      num(f.hitFrequency).c_str(), num(f.rtp.sdPerRound).c_str(), num(f.volatilityIndex).c_str(),
                      num(f.maxMultiple).c_str());
        first = false;
    }
    out += "},";
    long double bet = meanStake(s);
    out += format("\"freeSpins\":{\"triggers\":%llu,\"per1000\":%s,\"averageSpins\":%s,\"averageWinMultiple\":%s},",
                  (unsigned long long)s.freeSpinsTriggers, num(perThousand(s.freeSpinsTriggers, s.rounds)).c_str(),
                  num(safeDiv(s.freeSpinsPlayed, s.freeSpinsTriggers)).c_str(),
                  num(safeDiv(static_cast<long double>(s.free.win), s.freeSpinsTriggers * bet)).c_str());
    out += format("\"bonusGames\":{\"triggers\":%llu,\"per1000\":%s,\"averageWheels\":%s,\"averageWinMultiple\":%s},",
                  (unsigned long long)s.bonusGames, num(perThousand(s.bonusGames, s.rounds)).c_str(),
                  num(safeDiv(s.bonusWheels, s.bonusGames)).c_str(),
                  num(safeDiv(static_cast<long double>(s.bonus.win), s.bonusGames * bet)).c_str());
    out += format("\"bigWins\":{\"count\":%llu,\"per1000\":%s},", (unsigned long long)s.bigWins,
                  num(perThousand(s.bigWins, s.rounds)).c_str());
    out += format("\"generator\":{\"decisionsMissed\":%llu,\"missedShare\":%s,\"meanWinChance\":%s},",
                  (unsigned long long)s.decisionsMissed, num(safeDiv(s.decisionsMissed, s.generatedSpins)).c_str(),
                  num(s.meanWinChance()).c_str());
    out += "\"histogram\":[";
    for (int b = 0; b < kHistogramBins; ++b) {
        // Bins 0 and 1 both start at 0; from bin 2 on the lower end is edge b - 2, so bin 2 starts
        // at 0.5.
        double low = b <= 1 ? 0.0 : kHistogramEdges[size_t(b - 2)];
        // The zero bin has 0 for both ends, which sets it apart from bin 1 with 0 and 0.5. The
        // last bin has no upper end and gives null.
        std::string high = b == 0 ? "0" : (b == kHistogramBins - 1 ? "null" : num(kHistogramEdges[size_t(b - 1)]));
        out += format("%s{\"from\":%s,\"below\":%s,\"spins\":%llu}", b == 0 ? "" : ",", num(low).c_str(), high.c_str(),
                      (unsigned long long)s.histogram[size_t(b)]);
    }
    out += "]";
    // The condition is that of formatTable, so both reports hold the block check for the same
    // runs.
    if (!info.playerMode && info.blockSize > 0) {
        ComponentFigures whole = componentFigures(s, s.total);
        BlockCheck c = checkBlocks(s.blocks, info.blockSize, whole.rtp.ratio, whole.rtp.sdPerRound);
        out += format(",\"blocks\":{\"size\":%llu,\"count\":%llu,\"outside\":%llu,\"band\":[%s,%s],\"expectedOutside\":%s}",
                      (unsigned long long)info.blockSize, (unsigned long long)c.blocks,
                      (unsigned long long)c.outside, num(c.bandLow).c_str(), num(c.bandHigh).c_str(),
                      num(c.expectedOutside).c_str());
    }
    if (info.playerMode) {
        PlayerFigures const f = playerFigures(s);
        auto q = [](Quartiles const& v) {
            return "[" + num(v.lower) + "," + num(v.median) + "," + num(v.upper) + "]";
        };
        out += format(",\"playerOutcomes\":{\"players\":%zu,\"broke\":%llu,\"spinsPlayedQuartiles\":%s,"
                      "\"spinsToBrokeQuartiles\":%s,\"levelReachedQuartiles\":%s}",
                      s.players.size(), (unsigned long long)f.broke, q(f.spins).c_str(), q(f.spinsOfBroke).c_str(),
                      q(f.levels).c_str());
    }
    // The comma is added here, so the caller passes members without a leading or trailing one.
    if (!extraMembers.empty()) {
        out += "," + extraMembers;
    }
    return out + "}\n";
}

} // namespace sim
