// The optimised spin engine against the literal rendering of its rules
// (LiteralSpinRules), for many seeds and many spins under varied player
// states. Both start every step from the same lrand48 state; after the step
// the grids, the last-spin records, the win decision, the counters and the
// generator state itself must be identical.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LiteralSpinRules.h"
#include "core/GameClock.h"
#include "core/GameplayUI.h"
#include "core/LinesManager.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "core/RulesContext.h"
#include "core/SequenceGenParams.h"
#include "core/SpinSequenceManager.h"
#include "engine/base/Log.h"

namespace {

#ifdef SPIN_REFERENCE_SHORT
// The short build compares 16 x 50 = 800 new spins; the full one below compares 150 x 180 =
// 27,000.
constexpr int kSeeds = 16;
constexpr int kSpinsPerSeed = 50;
#else
constexpr int kSeeds = 150;
constexpr int kSpinsPerSeed = 180;
#endif

// ------------------------------------------------------------ outside inputs

struct Player final : PlayerInfo {
    // These fields are plain and writable, so a run changes the player between steps by assigning
    // them. RulesContext holds a pointer to this object, not a copy made by the test, so an
    // assignment is there at the next getter call.
    int level = 1;
    int64_t coins = 25000;
    int freeSpins = 0;
    int multiplier = 1;
    int getLevel() override { return level; }
    UserMoney getCoinsAmount() override { return UserMoney(static_cast<long long>(coins)); }
    int getFreeSpinsCount() override { return freeSpins; }
    int getFreeSpinsMultiplier() override { return multiplier; }
};

// A key that was never written gives back the caller's default. A run therefore varies just the
// keys it stores and leaves the rest at whatever default the engine passes in.
struct Tuning final : TuningStore {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    int getInt(std::string const& key, int defaultValue) override {
        auto found = ints.find(key);
        return found == ints.end() ? defaultValue : found->second;
    }
    float getFloat(std::string const& key, float defaultValue) override {
        auto found = floats.find(key);
        return found == floats.end() ? defaultValue : found->second;
    }
    void setInt(std::string const& key, int value) override { ints[key] = value; }
    void setFloat(std::string const& key, float value) override { floats[key] = value; }
};

// Starts as not ready; setUpPlayer sets it once per run from the conditions.
struct Ads final : AdsInfo {
    bool ready = false;
    bool rewardedVideo_isReady() override { return ready; }
};

// The console warnings the engine has written while installed.
int& coreWarnings() {
    // A function-local static rather than a member, because the log sink below is a lambda that
    // captures nothing. One count serves the whole process, so the Installed constructor has to
    // zero it before each run.
    static int count = 0;
    return count;
}

// Puts the outside inputs in place for as long as the object lives. RulesContext gets raw pointers
// to the members, so the object must outlive whatever reads them, and two of these must not be
// alive at once: the second would replace the pointers and the first destructor would clear them.
struct Installed {
    Player player;
    Tuning tuning;
    Ads ads;
    Installed() {
        RulesContext::setPlayer(&player);
        RulesContext::setTuning(&tuning);
        RulesContext::setAds(&ads);
        coreWarnings() = 0;
        eng::setLogSink([](std::string const& line) {
            // rfind with position 0 can match just at the start of the line, so the prefix
            // appearing later in a message is not counted.
            if (line.rfind("!!! WARNING @ [", 0) == 0) {
                ++coreWarnings();
            }
        });
    }
    // Clears the pointers before the members they point to are destroyed. The clock source and the
    // log sink are emptied as well, so a fixed time or the counting lambda does not carry over
    // into the next test.
    ~Installed() {
        RulesContext::setPlayer(nullptr);
        RulesContext::setTuning(nullptr);
        RulesContext::setAds(nullptr);
        GameClock::setSource({});
        eng::setLogSink({});
    }
};

// --------------------------------------------------------- generator state

struct RandState {
    unsigned short words[3] = {0, 0, 0};
    bool operator==(RandState const& other) const {
        return std::memcmp(words, other.words, sizeof words) == 0;
    }
};

// The C library has no call that just reads the state. seed48 returns the old state but installs a
// new one, so this plants zeros, copies what came back, and then installs the copy again. The copy
// must come before the second seed48, because the returned pointer refers to the library's own
// buffer, which the next call overwrites.
RandState saveRand() {
    unsigned short scratch[3] = {0, 0, 0};
    unsigned short* previous = seed48(scratch);
    RandState state;
    std::memcpy(state.words, previous, sizeof state.words);
    seed48(state.words);
    return state;
}

// Takes the state by value because seed48 wants a pointer to non-const words.
void loadRand(RandState state) {
    seed48(state.words);
}

// Draws the next value and puts the state back, so taking a snapshot does not shift the numbers
// the following step will see.
long peekRaw() {
    RandState state = saveRand();
    long raw = lrand48();
    loadRand(state);
    return raw;
}

// --------------------------------------------------------------- snapshots

using Fields = std::vector<std::pair<std::string, std::string>>;

// %a writes the exact binary value, for example 0.5 as 0x1p-1, so two floats that differ in the
// last bit give different text where a rounded decimal could hide it. Widening to double loses
// nothing.
std::string hex(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%a", static_cast<double>(value));
    return text;
}

// The separator follows each part, the last one included: {"1", "2"} becomes "1|2|". That keeps an
// empty list, "", apart from a list holding one empty string, "|".
std::string joined(std::vector<std::string> const& parts) {
    std::string text;
    for (auto const& part : parts) {
        text += part + "|";
    }
    return text;
}

std::string joined(std::vector<int> const& parts) {
    std::string text;
    for (int part : parts) {
        text += std::to_string(part) + ",";
    }
    return text;
}

void add(Fields& f, std::string const& name, std::string const& value) {
    f.emplace_back(name, value);
}
// Takes the integer values, including bools that the callers turn into 0 or 1 first, so both sides
// print a flag alike.
void add(Fields& f, std::string const& name, int64_t value) {
    f.emplace_back(name, std::to_string(value));
}

// The size goes in before the elements, so a missing or extra win line is reported as a difference
// in "winLines.size" and not as a confusing mismatch further down. For winLinesToShow just the
// number of entries is compared.
void addResult(Fields& f, LastSpinEventParamsStruct const& last) {
    add(f, "winLines.size", static_cast<int64_t>(last.winLines.size()));
    for (size_t i = 0; i < last.winLines.size(); ++i) {
        SlotWinLineStruct const& w = last.winLines[i];
        std::string p = "winLines[" + std::to_string(i) + "].";
        add(f, p + "lineNumber", w.lineNumber);
        add(f, p + "rowsText", w.rowsText);
        add(f, p + "rows", joined(w.rows));
        add(f, p + "pattern", w.pattern);
        add(f, p + "patternSymbols", joined(w.patternSymbols));
        add(f, p + "multiplier", w.multiplier);
        add(f, p + "wildAllowed", w.wildAllowed ? 1 : 0);
        add(f, p + "winAmount", w.winAmount.amount);
    }
    add(f, "winLinesToShow.size", static_cast<int64_t>(last.winLinesToShow.size()));
    add(f, "specialWins.size", static_cast<int64_t>(last.specialWins.size()));
    for (size_t i = 0; i < last.specialWins.size(); ++i) {
        SlotWinSpecialStruct const& s = last.specialWins[i];
        std::string p = "specialWins[" + std::to_string(i) + "].";
        add(f, p + "symbolId", s.symbolId);
        add(f, p + "symbolsCount", s.symbolsCount);
        add(f, p + "action", static_cast<int64_t>(s.action));
        add(f, p + "actionValue", s.actionValue);
        add(f, p + "actionMultiplier", s.actionMultiplier);
        add(f, p + "winAmount", s.winAmount.amount);
    }
    add(f, "totalBet", last.totalBet.amount);
    add(f, "totalWin", last.totalWin.amount);
    add(f, "stepWin", last.stepWin.amount);
}

// The counterpart for the other side. A win here keeps its line and its rule as separate parts,
// while the core record is flat; the names are spelled as in the core version so that the two
// lists line up. A field added to one overload has to be added to the other at the same place.
void addResult(Fields& f, literal::LastSpin const& last) {
    add(f, "winLines.size", static_cast<int64_t>(last.winLines.size()));
    for (size_t i = 0; i < last.winLines.size(); ++i) {
        literal::WinLine const& w = last.winLines[i];
        std::string p = "winLines[" + std::to_string(i) + "].";
        add(f, p + "lineNumber", w.line.lineNumber);
        add(f, p + "rowsText", w.line.rowsText);
        add(f, p + "rows", joined(w.line.rows));
        add(f, p + "pattern", w.rule.pattern);
        add(f, p + "patternSymbols", joined(w.rule.patternSymbols));
        add(f, p + "multiplier", w.rule.multiplier);
        add(f, p + "wildAllowed", w.rule.wildAllowed ? 1 : 0);
        add(f, p + "winAmount", w.winAmount);
    }
    add(f, "winLinesToShow.size", static_cast<int64_t>(last.winLinesToShow.size()));
    add(f, "specialWins.size", static_cast<int64_t>(last.specialWins.size()));
    for (size_t i = 0; i < last.specialWins.size(); ++i) {
        literal::WinSpecial const& s = last.specialWins[i];
        std::string p = "specialWins[" + std::to_string(i) + "].";
        add(f, p + "symbolId", s.rule.symbolId);
        add(f, p + "symbolsCount", s.rule.symbolsCount);
        add(f, p + "action", s.rule.action);
        add(f, p + "actionValue", s.rule.actionValue);
        add(f, p + "actionMultiplier", s.rule.actionMultiplier);
        add(f, p + "winAmount", s.winAmount);
    }
    add(f, "totalBet", last.totalBet);
    add(f, "totalWin", last.totalWin);
    add(f, "stepWin", last.stepWin);
}

Fields snapshot(ModelLevel& model, SpinSequenceManager& engine) {
    Fields f;
    // The <= is deliberate in its effect: it takes in the row with index logic_slotRowsCount, one
    // past the counted rows, so differences there show up as well.
    for (int r = 0; r <= model.logic_slotRowsCount; ++r) {
        for (int c = 0; c < model.logic_slotColsCount; ++c) {
            std::string at = "(" + std::to_string(c) + "," + std::to_string(r) + ")";
            // Each cell is read with both values of the last argument, under separate names, so a
            // disagreement in either reading is caught.
            add(f, "grid" + at, model.getSymbolIdAtPosition(c, r, false));
            add(f, "gridZ" + at, model.getSymbolIdAtPosition(c, r, true));
        }
    }
    for (int c = 0; c < model.logic_slotColsCount; ++c) {
        add(f, "zeroState" + std::to_string(c), model.isSlotMachineColumnInZeroState(c) ? 1 : 0);
    }
    addResult(f, model.logic_lastSpin);
    add(f, "spinsCount", model.logic_spinsCount);
    add(f, "spinStepsCount", model.logic_spinStepsCount);
    add(f, "lastWin", model.logic_lastWin.amount);
    add(f, "lastWinCredited", model.logic_lastWinCredited ? 1 : 0);
    add(f, "winChance", hex(engine.winChance));
    add(f, "winRoll", hex(engine.winRoll));
    add(f, "shouldWin", engine.shouldWin ? 1 : 0);
    add(f, "maxWin", engine.maxWin.amount);
    add(f, "consecutiveWins", engine.consecutiveWins);
    add(f, "consecutiveLosses", engine.consecutiveLosses);
    add(f, "spinsSinceLaunch", engine.spinsSinceLaunch);
    add(f, "totalSpinsCount", engine.totalSpinsCount);
    add(f, "spinsSinceLongSpin", engine.spinsSinceLongSpin);
    add(f, "longSpinPending", engine.longSpinPending ? 1 : 0);
    add(f, "symbolsDrawnCount", engine.symbolsDrawnCount);
    add(f, "repeatSymbol", engine.getRepeatSymbol());
    add(f, "repeatsLeft", engine.repeatsLeft);
    add(f, "nextVerboseSequence", engine.nextVerboseSequence);
    add(f, "lastMegaWinTime", engine.lastMegaWinTime);
    add(f, "megaWinTimeThisStep", engine.megaWinTimeThisStep);
    add(f, "genParams.level", engine.genParams.level);
    add(f, "genParams.baseWinChance", hex(engine.genParams.baseWinChance));
    add(f, "genParams.richMaxWinFactor", hex(engine.genParams.richMaxWinFactor));
    add(f, "genParams.poorBalanceLimit", engine.genParams.poorBalanceLimit.amount);
    add(f, "genParams.richBalanceLimit", engine.genParams.richBalanceLimit.amount);
    add(f, "genParams.scatterFeatureChance", hex(engine.genParams.scatterFeatureChance));
    add(f, "genParams.bonusFeatureChance", hex(engine.genParams.bonusFeatureChance));
    add(f, "genParams.videoSymbolChance", hex(engine.genParams.videoSymbolChance));
    // The value the next draw would give. It makes a difference in the number of draws readable in
    // the failure text. lrand48 returns just the top 31 of 48 bits, which is why compareStep also
    // compares the full state.
    add(f, "nextRaw", peekRaw());
    return f;
}

// Must stay in step with the other snapshot, entry by entry. A counter added to one of them alone
// shifts the entries after it and makes each step fail.
Fields snapshot(literal::Machine& m, literal::Engine& engine) {
    Fields f;
    for (int r = 0; r <= m.slotRowsCount; ++r) {
        for (int c = 0; c < m.slotColsCount; ++c) {
            std::string at = "(" + std::to_string(c) + "," + std::to_string(r) + ")";
            add(f, "grid" + at, m.getSymbolIdAtPosition(c, r, false));
            add(f, "gridZ" + at, m.getSymbolIdAtPosition(c, r, true));
        }
    }
    for (int c = 0; c < m.slotColsCount; ++c) {
        add(f, "zeroState" + std::to_string(c), m.isSlotMachineColumnInZeroState(c) ? 1 : 0);
    }
    addResult(f, m.lastSpin);
    add(f, "spinsCount", m.spinsCount);
    add(f, "spinStepsCount", m.spinStepsCount);
    add(f, "lastWin", m.lastWin);
    add(f, "lastWinCredited", m.lastWinCredited ? 1 : 0);
    add(f, "winChance", hex(engine.winChance));
    add(f, "winRoll", hex(engine.winRoll));
    add(f, "shouldWin", engine.shouldWin ? 1 : 0);
    add(f, "maxWin", engine.maxWin);
    add(f, "consecutiveWins", engine.consecutiveWins);
    add(f, "consecutiveLosses", engine.consecutiveLosses);
    add(f, "spinsSinceLaunch", engine.spinsSinceLaunch);
    add(f, "totalSpinsCount", engine.totalSpinsCount);
    add(f, "spinsSinceLongSpin", engine.spinsSinceLongSpin);
    add(f, "longSpinPending", engine.longSpinPending ? 1 : 0);
    add(f, "symbolsDrawnCount", engine.symbolsDrawnCount);
    add(f, "repeatSymbol", engine.repeatSymbol);
    add(f, "repeatsLeft", engine.repeatsLeft);
    add(f, "nextVerboseSequence", engine.nextVerboseSequence);
    add(f, "lastMegaWinTime", engine.lastMegaWinTime);
    add(f, "megaWinTimeThisStep", engine.megaWinTimeThisStep);
    add(f, "genParams.level", engine.genParams.level);
    add(f, "genParams.baseWinChance", hex(engine.genParams.baseWinChance));
    add(f, "genParams.richMaxWinFactor", hex(engine.genParams.richMaxWinFactor));
    add(f, "genParams.poorBalanceLimit", engine.genParams.poorBalanceLimit);
    add(f, "genParams.richBalanceLimit", engine.genParams.richBalanceLimit);
    add(f, "genParams.scatterFeatureChance", hex(engine.genParams.scatterFeatureChance));
    add(f, "genParams.bonusFeatureChance", hex(engine.genParams.bonusFeatureChance));
    add(f, "genParams.videoSymbolChance", hex(engine.genParams.videoSymbolChance));
    add(f, "nextRaw", peekRaw());
    return f;
}

// The first difference, or an empty string.
std::string firstDifference(Fields const& core, Fields const& ref) {
    // Runs to the longer list, and the shorter one reads as "(none)" past its end, so lists that
    // agree up to that point still count as different.
    size_t n = std::max(core.size(), ref.size());
    for (size_t i = 0; i < n; ++i) {
        std::string coreText = i < core.size() ? core[i].first + "=" + core[i].second : "(none)";
        std::string refText = i < ref.size() ? ref[i].first + "=" + ref[i].second : "(none)";
        // Name and value are compared together, so entries that are out of order are reported even
        // when their values happen to match.
        if (coreText != refText) {
            return "core " + coreText + " / literal " + refText;
        }
    }
    return "";
}

// One line of text per grid for the failure message: rows are separated by "/", an empty cell is
// ".", and the row past slotRowsCount comes last. With 3 counted rows and 5 columns there are four
// groups of five cells.
std::string gridText(literal::Machine& m) {
    std::string text;
    for (int r = 0; r <= m.slotRowsCount; ++r) {
        for (int c = 0; c < m.slotColsCount; ++c) {
            std::string s = m.getSymbolIdAtPosition(c, r, false);
            text += s.empty() ? "." : s;
        }
        text += r < m.slotRowsCount ? "/" : "";
    }
    return text;
}

// -------------------------------------------------------------- one run

// What one run varies, drawn from the seed.
struct Conditions {
    int level = 1;
    int balanceKind = 0; // 0 normal, 1 poor, 2 rich, 3 both limits
    bool featureChances = false;
    bool videoReady = false;
    bool videoOften = false;
    bool startInFreeSpins = false;
    bool awardSeen = false;
    bool megaStake = false;
    bool forcedSequences = false;
    bool variantMachine = false;
    // Type 1 has no continuation steps in playSpin; the other types continue after a winning step.
    int gameplayType = 1;
    std::string describe() const {
        std::ostringstream text;
        text << "level " << level << ", balance " << balanceKind << ", features " << featureChances
             << ", video " << videoReady << "/" << videoOften << ", free spins " << startInFreeSpins
             << ", award seen " << awardSeen << ", mega stake " << megaStake << ", forced " << forcedSequences
             << ", variant " << variantMachine << ", type " << gameplayType;
        return text.str();
    }
};

class SeededRun {
  public:
    SeededRun(unsigned seed, Conditions const& conditions)
        : seed_(seed), conditions_(conditions), choose_(seed * 7919u + 1u) {}

