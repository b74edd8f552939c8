// Merging and the pipe format of a run's sums.
#include "tools/slotgame-sim/SimSums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sim {

namespace {

// Must equal the factor in RunSums::chanceInFixedPoint, or meanWinChance would be off by the ratio
// of the two.
constexpr double kChanceUnit = 281474976710656.0; // 2^48
// Written first and compared by deserialize before anything else is read. It should change
// whenever the fields, their sizes or their order do, so that a reader with another layout refuses
// the bytes.
constexpr uint32_t kFormatTag = 0x53494d33; // "SIM3"

// Every field is written on its own, so no padding byte ever reaches the pipe
// and equal sums always give equal bytes.
class Writer {
public:
    template <typename T>
    void operator()(T const& value) {
        // Int128 is named on its own because is_arithmetic does not cover it in strict standard
        // mode. The check keeps out structs, whose padding would be copied too, and pointers.
        static_assert(std::is_arithmetic_v<T> || std::is_same_v<T, Int128>);
        // The bytes are in the machine's own order and sizes, so writer and reader must run on the
        // same kind of platform.
        out.append(reinterpret_cast<const char*>(&value), sizeof(T));
    }
    std::string out;
};

// Reads values back in the order Writer put them. Once a read fails, ok stays false and later
// reads leave their targets unchanged, so callers need to check only at the end. It keeps a
// reference to the bytes, which must outlive it.
class Reader {
public:
    explicit Reader(std::string const& bytes) : bytes_(bytes) {}

    template <typename T>
    void operator()(T& value) {
        // pos_ never passes the end, so the subtraction cannot wrap below zero.
        if (!ok || bytes_.size() - pos_ < sizeof(T)) {
            ok = false;
            return;
        }
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
    }
    // A count of elements of at least minBytes each that the rest can hold.
    uint64_t count(size_t minBytes) {
        uint64_t n = 0;
        (*this)(n);
        // Dividing the rest avoids the overflow that n * minBytes could have. With 80 bytes left
        // and 40 per element, a count of 2 passes and 3 fails.
        if (ok && n > (bytes_.size() - pos_) / minBytes) {
            ok = false;
        }
        return ok ? n : 0;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }
    bool ok = true;

private:
    std::string const& bytes_;
    size_t pos_ = 0;
};

// One list of fields serves both Writer and Reader, so the two directions cannot drift apart. Part
// is deduced as const when writing.
template <typename Visitor, typename Part>
void visitComponent(Visitor& v, Part& c) {
    v(c.win);
    v(c.winSquared);
    v(c.winTimesStake);
    v(c.hits);
    v(c.units);
    v(c.maxWin);
    v(c.maxWinStake);
}

// The fixed fields of RunSums in their pipe order.
template <typename Visitor, typename Sums>
void visitFixed(Visitor& v, Sums& s) {
    v(s.rounds);
    v(s.stake);
    v(s.stakeSquared);
    visitComponent(v, s.base);
    visitComponent(v, s.free);
    visitComponent(v, s.bonus);
    visitComponent(v, s.total);
    v(s.freeSpinsTriggers);
    v(s.freeSpinsAwarded);
    v(s.freeSpinsPlayed);
    v(s.bonusGames);
    v(s.bonusWheels);
    v(s.bigWins);
    v(s.generatedSpins);
    v(s.decisionsMissed);
    v(s.winChanceFixed);
    // The number of bins is fixed at compile time, so no count is written before them.
    for (auto& bin : s.histogram) {
        v(bin);
    }
}

// The bytes of one element are 8 + 16 + 16 = 40 here, the minimum that deserialize passes to
// readAll. A field added to any visitElement changes that number.
template <typename Visitor>
void visitElement(Visitor& v, Checkpoint& e) {
    v(e.rounds);
    v(e.stake);
    v(e.win);
}
template <typename Visitor>
void visitElement(Visitor& v, BlockSums& e) {
    v(e.stake);
    v(e.win);
}
template <typename Visitor>
void visitElement(Visitor& v, RuleSums& e) {
    v(e.hits);
    v(e.units);
    v(e.win);
}
template <typename Visitor>
void visitElement(Visitor& v, PlayerOutcome& e) {
    v(e.spins);
    v(e.level);
    v(e.broke);
}

template <typename T>
void writeAll(Writer& w, std::vector<T> const& values) {
    w(uint64_t(values.size()));
    // A copy, because visitElement takes a reference it may write through and the vector is const.
    for (T e : values) {
        visitElement(w, e);
    }
}

template <typename T>
void readAll(Reader& r, std::vector<T>& values, size_t minBytes) {
    // The count is checked against the bytes left before memory is taken, so a damaged count
    // cannot ask for a huge vector. After a failure it is 0.
    values.resize(r.count(minBytes));
    for (T& e : values) {
        visitElement(r, e);
    }
}

} // namespace

void RuleTable::resize(size_t payRules, size_t specialRules) {
    basePay.resize(payRules);
    freePay.resize(payRules);
    baseSpecial.resize(specialRules);
    freeSpecial.resize(specialRules);
}

namespace {
// Grows the target first, so merging into an empty table works; rules missing on either side count
// as zero.
void mergeRules(std::vector<RuleSums>& into, std::vector<RuleSums> const& from) {
    if (into.size() < from.size()) {
        into.resize(from.size());
    }
    for (size_t i = 0; i < from.size(); ++i) {
        into[i].hits += from[i].hits;
        into[i].units += from[i].units;
        into[i].win += from[i].win;
    }
}
} // namespace

