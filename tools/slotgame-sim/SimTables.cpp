// The per-combination table, RTP by level and the comparison of two variants.
#include "tools/slotgame-sim/SimTables.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "tools/slotgame-sim/SimFigures.h"

namespace sim {

namespace {

using Real = long double;

// Lets a 128-bit sum be divided in floating point or printed with %Lf, for which there is no
// 128-bit integer form.
Real real(Int128 v) { return static_cast<Real>(v); }

// Coins won over coins staked as a fraction; callers multiply by 100 for percent. A run without
// stake gives 0.
double share(Int128 win, Int128 stake) { return stake > 0 ? double(real(win) / real(stake)) : 0.0; }

// "1 in N" of a count over units; 0 when it never happened.
double oneIn(uint64_t hits, uint64_t units) { return hits > 0 ? double(units) / double(hits) : 0.0; }

// Small values keep two decimals because they matter there; from 100 on the value is a whole
// number with separators. 400 hits in 1,000 units read "2.50", 250 hits in 1,000,000 read "4,000".
std::string oneInText(uint64_t hits, uint64_t units) {
    // Needed before the call of oneIn, whose 0 for no hits would otherwise be printed as "0.00".
    if (hits == 0) {
        return "never";
    }
    double n = oneIn(hits, units);
    return n < 100 ? format("%.2f", n) : grouped(std::llround(n));
}

// A rule is named by its index, so the labels must be in the order of the run's rule table. Past
// the end of the labels it gets its number counted from 1: index 2 becomes "rule 3".
std::string payName(RuleLabels const& labels, size_t i) {
    return i < labels.pay.size() ? labels.pay[i].pattern + " x" + std::to_string(labels.pay[i].multiplier)
                                 : "rule " + std::to_string(i + 1);
}

// Gives texts such as "3 x S: 10 free spins" or "3 x S: bonus game, 1 wheel" for a symbol S.
// Without a label the name is the number counted from 1.
std::string specialName(RuleLabels const& labels, size_t i) {
    if (i >= labels.special.size()) {
        return "special " + std::to_string(i + 1);
    }
    RuleLabels::Special const& s = labels.special[i];
    return std::to_string(s.count) + " x " + s.symbol + ": " +
           (s.freeSpins ? std::to_string(s.award) + " free spins" : "bonus game, " + std::to_string(s.award) + " wheel" +
                                                                        (s.award == 1 ? "" : "s"));
}

// A rule without a label counts as not a free-spins rule, so the callers treat it as a bonus rule,
// both in its name and in the sums.
bool isFreeSpinsRule(RuleLabels const& labels, size_t i) {
    return i < labels.special.size() && labels.special[i].freeSpins;
}

// Returns the text with its surrounding quotes. Quotes and backslashes inside get a backslash in
// front, as either would otherwise end or change the JSON string.
std::string jsonText(std::string const& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// CSV writes a quote inside a quoted field as two quotes. The field is always quoted, so a comma
// in a rule's name does not start a new column.
std::string csvText(std::string const& s) {
    std::string out = "\"";
    for (char c : s) {
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    }
    return out + "\"";
}

// The count that free-spin hits are measured against; hits in the base game are measured against
// the paid spins.
uint64_t freeSpinsOf(RunSums const& s) { return s.freeSpinsPlayed; }

} // namespace

// Has ModelBuilder fill a local model and reads the rules from it, so the names come from the
// machine's own lists. The labels keep the order of those lists, because the rule tables are
// indexed the same way.
RuleLabels machineRuleLabels() {
    ModelLevel model;
    ModelBuilder::initModelStatesAndGameplayUI(&model);
    RuleLabels labels;
    for (SlotWinRuleStruct const& r : model.logic_winRules) {
        labels.pay.push_back({r.pattern, r.multiplier});
    }
    for (SlotSpecialRuleStruct const& r : model.logic_specialRules) {
        // An action other than free spins is labelled as a bonus game, with its action value as
        // the number of wheels.
        labels.special.push_back({r.symbolId, r.symbolsCount, r.action == kSpecialWinActionFreeSpins, r.actionValue});
    }
    return labels;
}

// Splits the return into three parts that do not overlap, so that they can be added. Each is
// divided by the stake of the whole run, the free spins included, since only paid spins have a
// stake.
ReturnShares returnShares(RuleLabels const& labels, RunSums const& s) {
    RuleTable const& t = s.rules;
    Int128 base = 0, free = 0, bonus = 0;
    for (RuleSums const& r : t.basePay) {
        base += r.win;
    }
    for (RuleSums const& r : t.freePay) {
        free += r.win;
    }
    // A bonus rule's win is its wheels'; a free-spins rule's is its series', already in the free spins' pay.
    for (std::vector<RuleSums> const* specials : {&t.baseSpecial, &t.freeSpecial}) {
        for (size_t i = 0; i < specials->size(); ++i) {
            // Without this test the coins of a free-spins series would be counted twice, once in
            // the pay rules that paid them and once in the rule that started the series.
            if (!isFreeSpinsRule(labels, i)) {
                bonus += (*specials)[i].win;
            }
        }
    }
    ReturnShares shares;
    shares.basePay = share(base, s.stake);
    shares.freePay = share(free, s.stake);
    shares.bonusGames = share(bonus, s.stake);
    return shares;
}

// Prints the pay rules, then the special rules, then the return as a sum of its parts. Base and
// free-spins figures stand side by side: their "1 in N" have different units, but their shares are
// both over the run's stake and can be added.
std::string formatCombinationsTable(RuleLabels const& labels, RunSums const& s) {
    RuleTable const& t = s.rules;
    uint64_t freeSpins = freeSpinsOf(s);
    std::string out = "\nper combination (1 in N: paid spins, or free spins, per hit; share: coins won over coins staked)\n";
    out += format("%-26s%14s%12s%12s  %14s%12s%12s\n", "pay rule", "base: hits", "1 in N", "share", "free: hits",
                  "1 in N", "share");
    Int128 baseWin = 0, freeWin = 0;
    // The longer list sets the number of rows, and the shorter one is filled up with empty sums,
    // so a run that holds only one of the two lists still prints.
    size_t pays = std::max(t.basePay.size(), t.freePay.size());
    for (size_t i = 0; i < pays; ++i) {
        RuleSums b = i < t.basePay.size() ? t.basePay[i] : RuleSums{};
        RuleSums f = i < t.freePay.size() ? t.freePay[i] : RuleSums{};
        baseWin += b.win;
        freeWin += f.win;
        out += format("%-26s%14s%12s%11.4f%%  %14s%12s%11.4f%%\n", payName(labels, i).c_str(), grouped(b.hits).c_str(),
                      oneInText(b.hits, s.rounds).c_str(), share(b.win, s.stake) * 100, grouped(f.hits).c_str(),
                      oneInText(f.hits, freeSpins).c_str(), share(f.win, s.stake) * 100);
    }
    // Hits and "1 in N" are left blank, since one spin can hit several rules and a total of hits
    // would not be a count of winning spins. The shares do add up.
    out += format("%-26s%14s%12s%11.4f%%  %14s%12s%11.4f%%\n", "all pay rules", "", "", share(baseWin, s.stake) * 100,
                  "", "", share(freeWin, s.stake) * 100);

    out += format("\n%-34s%12s%10s%12s%12s  %12s%10s%12s%12s\n", "special rule", "base: hits", "1 in N", "awarded",
                  "share", "free: hits", "1 in N", "awarded", "share");
    size_t specials = std::max(t.baseSpecial.size(), t.freeSpecial.size());
    for (size_t i = 0; i < specials; ++i) {
        RuleSums b = i < t.baseSpecial.size() ? t.baseSpecial[i] : RuleSums{};
        RuleSums f = i < t.freeSpecial.size() ? t.freeSpecial[i] : RuleSums{};
        // Decides whether the free-spins side has a share. For a bonus rule it has one, as the
        // wheels started from a free spin are that rule's own win.
        bool series = isFreeSpinsRule(labels, i);
        // A retrigger's spins belong to the series its paid spin started: no share of its own.
        std::string freeShare = series ? std::string("-") : format("%.4f%%", share(f.win, s.stake) * 100);
        // The last column is text and not a number, so that it can hold the dash as well as a
        // percentage.
        out += format("%-34s%12s%10s%12s%11.4f%%  %12s%10s%12s%12s\n", specialName(labels, i).c_str(),
                      grouped(b.hits).c_str(), oneInText(b.hits, s.rounds).c_str(), grouped(b.units).c_str(),
                      share(b.win, s.stake) * 100, grouped(f.hits).c_str(), oneInText(f.hits, freeSpins).c_str(),
                      grouped(f.units).c_str(), freeShare.c_str());
    }
    out += "  (awarded: free spins, or wheels played; share: a free-spins rule's is the series its paid spin started,\n"
           "   retriggers included; a bonus rule's is its wheels)\n";
    ReturnShares r = returnShares(labels, s);
    out += format("return: base pay rules %.4f %% + free-spins pay rules %.4f %% + bonus games %.4f %% = %.4f %%\n",
                  r.basePay * 100, r.freePay * 100, r.bonusGames * 100, r.total() * 100);
    return out;
}

// Gives the figures of formatCombinationsTable as one JSON object. It has no line end, so it can
// be used as the value of a member in a larger object.
std::string formatCombinationsJson(RuleLabels const& labels, RunSums const& s) {
    RuleTable const& t = s.rules;
    uint64_t freeSpins = freeSpinsOf(s);
    // One object for one side of a rule. The units are what "oneIn" is taken over: paid spins for
    // the base game, free spins for the free-spins side. The two flags leave out members that have
    // no meaning for the kind of rule.
    auto part = [&](RuleSums const& r, uint64_t units, bool withUnits, bool withShare) {
        // A rule that was never hit gives null, as a 0 would read as a frequency.
        std::string out = format("{\"hits\":%llu,\"oneIn\":%s", (unsigned long long)r.hits,
                                 r.hits > 0 ? jsonNumber(oneIn(r.hits, units)).c_str() : "null");
        if (withUnits) {
            out += format(",\"awarded\":%llu", (unsigned long long)r.units);
        }
        if (withShare) {
            // The win is printed in whole coins, the share as a fraction of the run's stake.
            out += format(",\"won\":%.0Lf,\"share\":%s", real(r.win), jsonNumber(share(r.win, s.stake)).c_str());
        }
        return out + "}";
    };
    std::string out = "{\"payRules\":[";
    size_t pays = std::max(t.basePay.size(), t.freePay.size());
    for (size_t i = 0; i < pays; ++i) {
        RuleSums b = i < t.basePay.size() ? t.basePay[i] : RuleSums{};
        RuleSums f = i < t.freePay.size() ? t.freePay[i] : RuleSums{};
        // Without a label the pattern is empty and the multiplier 0, but the entry is still
        // written, so the position in the array remains the rule's index.
        std::string pattern = i < labels.pay.size() ? labels.pay[i].pattern : "";
        int multiplier = i < labels.pay.size() ? labels.pay[i].multiplier : 0;
        out += format("%s{\"pattern\":%s,\"multiplier\":%d,\"base\":%s,\"freeSpins\":%s}", i == 0 ? "" : ",",
                      jsonText(pattern).c_str(), multiplier, part(b, s.rounds, false, true).c_str(),
                      part(f, freeSpins, false, true).c_str());
    }
    out += "],\"specialRules\":[";
    // The special rules are handled like the pay rules above: the longer list decides and missing
    // entries count as zero.
    size_t specials = std::max(t.baseSpecial.size(), t.freeSpecial.size());
    for (size_t i = 0; i < specials; ++i) {
        RuleSums b = i < t.baseSpecial.size() ? t.baseSpecial[i] : RuleSums{};
        RuleSums f = i < t.freeSpecial.size() ? t.freeSpecial[i] : RuleSums{};
        RuleLabels::Special label = i < labels.special.size() ? labels.special[i] : RuleLabels::Special{};
        bool series = isFreeSpinsRule(labels, i);
        // The free-spins side of a free-spins rule passes false for the share and so has no "won"
        // or "share" member, where the table shows a dash.
        out += format("%s{\"symbol\":%s,\"count\":%d,\"action\":\"%s\",\"award\":%d,\"base\":%s,\"freeSpins\":%s}",
                      i == 0 ? "" : ",", jsonText(label.symbol).c_str(), label.count,
                      series ? "freeSpins" : "bonusGame", label.award, part(b, s.rounds, true, true).c_str(),
                      part(f, freeSpins, true, !series).c_str());
    }
    ReturnShares r = returnShares(labels, s);
    out += format("],\"returnShares\":{\"basePayRules\":%s,\"freeSpinsPayRules\":%s,\"bonusGames\":%s,\"sum\":%s}}",
                  jsonNumber(r.basePay).c_str(), jsonNumber(r.freePay).c_str(), jsonNumber(r.bonusGames).c_str(),
                  jsonNumber(r.total()).c_str());
    return out;
}

// Writes one line per rule and part, so a rule takes two lines, one for the base game and one for
// free spins. The pay rules come first, then the special rules. Each line has the nine columns of
// the header.
std::string formatCombinationsCsv(RuleLabels const& labels, RunSums const& s) {
    RuleTable const& t = s.rules;
    uint64_t freeSpins = freeSpinsOf(s);
    std::string out = "part,kind,rule,multiplier_or_award,hits,one_in,awarded,won,share\n";
    // The part and kind are fixed words without commas and are written bare; only the rule's name
    // is quoted. The value is the multiplier of a pay rule or the award of a special rule.
    auto row = [&](const char* partName, const char* kind, std::string const& rule, int value, RuleSums const& r,
                   uint64_t units, bool withShare) {
        // Ends in a comma after the awarded column, so two fields are still open for the line
        // below. A rule never hit leaves "one_in" empty.
        out += format("%s,%s,%s,%d,%llu,%s,%llu,", partName, kind, csvText(rule).c_str(), value,
                      (unsigned long long)r.hits, r.hits > 0 ? jsonNumber(oneIn(r.hits, units)).c_str() : "",
                      (unsigned long long)r.units);
        // Without a share, the lone comma still separates the two empty columns "won" and "share",
        // which keeps the count of columns at nine.
        out += withShare ? format("%.0Lf,%s\n", real(r.win), jsonNumber(share(r.win, s.stake)).c_str()) : ",\n";
    };
    // The loop runs once with 0 for the base game and once with 1 for free spins, which picks the
    // list, the name of the part and the units together.
    for (int free = 0; free < 2; ++free) {
        std::vector<RuleSums> const& pays = free ? t.freePay : t.basePay;
        for (size_t i = 0; i < pays.size(); ++i) {
            // Only the pattern is written as the name, because the multiplier has a column of its
            // own here, unlike in payName.
            row(free ? "free spins" : "base game", "pay", i < labels.pay.size() ? labels.pay[i].pattern : payName(labels, i),
                i < labels.pay.size() ? labels.pay[i].multiplier : 0, pays[i], free ? freeSpins : s.rounds, true);
        }
    }
    for (int free = 0; free < 2; ++free) {
        std::vector<RuleSums> const& specials = free ? t.freeSpecial : t.baseSpecial;
        for (size_t i = 0; i < specials.size(); ++i) {
            RuleLabels::Special label = i < labels.special.size() ? labels.special[i] : RuleLabels::Special{};
            std::string name = std::to_string(label.count) + " x " + label.symbol;
            // Only a free-spins rule hit during free spins goes without a share: those spins
            // belong to the series that a paid spin started and are counted there.
            row(free ? "free spins" : "base game", isFreeSpinsRule(labels, i) ? "free spins" : "bonus game", name,
                label.award, specials[i], free ? freeSpins : s.rounds, !(free && isFreeSpinsRule(labels, i)));
        }
    }
    return out;
}

namespace {

// The figures of one level that the table and the JSON both show, worked out once in levelFigures
// so that the two agree.
struct LevelFigures {
    ComponentFigures whole;
    double freeSpinsPer1000 = 0;
    double bonusPer1000 = 0;
};

LevelFigures levelFigures(RunSums const& s) {
    LevelFigures f;
    f.whole = componentFigures(s, s.total);
    f.freeSpinsPer1000 = perThousand(s.freeSpinsTriggers, s.rounds);
    f.bonusPer1000 = perThousand(s.bonusGames, s.rounds);
    return f;
}

// The seconds are passed in because a report covers several runs: the caller adds them up, while
// info is that of the first run alone.
std::string runHeading(RunInfo const& info, uint64_t spinsPerLevel, size_t levels, double seconds) {
    std::string out = format("seed %llu, %d job%s, %s paid spins per level, %zu level%s", (unsigned long long)info.seed,
                             info.jobs, info.jobs == 1 ? "" : "s", grouped(spinsPerLevel).c_str(), levels,
                             levels == 1 ? "" : "s");
    if (info.timing) {
        out += format(" in %.2f s", seconds);
    }
    return out + "\n";
}

// One level's settings and whole-game figures as an object. It also serves as the "a" and "b"
// members of a comparison. Ratios are fractions, but the two feature rates are per 1000 paid
// spins.
std::string levelJson(LevelRun const& r) {
    LevelFigures f = levelFigures(r.sums);
    return format("{\"level\":%d,\"bet\":%lld,\"lines\":%d,\"totalBet\":%lld,\"balance\":%lld,\"paidSpins\":%llu,"
                  "\"rtp\":%s,\"rtpCi95\":[%s,%s],\"hitFrequency\":%s,\"freeSpinsPer1000\":%s,"
                  "\"bonusGamesPer1000\":%s,\"sdPerSpin\":%s}",
                  r.info.level, (long long)r.info.bet, r.info.lines, (long long)r.info.totalBet,
                  (long long)r.info.balance, (unsigned long long)r.sums.rounds, jsonNumber(f.whole.rtp.ratio).c_str(),
                  jsonNumber(f.whole.rtp.ciLow()).c_str(), jsonNumber(f.whole.rtp.ciHigh()).c_str(),
                  jsonNumber(f.whole.hitFrequency).c_str(), jsonNumber(f.freeSpinsPer1000).c_str(),
                  jsonNumber(f.bonusPer1000).c_str(), jsonNumber(f.whole.rtp.sdPerRound).c_str());
}

// Members only, without braces or a comma at the end; the callers add both. The early-stop member
// goes first because it brings its own trailing comma.
std::string commonJson(RunInfo const& common, uint64_t spins) {
    return stoppedEarlyJson(common) + format("\"seed\":%llu,\"jobs\":%d,\"seconds\":%s,\"paidSpinsPerLevel\":%llu,\"tuningOverrides\":%d",
                  (unsigned long long)common.seed, common.jobs,
                  common.timing ? jsonNumber(common.seconds).c_str() : "null", (unsigned long long)spins,
                  common.tuningOverrides);
}

// The variances of two independent runs add up, so the error of the difference is the root of the
// sum of squares. Standard errors of 0.003 and 0.004 give 0.005, which is then widened by kZ95.
// The difference is B minus A, so a positive one means that B is higher.
Difference difference(double a, double seA, double b, double seB) {
    Difference d;
    d.a = a;
    d.b = b;
    d.diff = b - a;
    d.halfWidth = kZ95 * std::sqrt(seA * seA + seB * seB);
    return d;
}

// A proportion's standard error (hit frequency).
double proportionError(uint64_t hits, uint64_t n) {
    if (n == 0) {
        return 0;
    }
    // Needs hits to be at most n, or the root would be taken of a negative number. With 2,500 hits
    // in 10,000 units, p is 0.25 and the error sqrt(0.25 x 0.75 / 10,000), about 0.0043.
    double p = double(hits) / double(n);
    return std::sqrt(p * (1 - p) / double(n));
}

// A rate of rare events per paid spin, counted as Poisson: sqrt(count) / n.
double rateError(uint64_t count, uint64_t n) { return n > 0 ? std::sqrt(double(count)) / double(n) : 0.0; }

} // namespace

// One line per level under a common heading. With no runs only the heading passed in, the column
// titles and the note are printed.
std::string formatLevelsTable(std::vector<LevelRun> const& runs, std::string const& heading) {
    std::string out = heading;
    if (!runs.empty()) {
        RunInfo const& info = runs.front().info;
        double seconds = 0;
        for (LevelRun const& r : runs) {
            seconds += r.info.seconds;
        }
        // Seed, jobs and spins per level are read from the first run and stand for the rest, so
        // the runs should share them. The time is the sum over the levels.
        out += runHeading(info, runs.front().sums.rounds, runs.size(), seconds);
    }
    out += "\n";
    // The widths must match those of the rows below, where a percentage takes its number plus two
    // characters: 9 and " %" make the 11 of the RTP column.
    out += format("%6s %18s %12s %11s %10s %10s %12s %12s %8s\n", "level", "bet x lines", "total bet", "RTP",
                  "+- 95 %", "hit freq.", "free spins", "bonus games", "SD");
    out += format("%6s %18s %12s %11s %10s %10s %12s %12s %8s\n", "", "", "", "", "", "", "per 1000", "per 1000",
                  "x bet");
    for (LevelRun const& r : runs) {
        LevelFigures f = levelFigures(r.sums);
        std::string stake = grouped(r.info.bet) + " x " + std::to_string(r.info.lines);
        out += format("%6d %18s %12s %9.4f %% %8.4f %% %8.4f %% %12.3f %12.3f %8.3f\n", r.info.level, stake.c_str(),
                      grouped(r.info.totalBet).c_str(), f.whole.rtp.ratio * 100,
                      (f.whole.rtp.ciHigh() - f.whole.rtp.ratio) * 100, f.whole.hitFrequency * 100,
                      f.freeSpinsPer1000, f.bonusPer1000, f.whole.rtp.sdPerRound);
    }
    out += "  (each level its own fresh game with the run's seed and workers, at its largest stake; hit frequency per\n"
           "   paid spin with all it led to; SD per paid spin in units of the total bet)\n";
    return out;
}

// The common settings come from the caller and not from a run, so this works for an empty list
// too, with 0 spins per level.
std::string formatLevelsJson(std::vector<LevelRun> const& runs, RunInfo const& common) {
    std::string out = "{\"mode\":\"levels\"," +
                      commonJson(common, runs.empty() ? 0 : runs.front().sums.rounds) + ",\"levels\":[";
    for (size_t i = 0; i < runs.size(); ++i) {
        out += (i == 0 ? "" : ",") + levelJson(runs[i]);
    }
    return out + "]}\n";
}

// Compares the whole-game figures of two runs. The way of getting the error differs by figure: RTP
// has one from its own spread, the hit frequency is a share of rounds, and the features are counts
// of rare events.
ComparedFigures compareRuns(RunSums const& a, RunSums const& b) {
    ComparedFigures c;
    ComponentFigures fa = componentFigures(a, a.total);
    ComponentFigures fb = componentFigures(b, b.total);
    c.rtp = difference(fa.rtp.ratio, fa.rtp.standardError, fb.rtp.ratio, fb.rtp.standardError);
    // The units of the whole game are its rounds, so this is the share of paid spins that led to a
    // win, with the error of a proportion.
    c.hitFrequency = difference(fa.hitFrequency, proportionError(a.total.hits, a.total.units), fb.hitFrequency,
                                proportionError(b.total.hits, b.total.units));
    // Per paid spin and not per 1000, to fit the scale of rateError; the table multiplies both by
    // 1000 later. Example: 400 triggers in 40,000 spins give a rate of 0.01 with an error of 20 /
    // 40,000 = 0.0005.
    auto rate = [](uint64_t count, uint64_t n) { return n > 0 ? double(count) / double(n) : 0.0; };
    c.freeSpins = difference(rate(a.freeSpinsTriggers, a.rounds), rateError(a.freeSpinsTriggers, a.rounds),
                             rate(b.freeSpinsTriggers, b.rounds), rateError(b.freeSpinsTriggers, b.rounds));
    c.bonusGames = difference(rate(a.bonusGames, a.rounds), rateError(a.bonusGames, a.rounds),
                              rate(b.bonusGames, b.rounds), rateError(b.bonusGames, b.rounds));
    return c;
}

// Four lines per level, one for each figure compared. The runs are paired by position, so a and b
// must hold the same levels in the same order.
std::string formatCompareTable(std::vector<LevelRun> const& a, std::vector<LevelRun> const& b,
                               std::string const& nameA, std::string const& nameB, std::string const& heading) {
    std::string out = heading;
    if (!a.empty()) {
        // The time is that of both variants together, while the spins per level in the heading are
        // those of one variant.
        double seconds = 0;
        for (LevelRun const& r : a) {
            seconds += r.info.seconds;
        }
        for (LevelRun const& r : b) {
            seconds += r.info.seconds;
        }
        out += runHeading(a.front().info, a.front().sums.rounds, a.size(), seconds);
    }
    out += format("A: %s\nB: %s\n\n", nameA.c_str(), nameB.c_str());
    out += format("%6s  %-24s %12s %12s %12s %12s  %s\n", "level", "figure", "A", "B", "B - A", "+- 95 %",
                  "significant");
    // Stops at the end of the shorter list, so a level that only one variant has is not shown.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ComparedFigures c = compareRuns(a[i].sums, b[i].sums);
        // Points into c, which lives for one pass of the loop, so the rows must not be kept beyond
        // it. The scale turns fractions into percent or into a rate per 1000.
        struct Row {
            const char* name;
            Difference const* d;
            double scale;
            const char* unit;
        };
        Row const rows[] = {{"RTP", &c.rtp, 100, " %"},
                            {"hit frequency", &c.hitFrequency, 100, " %"},
                            {"free spins per 1000", &c.freeSpins, 1000, ""},
                            {"bonus games per 1000", &c.bonusGames, 1000, ""}};
        for (Row const& row : rows) {
            Difference const& d = *row.d;
            // The unit always takes two characters, blank for the rates, so that the columns line
            // up: 10 and 2 make the 12 of the heading. The difference carries its sign even when
            // positive. Value, difference and half width are scaled alike, which leaves the
            // verdict unchanged.
            out += format("%6d  %-24s %10.4f%2s %10.4f%2s %+10.4f%2s %10.4f%2s  %s\n", a[i].info.level, row.name,
                          d.a * row.scale, row.unit, d.b * row.scale, row.unit, d.diff * row.scale, row.unit,
                          d.halfWidth * row.scale, row.unit, d.significant() ? "yes" : "no");
        }
    }
    out += "  (the two variants as independent runs: significant when the difference lies outside its 95 % interval;\n"
           "   hit frequency as a proportion of paid spins, features as Poisson counts)\n";
    return out;
}

// Each level holds the full figures of both variants and then the four differences. Levels are
// paired by position as in the table, and the level number is taken from a.
std::string formatCompareJson(std::vector<LevelRun> const& a, std::vector<LevelRun> const& b,
                              std::string const& nameA, std::string const& nameB, RunInfo const& common) {
    std::string out = "{\"mode\":\"compare\"," + commonJson(common, a.empty() ? 0 : a.front().sums.rounds) +
                      ",\"a\":" + jsonText(nameA) + ",\"b\":" + jsonText(nameB) + ",\"levels\":[";
    // Values are left unscaled: fractions for RTP and hit frequency, and rates per paid spin for
    // the features. A table entry of 10 free spins per 1000 is 0.01 here, while "freeSpinsPer1000"
    // inside "a" and "b" is still 10.
    auto diffJson = [](Difference const& d) {
        return format("{\"a\":%s,\"b\":%s,\"difference\":%s,\"ci95HalfWidth\":%s,\"significant\":%s}",
                      jsonNumber(d.a).c_str(), jsonNumber(d.b).c_str(), jsonNumber(d.diff).c_str(),
                      jsonNumber(d.halfWidth).c_str(), d.significant() ? "true" : "false");
    };
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        ComparedFigures c = compareRuns(a[i].sums, b[i].sums);
        out += format("%s{\"level\":%d,\"a\":", i == 0 ? "" : ",", a[i].info.level) + levelJson(a[i]) +
               ",\"b\":" + levelJson(b[i]) + ",\"rtp\":" + diffJson(c.rtp) +
               ",\"hitFrequency\":" + diffJson(c.hitFrequency) + ",\"freeSpinsPerSpin\":" + diffJson(c.freeSpins) +
               ",\"bonusGamesPerSpin\":" + diffJson(c.bonusGames) + "}";
    }
    return out + "]}\n";
}

} // namespace sim