    // Plays the run; the text of the first disagreement, or "".
    std::string play(int spins) {
        // Fixes the generator and the state reached through static calls before anything is built.
        // Without these resets a run would depend on the seeds played before it, and a reported
        // seed could not be replayed alone.
        srand48(static_cast<long>(seed_));
        GameplayUI::initDefaults(false);
        SpinSequenceManager::resetFreeSpinAwards();
        GameClock::setFixed(1700000000);

        // The player and tuning come before the launch, so the launch step already sees this run's
        // level, balance and limits.
        setUpPlayer();
        ModelBuilder::initModelStatesAndGameplayUI(&core_);
        literal::buildBasicMachine(ref_);
        // The variant is applied on top of a finished basic machine, and before chooseStake,
        // because it empties and refills the bet list that the stake is picked from.
        if (conditions_.variantMachine) {
            makeVariant();
        }
        core_.logic_gameplayType = conditions_.gameplayType;
        ref_.gameplayType = conditions_.gameplayType;
        // Read from the engine instead of assumed, because playSpin raises the version through a
        // static call and an earlier run may have left it higher. From here on the two copies are
        // raised in pairs.
        ref_engine_.buildVersion = SequenceGenParams::getBuildVersion();
        // Tells both engines of a free-spin award before the first launch, so the run starts with
        // one already recorded.
        if (conditions_.awardSeen) {
            coreEngine_.fixUserDiWinFreeSpins();
            ref_engine_.fixUserDiWinFreeSpins();
        }
        chooseStake();

        // The launch is compared like a spin, so a fault in the first grid is reported as "initial
        // grid" and not blamed on spin 1.
        std::string failure = compareStep(
            "initial grid", [&] { coreEngine_.newGameplayLaunched(&core_); },
            [&] { ref_engine_.newGameplayLaunched(&ref_); });
        if (!failure.empty()) {
            return failure;
        }
        for (int spin = 1; spin <= spins; ++spin) {
            failure = playSpin(spin);
            if (!failure.empty()) {
                return failure;
            }
        }
        return "";
    }