void RuleTable::merge(RuleTable const& other) {
    mergeRules(basePay, other.basePay);
    mergeRules(freePay, other.freePay);
    mergeRules(baseSpecial, other.baseSpecial);
    mergeRules(freeSpecial, other.freeSpecial);
    freeWinUnattributed += other.freeWinUnattributed;
}

void ComponentSums::merge(ComponentSums const& other) {
    win += other.win;
    winSquared += other.winSquared;
    winTimesStake += other.winTimesStake;
    hits += other.hits;
    units += other.units;
    // Compares the multiples as products of whole numbers. With 300 at stake 100 here and 500 at
    // stake 250 there, 500 x 100 is less than 300 x 250, so 3 x stays although 500 is the larger
    // win. On a tie the present pair is kept.
    if (Int128(other.maxWin) * maxWinStake > Int128(maxWin) * other.maxWinStake) {
        maxWin = other.maxWin;
        maxWinStake = other.maxWinStake;
    }
}

// A range includes its lower edge: a win of 200 at stake 100 is a multiple of 2, is not below edge
// 2, is below edge 3 at index 3, and so falls into bin 4.
int histogramBin(int64_t win, int64_t stake) {
    if (win <= 0 || stake <= 0) {
        return 0;
    }
    double multiple = double(win) / double(stake);
    for (size_t i = 0; i < kHistogramEdges.size(); ++i) {
        if (multiple < kHistogramEdges[i]) {
            return int(i) + 1;
        }
    }
    return kHistogramBins - 1;
}

double RunSums::meanWinChance() const {
    if (generatedSpins == 0) {
        return 0.0;
    }
    return double(static_cast<long double>(winChanceFixed) / kChanceUnit / (long double)generatedSpins);
}

void RunSums::merge(RunSums const& other) {
    // Must be taken before the rounds are added. Without it, the first merge into fresh sums would
    // cut the checkpoints to the shorter length, 0, and lose them.
    bool wasEmpty = rounds == 0 && checkpoints.empty();
    rounds += other.rounds;
    stake += other.stake;
    stakeSquared += other.stakeSquared;
    base.merge(other.base);
    free.merge(other.free);
    bonus.merge(other.bonus);
    total.merge(other.total);
    freeSpinsTriggers += other.freeSpinsTriggers;
    freeSpinsAwarded += other.freeSpinsAwarded;
    freeSpinsPlayed += other.freeSpinsPlayed;
    bonusGames += other.bonusGames;
    bonusWheels += other.bonusWheels;
    bigWins += other.bigWins;
    generatedSpins += other.generatedSpins;
    decisionsMissed += other.decisionsMissed;
    winChanceFixed += other.winChanceFixed;
    for (int i = 0; i < kHistogramBins; ++i) {
        histogram[i] += other.histogram[i];
    }
    if (wasEmpty) {
        checkpoints = other.checkpoints;
    } else {
        // Only the points every worker reached describe the whole run.
        checkpoints.resize(std::min(checkpoints.size(), other.checkpoints.size()));
        for (size_t i = 0; i < checkpoints.size(); ++i) {
            checkpoints[i].rounds += other.checkpoints[i].rounds;
            checkpoints[i].stake += other.checkpoints[i].stake;
            checkpoints[i].win += other.checkpoints[i].win;
        }
    }
    rules.merge(other.rules);
    // Appending makes the order of blocks and players follow the order of merging, unlike the
    // sums.
    blocks.insert(blocks.end(), other.blocks.begin(), other.blocks.end());
    players.insert(players.end(), other.players.begin(), other.players.end());
}

// The order of the writes is the format; deserialize must read in the same order.
std::string serialize(RunSums const& sums) {
    Writer w;
    w(kFormatTag);
    visitFixed(w, sums);
    writeAll(w, sums.checkpoints);
    writeAll(w, sums.blocks);
    writeAll(w, sums.players);
    writeAll(w, sums.rules.basePay);
    writeAll(w, sums.rules.freePay);
    writeAll(w, sums.rules.baseSpecial);
    writeAll(w, sums.rules.freeSpecial);
    w(sums.rules.freeWinUnattributed);
    // A member of a local object is not moved on return by itself, so without std::move the bytes
    // would be copied.
    return std::move(w.out);
}

// Reads into a local RunSums and hands it over only at the end, so out is unchanged when the
// answer is false.
bool deserialize(std::string const& bytes, RunSums& out) {
    Reader r(bytes);
    uint32_t tag = 0;
    r(tag);
    if (!r.ok || tag != kFormatTag) {
        return false;
    }
    RunSums sums;
    visitFixed(r, sums);
    // The numbers here and below are the written sizes of one element: 8 + 16 + 16, 8 + 8, 8 + 4 +
    // 1 and 8 + 8 + 16 bytes.
    readAll(r, sums.checkpoints, 40);
    readAll(r, sums.blocks, 16);
    readAll(r, sums.players, 13);
    readAll(r, sums.rules.basePay, 32);
    readAll(r, sums.rules.freePay, 32);
    readAll(r, sums.rules.baseSpecial, 32);
    readAll(r, sums.rules.freeSpecial, 32);
    r(sums.rules.freeWinUnattributed);
    // Bytes left over are an error just as missing ones are, since either means that the layouts
    // differ.
    if (!r.ok || !r.atEnd()) {
        return false;
    }
    out = std::move(sums);
    return true;
}

} // namespace sim