    // Tallies of what the run reached, added up by the test to show that the comparison was not
    // idle. After a failure they cover just the part that was played.
    int megaWins = 0;
    int freeSpinAwards = 0;
    int bonusGames = 0;
    int forcedSteps = 0;
    int continuationSteps = 0;
    int longSpins = 0;
    // Reading one side is enough, since compareStep requires the two warning counts to be equal
    // after each step.
    int warnings() const { return ref_engine_.warnings; }

  private:
    // Uses a plain remainder, not a standard distribution: the output of mt19937 is fixed by the
    // C++ standard but that of the distributions is not, so a seed means the same run with any
    // library. The argument must be above zero. Adding, removing or reordering calls changes what
    // all later choices in the run turn out to be.
    int pick(int below) { return static_cast<int>(choose_() % static_cast<unsigned>(below)); }
    // chance(30) is true for the picks 0 to 29, thus 30 times in 100.
    bool chance(int percent) { return pick(100) < percent; }

    void setUpPlayer() {
        Player& player = installed_.player;
        player.level = conditions_.level;
        // Gives 20,000 to 2,019,999 coins. This has to come before writeTuning, which derives the
        // balance limits from the coins.
        player.coins = 20000 + pick(2000000);
        player.freeSpins = conditions_.startInFreeSpins ? 3 + pick(10) : 0;
        player.multiplier = conditions_.startInFreeSpins ? 1 + pick(3) : 1;
        installed_.ads.ready = conditions_.videoReady;
        writeTuning(conditions_.level);
    }

    // Stores settings under a per-level prefix: level 5 uses keys such as "LCfg5f8". Keys are
    // overwritten but never erased, so when a run returns to a level, the values that are not
    // drawn again keep their earlier setting.
    void writeTuning(int level) {
        Tuning& tuning = installed_.tuning;
        std::string prefix = "LCfg" + std::to_string(level);
        int64_t coins = installed_.player.coins;
        if (conditions_.balanceKind == 1 || conditions_.balanceKind == 3) {
            // The limit is placed above the present balance. With 50,000 coins it falls between
            // 50,001 and 150,000, so the player counts as poor at this moment; later wins can
            // carry the balance past it.
            tuning.ints[prefix + "f8"] = static_cast<int>(coins + 1 + pick(100000));
        }
        if (conditions_.balanceKind == 2 || conditions_.balanceKind == 3) {
            // Half the balance, so the player is above this limit. Kind 3 writes both keys, and
            // then the balance lies above one limit and below the other at the same time.
            tuning.ints[prefix + "f9"] = static_cast<int>(coins / 2);
            float factors[] = {2.5f, 1.0f, 4.0f, 0.5f};
            tuning.floats[prefix + "f7"] = factors[pick(4)];
        }
        if (conditions_.featureChances) {
            // Steps of 0.05: this key gets 0.15 to 0.30 and the next one 0.10 to 0.25.
            tuning.floats[prefix + "f13"] = 0.15f + 0.05f * static_cast<float>(pick(4));
            tuning.floats[prefix + "f14"] = 0.1f + 0.05f * static_cast<float>(pick(4));
        }
        if (conditions_.videoOften) {
            tuning.floats[prefix + "f10"] = 0.6f;
        }
        // Comes after the balance kinds on purpose: in one call out of ten it replaces their
        // limits with 0 or with a value from -1 to -100.
        if (chance(10)) {
            // Stored limits that mean "none".
            tuning.ints[prefix + "f8"] = chance(50) ? 0 : -1 - pick(100);
            tuning.ints[prefix + "f9"] = chance(50) ? 0 : -1 - pick(100);
        }
        if (chance(30)) {
            tuning.floats[prefix + "f1"] = 0.2f + 0.1f * static_cast<float>(pick(6));
            tuning.floats[prefix + "f5"] = 0.01f * static_cast<float>(pick(8));
        }
    }

    // A machine that reaches the steps the basic one leaves idle.
    void makeVariant() {
        bool repeats = chance(50);
        core_.logic_symbolsRepeatAllowed = repeats;
        ref_.symbolsRepeatAllowed = repeats;
        for (int c = 0; c < 5; ++c) {
            // Column 0 keeps a chance of zero, and no pick is spent on it; the others get 0, 0.05,
            // 0.10 or 0.15.
            float zero = c == 0 ? 0.0f : 0.05f * static_cast<float>(pick(4));
            core_.logic_columnZeroStateChance[c] = zero;
            ref_.columnZeroStateChance[c] = zero;
            bool expands = chance(30);
            core_.logic_columnWildExpands[c] = expands;
            ref_.columnWildExpands[c] = expands;
        }
        for (int w = 0; w < 6; ++w) {
            int factor = 1 + pick(3);
            core_.logic_wildsCountMultiplier[w] = factor;
            ref_.wildsCountMultiplier[w] = factor;
        }
        // Other grid limits, feature set sizes (3, none, and one with no rule) and bet multipliers.
        for (char const* id : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "*"}) {
            if (chance(25)) {
                int limit = 3 + pick(3);
                core_.logic_symbolsParams[id].maxCountInGrid = limit;
                ref_.symbolsParams[id].maxCountInGrid = limit;
            }
        }
        for (char const* id : {"S", "B"}) {
            int limits[] = {5, 5, 3, 0, 4};
            // The value 5 appears twice in the list, so it comes up in two of five picks and 3, 0
            // and 4 in one each.
            int limit = limits[pick(5)];
            core_.logic_symbolsParams[id].maxCountInGrid = limit;
            ref_.symbolsParams[id].maxCountInGrid = limit;
        }
        // A bet multiplier as a definition sets it: before the bets are added.
        int betMultiplier = 1 + pick(3);
        core_.logic_betMultiplier = betMultiplier;
        ref_.betMultiplier = betMultiplier;
        // The lists are emptied and the bets added again because the multiplier has just changed;
        // bets added earlier were added under the old one.
        core_.logic_betsList.clear();
        ref_.betsList.clear();
        for (int64_t bet :
             {1, 2, 5, 10, 20, 50, 100, 250, 500, 1000, 2000, 5000, 10000, 12500, 25000, 50000, 100000}) {
            core_.betValue_add(UserMoney(static_cast<long long>(bet)));
            ref_.betValue_add(bet);
        }
        // The fields above were written directly, so the core is told once, after the last of
        // them. The literal machine takes no such call. A new rule change belongs above this line.
        core_.markRulesChanged();
    }

    // Sets the same bet and line count on both sides. The choices are read from the literal
    // machine's lists, which the first test in this file compares with the core's for the basic
    // machine.
    void chooseStake() {
        int64_t bet;
        int lines;
        if (conditions_.megaStake) {
            // A high stake on few lines: a single line win can beat the level's largest stake.
            int64_t bets[] = {250, 500, 1000, 2000};
            bet = bets[pick(4)];
            lines = 1 + pick(3);
        } else {
            std::vector<int64_t> const& bets = ref_.betsList;
            // Picks among the first 12 bets, so the list must hold at least that many.
            bet = bets[static_cast<size_t>(pick(12))];
            std::vector<int> const& counts = ref_.linesCountsList;
            lines = counts[static_cast<size_t>(pick(static_cast<int>(counts.size())))];
        }
        core_.logic_betValue = UserMoney(static_cast<long long>(bet));
        core_.logic_linesCount = lines;
        ref_.betValue = bet;
        ref_.linesCount = lines;
    }

    std::string randomSequence() {
        // sizeof counts the terminating zero: 15 symbols make 16, and the pick below subtracts one
        // so that the terminator is never chosen.
        static char const kSymbols[] = "123456789A*SBVZ";
        // Seventy in a hundred sequences have the length 15; the others have 1 to 15 symbols,
        // which also tries short ones.
        int length = chance(70) ? 15 : 1 + pick(15);
        std::string sequence;
        for (int i = 0; i < length; ++i) {
            sequence += kSymbols[pick(static_cast<int>(sizeof kSymbols) - 1)];
        }
        return sequence;
    }

    // Runs one step on both sides from the same generator state and returns "" or a description of
    // the first difference. The steps come in as callables so that launches, spins and the
    // long-spin check share this order: save, core step, core snapshot, rewind, literal step,
    // literal snapshot. Each snapshot must directly follow its own step, because it peeks at the
    // shared generator.
    template <class CoreStep, class RefStep>
    std::string compareStep(std::string const& what, CoreStep coreStep, RefStep refStep) {
        RandState before = saveRand();
        coreStep();
        Fields coreFields = snapshot(core_, coreEngine_);
        RandState afterCore = saveRand();
        // Without this rewind the literal step would continue from where the core stopped, and the
        // two would draw different numbers.
        loadRand(before);
        refStep();
        Fields refFields = snapshot(ref_, ref_engine_);
        // Both counts run from the start of the run and are not reset per step. They are added at
        // the end of the lists, so a difference in the grid or the wins is reported first.
        add(coreFields, "warnings", coreWarnings());
        add(refFields, "warnings", ref_engine_.warnings);
        std::string difference = firstDifference(coreFields, refFields);
        // Checks the full 48 bits, which nextRaw alone cannot show. After a step that agrees, the
        // generator stands in the state both sides reached, and the next step starts from there.
        if (difference.empty() && !(afterCore == saveRand())) {
            difference = "generator states differ";
        }
        if (difference.empty()) {
            return "";
        }
        return "seed " + std::to_string(seed_) + ", " + what + " (" + conditions_.describe() +
               "): " + difference + "; literal grid " + gridText(ref_);
    }

    // One full round: changes between spins, the new spin, its continuations, the long-spin check,
    // then the award and balance updates. It returns at the first disagreement, because from that
    // point the two sides no longer share a starting state.
    std::string playSpin(int spin) {
        Player& player = installed_.player;
        std::string where = "spin " + std::to_string(spin);

        // Between spins: the clock, now and then the stake, the level, the tuning, a new scene.
        int64_t step = pick(20) == 0 ? -3 : pick(25);
        GameClock::advance(step);
        if (chance(4)) {
            chooseStake();
        }
        // The tuning is written again for the new level, because the keys carry the level in their
        // prefix. The balance limits are then based on the coins held now.
        if (chance(2)) {
            int levels[] = {1, 5, 10, 50, 80};
            player.level = levels[pick(5)];
            writeTuning(player.level);
        }
        // Each side has its own version number, so both must be raised together.
        if (chance(2)) {
            SequenceGenParams::incBuildVersion();
            ref_engine_.buildVersion = ref_engine_.buildVersion + 1;
        }
        if (chance(1)) {
            std::string failure = compareStep(
                where + " relaunch", [&] { coreEngine_.newGameplayLaunched(&core_); },
                [&] { ref_engine_.newGameplayLaunched(&ref_); });
            if (!failure.empty()) {
                return failure;
            }
        }
        // The same sequence goes to both engines. It is set outside compareStep, and the step that
        // follows shows whether it was used alike, since nextVerboseSequence is part of the
        // snapshot.
        if (conditions_.forcedSequences && chance(8)) {
            std::string sequence = randomSequence();
            coreEngine_.setNextVerboseSequence(sequence);
            ref_engine_.setNextVerboseSequence(sequence);
            ++forcedSteps;
        }

        std::string failure = compareStep(
            where, [&] { coreEngine_.generateNextState(&core_, true); },
            [&] { ref_engine_.generateNextState(ref_, true); });
        if (!failure.empty()) {
            return failure;
        }

        // A cascading machine continues a winning spin, holding some cells in place.
        int continuations = 0;
        // Reading the literal side alone is enough, as the step before was found equal. The limit
        // of 6 keeps a long series of wins from running on without end.
        while (conditions_.gameplayType != 1 && ref_.lastSpin.stepWin > 0 && continuations < 6) {
            ++continuations;
            ++continuationSteps;
            // Three tries at even odds hold between zero and three cells, and the same cell may
            // come up twice. Rows 0 to 2 are used, so the extra row seen in the snapshots is not
            // held here.
            for (int i = 0; i < 3; ++i) {
                int col = pick(5);
                int row = pick(3);
                if (chance(50)) {
                    core_.setFixedSymbolState(col, row);
                    ref_.setFixedSymbolState(col, row);
                }
            }
            if (conditions_.forcedSequences && chance(5)) {
                std::string sequence = randomSequence();
                coreEngine_.setNextVerboseSequence(sequence);
                ref_engine_.setNextVerboseSequence(sequence);
            }
            failure = compareStep(
                where + " step " + std::to_string(continuations + 1),
                [&] { coreEngine_.generateNextState(&core_, false); },
                [&] { ref_engine_.generateNextState(ref_, false); });
            if (!failure.empty()) {
                return failure;
            }
        }

        // The reels start: the long-spin check.
        failure = compareStep(
            where + " long spin", [&] { longSpinCore_ = coreEngine_.isShouldExecLongSpin(); },
            [&] { longSpinRef_ = ref_engine_.isShouldExecLongSpin(); });
        if (!failure.empty()) {
            return failure;
        }
        if (longSpinCore_ != longSpinRef_) {
            return "seed " + std::to_string(seed_) + ", " + where + ": isShouldExecLongSpin differs";
        }
        longSpins += longSpinRef_ ? 1 : 0;

        // The presentation: specials, the credit, the streak; then the next balance.
        for (literal::WinSpecial const& special : ref_.lastSpin.specialWins) {
            // Action 1 is the one that changes the player: spins are added to those left, while
            // the multiplier is replaced. Actions 2 and 3 are just counted, and their coins, if
            // any, are not added separately here.
            if (special.rule.action == 1) {
                coreEngine_.fixUserDiWinFreeSpins();
                ref_engine_.fixUserDiWinFreeSpins();
                player.multiplier = special.rule.actionMultiplier;
                player.freeSpins += special.rule.actionValue;
                ++freeSpinAwards;
            } else if (special.rule.action == 2) {
                ++bonusGames;
            } else if (special.rule.action == 3) {
                ++megaWins;
            }
        }
        int64_t totalWin = ref_.lastSpin.totalWin;
        // Each engine is given the total from its own machine; these are equal by now. The calls
        // run outside compareStep, so the streaks are compared right below instead of being
        // noticed one spin later.
        coreEngine_.fixUserDidWinCoins(core_.logic_lastSpin.totalWin);
        ref_engine_.fixUserDidWinCoins(totalWin);
        if (coreEngine_.consecutiveWins != ref_engine_.consecutiveWins ||
            coreEngine_.consecutiveLosses != ref_engine_.consecutiveLosses) {
            return "seed " + std::to_string(seed_) + ", " + where +
                   ": streaks differ after fixUserDidWinCoins";
        }
        // A free spin uses up one spin and no coins, and when the last one is gone the multiplier
        // returns to 1. Otherwise the total bet is paid.
        if (player.freeSpins > 0) {
            player.freeSpins -= 1;
            if (player.freeSpins == 0) {
                player.multiplier = 1;
            }
        } else {
            player.coins -= ref_.lastSpin.totalBet;
        }
        player.coins += totalWin;
        // A balance below zero, or three spins in a hundred, gets a new balance of 0 to 2,999,999.
        // The stored limits stay as they are, so the player can move from one side of them to the
        // other during a run.
        if (player.coins < 0 || chance(3)) {
            player.coins = pick(3000000);
        }
        return "";
    }

    unsigned seed_;
    Conditions conditions_;
    std::mt19937 choose_;
    // Must stay declared before the models and engines: members are built in this order and
    // destroyed in reverse, so the player, tuning and ads are in place before the core is
    // constructed and still there when it is destroyed.
    Installed installed_;
    ModelLevel core_;
    SpinSequenceManager coreEngine_;
    literal::Machine ref_;
    literal::Engine ref_engine_;
    // The answers of the last long-spin check, written by the lambdas in playSpin.
    bool longSpinCore_ = false;
    bool longSpinRef_ = false;
};

// A function of the seed alone, so a seed in a failure message brings back the same conditions.
// Level and balance are counted through and not drawn: any 20 seeds in a row cover the 5 x 4
// pairs. Seed 7, for example, gives 7 % 5 = 2, level 10, and 7 / 5 = 1, poor.
Conditions conditionsForSeed(unsigned seed) {
    std::mt19937 choose(seed);
    auto pick = [&](int below) { return static_cast<int>(choose() % static_cast<unsigned>(below)); };
    Conditions c;
    int levels[] = {1, 5, 10, 50, 80};
    c.level = levels[seed % 5];
    c.balanceKind = static_cast<int>((seed / 5) % 4);
    c.featureChances = pick(2) == 0;
    c.videoReady = pick(3) != 0;
    c.videoOften = pick(2) == 0;
    c.startInFreeSpins = pick(4) == 0;
    c.awardSeen = pick(2) == 0;
    c.megaStake = pick(4) == 0;
    c.forcedSequences = pick(3) == 0;
    c.variantMachine = pick(3) == 0;
    // Types 2 and 3 occur with the variant machine alone, so the continuation steps come from
    // those runs.
    c.gameplayType = c.variantMachine ? 1 + pick(3) : 1;
    return c;
}

} // namespace

// The literal machine's tables are the ones the game builds.
TEST(SpinReference, LiteralMachineMatchesTheBuiltDefinition) {
    // Comes first so that the player, tuning and ads are available while the model is built.
    Installed installed;
    ModelLevel core;
    ModelBuilder::initModelStatesAndGameplayUI(&core);
    literal::Machine ref;
    literal::buildBasicMachine(ref);

    EXPECT_EQ(core.logic_symbolsPool, ref.symbolsPool);
    // ASSERT and not EXPECT for the sizes: the test stops here when they differ, and the loops
    // below can index both lists without running past the shorter one.
    ASSERT_EQ(core.logic_winRules.size(), ref.winRules.size());
    for (size_t i = 0; i < ref.winRules.size(); ++i) {
        EXPECT_EQ(core.logic_winRules[i].pattern, ref.winRules[i].pattern) << i;
        EXPECT_EQ(core.logic_winRules[i].patternSymbols, ref.winRules[i].patternSymbols) << i;
        EXPECT_EQ(core.logic_winRules[i].multiplier, ref.winRules[i].multiplier) << i;
        EXPECT_EQ(core.logic_winRules[i].wildAllowed, ref.winRules[i].wildAllowed) << i;
    }
    ASSERT_EQ(core.logic_specialRules.size(), ref.specialRules.size());
    for (size_t i = 0; i < ref.specialRules.size(); ++i) {
        EXPECT_EQ(core.logic_specialRules[i].symbolId, ref.specialRules[i].symbolId) << i;
        EXPECT_EQ(core.logic_specialRules[i].symbolsCount, ref.specialRules[i].symbolsCount) << i;
        EXPECT_EQ(static_cast<int>(core.logic_specialRules[i].action), ref.specialRules[i].action) << i;
        EXPECT_EQ(core.logic_specialRules[i].actionValue, ref.specialRules[i].actionValue) << i;
        EXPECT_EQ(core.logic_specialRules[i].actionMultiplier, ref.specialRules[i].actionMultiplier) << i;
    }
    ASSERT_EQ(core.logic_symbolsParams.size(), ref.symbolsParams.size());
    for (auto const& [id, params] : ref.symbolsParams) {
        // Looks up by id, not by position, so the order in which the two sides store their symbols
        // does not matter.
        EXPECT_EQ(core.logic_symbolsParams[id].spriteName, params.spriteName) << id;
        EXPECT_EQ(core.logic_symbolsParams[id].maxCountInGrid, params.maxCountInGrid) << id;
    }
    // The core side of the lines comes from the shared LinesManager and not from the model, while
    // the literal machine keeps its own list.
    auto const& lines = LinesManager::manager().getLines();
    ASSERT_EQ(lines.size(), ref.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].lineNumber, ref.lines[i].lineNumber);
        EXPECT_EQ(lines[i].rowsText, ref.lines[i].rowsText);
        EXPECT_EQ(lines[i].rows, ref.lines[i].rows);
    }
    ASSERT_EQ(core.logic_betsList.size(), ref.betsList.size());
    for (size_t i = 0; i < ref.betsList.size(); ++i) {
        EXPECT_EQ(core.logic_betsList[i].amount, ref.betsList[i]);
    }
    EXPECT_EQ(core.logic_linesCountsList, ref.linesCountsList);
    EXPECT_EQ(core.logic_slotColsCount, ref.slotColsCount);
    EXPECT_EQ(core.logic_slotRowsCount, ref.slotRowsCount);
    EXPECT_EQ(core.logic_bonusSymbolsMaxTease, ref.bonusSymbolsMaxTease);
    EXPECT_EQ(core.logic_scatterSymbolsMaxTease, ref.scatterSymbolsMaxTease);
    EXPECT_EQ(core.logic_symbolWild, ref.symbolWild);
    EXPECT_EQ(core.logic_symbolScatter, ref.symbolScatter);
    EXPECT_EQ(core.logic_symbolBonus, ref.symbolBonus);
    EXPECT_EQ(core.logic_symbolAny, ref.symbolAny);
    EXPECT_EQ(core.logic_symbolRewardedVideo, ref.symbolRewardedVideo);
    for (int c = 0; c < 5; ++c) {
        // Exact equality of the chances is intended. Values that are merely close could send the
        // same draw to different outcomes.
        EXPECT_EQ(core.logic_columnWildChance[c], ref.columnWildChance[c]) << c;
        EXPECT_EQ(core.logic_columnZeroStateChance[c], ref.columnZeroStateChance[c]) << c;
        EXPECT_EQ(core.logic_columnWildExpands[c], ref.columnWildExpands[c]) << c;
    }
    for (int w = 0; w < 6; ++w) {
        EXPECT_EQ(core.logic_wildsCountMultiplier[w], ref.wildsCountMultiplier[w]) << w;
    }
    EXPECT_EQ(core.logic_gameplayType, ref.gameplayType);
    EXPECT_EQ(core.logic_symbolsRepeatAllowed, ref.symbolsRepeatAllowed);
}

// Every step of many seeded runs, under varied player states, agrees field by field.
TEST(SpinReference, EveryStepOfManySeedsAgrees) {
    int megaWins = 0, freeSpinAwards = 0, bonusGames = 0, forcedSteps = 0, continuationSteps = 0,
        longSpins = 0;
    int failures = 0, warnings = 0;
    // A longer soak on demand: SLOTGAME_REFERENCE_SEEDS=first:count.
    unsigned first = 1;
    unsigned count = static_cast<unsigned>(kSeeds);
    if (char const* soak = std::getenv("SLOTGAME_REFERENCE_SEEDS")) {
        // "1000:50" plays the seeds 1000 to 1049. With just "1000", the second number is not read
        // and count keeps its default.
        std::sscanf(soak, "%u:%u", &first, &count);
    }
    for (unsigned seed = first; seed < first + count; ++seed) {
        Conditions conditions = conditionsForSeed(seed);
        // A new object for each seed, so no machine, engine or player state passes from one run to
        // the next.
        SeededRun run(seed, conditions);
        std::string failure = run.play(kSpinsPerSeed);
        if (!failure.empty()) {
            ADD_FAILURE() << failure;
            // Goes on after a failing seed so that a few can be compared, and stops at the fifth.
            // The break skips the tallies of that last run.
            if (++failures >= 5) {
                break;
            }
        }
        megaWins += run.megaWins;
        freeSpinAwards += run.freeSpinAwards;
        bonusGames += run.bonusGames;
        forcedSteps += run.forcedSteps;
        continuationSteps += run.continuationSteps;
        longSpins += run.longSpins;
        warnings += run.warnings();
    }
    // The runs reach every kind of outcome the comparison is meant to cover.
    EXPECT_GT(megaWins, 0);
    EXPECT_GT(freeSpinAwards, 0);
    EXPECT_GT(bonusGames, 0);
    EXPECT_GT(forcedSteps, 0);
    EXPECT_GT(continuationSteps, 0);
    EXPECT_GT(longSpins, 0);
    EXPECT_GT(warnings, 0);
    std::printf(
        "compared %u seeds x %d spins: %d mega wins, %d free-spin awards, %d bonus games, %d forced steps, "
        "%d continuation steps, %d long spins, %d warnings\n",
        count, kSpinsPerSeed, megaWins, freeSpinAwards, bonusGames, forcedSteps, continuationSteps, longSpins,
        warnings);
}

// The evaluation alone, on grids the generator never makes: empty cells,
// zero-state columns, stray special symbols, any line count, free-spin
// multipliers, wild-count factors, every gameplay type and the mega-win edges.
TEST(SpinReference, EvaluationOfArbitraryGridsAgrees) {
#ifdef SPIN_REFERENCE_SHORT
    constexpr int kGrids = 500;
#else
    constexpr int kGrids = 8000;
#endif
    Installed installed;
    ModelLevel core;
    ModelBuilder::initModelStatesAndGameplayUI(&core);
    literal::Machine ref;
    literal::buildBasicMachine(ref);
    SpinSequenceManager coreEngine;
    literal::Engine refEngine;
    // A fixed seed gives the same grids each time, so a grid number from a failure message can be
    // found again.
    std::mt19937 choose(20261223u);
    auto pick = [&](int below) { return static_cast<int>(choose() % static_cast<unsigned>(below)); };
    int paying = 0, specials = 0, megaWins = 0, failures = 0;
    for (int grid = 0; grid < kGrids && failures < 5; ++grid) {
        static char const kAll[] = "123456789A*SBVZ-";
        std::string few;
        // Fully random grids would seldom line up. Choosing one to four symbols, repeats allowed,
        // and adding "*" gives a small set, and most cells are taken from it so that many grids
        // pay.
        int kinds = 1 + pick(4);
        for (int i = 0; i < kinds; ++i) {
            few += kAll[pick(static_cast<int>(sizeof kAll) - 1)];
        }
        few += "*";
        for (int r = 0; r <= 3; ++r) {
            for (int c = 0; c < 5; ++c) {
                std::string symbol;
                int roll = pick(100);
                // Of 100 cells, about 2 are empty, 73 come from the small set and 25 from the full
                // list, which also holds "-".
                if (roll < 2) {
                    symbol = "";
                } else if (roll < 75) {
                    symbol = std::string(1, few[static_cast<size_t>(pick(static_cast<int>(few.size())))]);
                } else {
                    symbol = std::string(1, kAll[pick(static_cast<int>(sizeof kAll) - 1)]);
                }
                core.setSymbolIdAtPosition(c, r, symbol);
                ref.setSymbolIdAtPosition(c, r, symbol);
            }
        }
        for (int c = 0; c < 5; ++c) {
            bool zero = pick(12) == 0;
            core.setSlotMachineColumnInZeroState(c, zero);
            ref.setSlotMachineColumnInZeroState(c, zero);
        }
        for (int w = 0; w < 6; ++w) {
            int factor = pick(3) == 0 ? 1 + pick(4) : 1;
            core.logic_wildsCountMultiplier[w] = factor;
            ref.wildsCountMultiplier[w] = factor;
        }
        // Announces the factors written directly just above, before the core evaluates the grid.
        core.markRulesChanged();
        int type = 1 + pick(4);
        core.logic_gameplayType = type;
        ref.gameplayType = type;
        installed.player.level = std::vector<int>{1, 5, 10, 50, 80}[static_cast<size_t>(pick(5))];
        installed.player.freeSpins = pick(3) == 0 ? 1 + pick(5) : 0;
        // Set even when there are no free spins, so a multiplier left over without any is tried
        // too.
        installed.player.multiplier = 1 + pick(3);
        int64_t bet = ref.betsList[static_cast<size_t>(pick(17))];
        // Gives 0 to 52 lines, so a count of zero is included.
        int lines = pick(53);
        core.logic_betValue = UserMoney(static_cast<long long>(bet));
        ref.betValue = bet;
        core.logic_linesCount = lines;
        ref.linesCount = lines;
        int64_t carried = pick(3) == 0 ? pick(2000000) : 0;
        // Starts each grid from an empty record. The total bet is computed after the bet and line
        // count are set, since it depends on them. The carried win, present in about a third of
        // the grids, stands for coins already won before this evaluation.
        core.logic_lastSpin = LastSpinEventParamsStruct();
        core.logic_lastSpin.totalBet = core.getTotalBet();
        core.logic_lastSpin.totalWin = UserMoney(static_cast<long long>(carried));
        ref.lastSpin = literal::LastSpin();
        ref.lastSpin.totalBet = ref.getTotalBet();
        ref.lastSpin.totalWin = carried;
        int since = pick(4);
        coreEngine.spinsSinceLaunch = since;
        refEngine.spinsSinceLaunch = since;
        int64_t now = 1700000000 + pick(1000);
        GameClock::setFixed(now);
        // Zero in a quarter of the grids, otherwise from 40 before now to 9 after it. With now at
        // 1700000100 that is 1700000060 to 1700000109, so both sides of a time limit in that range
        // are tried, as well as a time in the future.
        int last = pick(4) == 0 ? 0 : static_cast<int>(now) - 40 + pick(50);
        coreEngine.lastMegaWinTime = last;
        refEngine.lastMegaWinTime = last;
        bool isNewSpin = pick(4) != 0;

        // Unlike in compareStep, nothing rewinds the generator between these two calls. If
        // checkWinStates came to draw numbers, the two sides would get different ones and a rewind
        // would be needed here.
        LastSpinEventParamsStruct coreResult = coreEngine.checkWinStates(&core, isNewSpin);
        literal::LastSpin refResult = refEngine.checkWinStates(ref, isNewSpin);
        Fields coreFields;
        addResult(coreFields, coreResult);
        // The engines are kept from grid to grid, so this is compared along with the result: a
        // value left standing on one side alone would show up.
        add(coreFields, "megaWinTimeThisStep", coreEngine.megaWinTimeThisStep);
        Fields refFields;
        addResult(refFields, refResult);
        add(refFields, "megaWinTimeThisStep", refEngine.megaWinTimeThisStep);
        std::string difference = firstDifference(coreFields, refFields);
        if (!difference.empty()) {
            ADD_FAILURE() << "grid " << grid << " " << gridText(ref) << " (type " << type << ", lines "
                          << lines << ", new spin " << isNewSpin << "): " << difference;
            ++failures;
        }
        paying += refResult.winLines.empty() ? 0 : 1;
        for (literal::WinSpecial const& special : refResult.specialWins) {
            (special.rule.action == 3 ? megaWins : specials) += 1;
        }
    }
    // More than a tenth of the grids must pay, over 800 of 8,000, so a change to the symbol mix
    // cannot quietly turn this into a comparison of empty results. Stopping early after five
    // failures can miss this mark as well.
    EXPECT_GT(paying, kGrids / 10);
    EXPECT_GT(specials, 0);
    EXPECT_GT(megaWins, 0);
}
