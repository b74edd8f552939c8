// Merging and the pipe format of a run's sums.
#include "tools/slotgame-sim/SimSums.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace sim {

namespace {

constexpr double kChanceUnit = 281474976710656.0; // 2^48

template <typename T>
void appendRaw(std::string& out, T const& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    out.append(reinterpret_cast<const char*>(&value), sizeof(T));
}

template <typename T>
void appendVector(std::string& out, std::vector<T> const& values) {
    appendRaw(out, uint64_t(values.size()));
    if (!values.empty()) {
        out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
    }
}

class Reader {
public:
    explicit Reader(std::string const& bytes) : bytes_(bytes) {}

    template <typename T>
    bool read(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (bytes_.size() - pos_ < sizeof(T)) {
            return false;
        }
        std::memcpy(&value, bytes_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }

    template <typename T>
    bool readVector(std::vector<T>& values) {
        uint64_t count = 0;
        if (!read(count) || count > (bytes_.size() - pos_) / sizeof(T)) {
            return false;
        }
        values.resize(count);
        if (count > 0) {
            std::memcpy(values.data(), bytes_.data() + pos_, count * sizeof(T));
            pos_ += count * sizeof(T);
        }
        return true;
    }

    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string const& bytes_;
    size_t pos_ = 0;
};

// The fixed-size part of RunSums, copied as one block.
struct FixedPart {
    uint64_t rounds;
    Int128 stake;
    Int128 stakeSquared;
    ComponentSums base, free, bonus, total;
    uint64_t freeSpinsTriggers, freeSpinsAwarded, freeSpinsPlayed, bonusGames, bonusWheels, bigWins;
    uint64_t generatedSpins, decisionsMissed;
    Int128 winChanceFixed;
    std::array<uint64_t, kHistogramBins> histogram;
};

constexpr uint32_t kFormatTag = 0x53494d31; // "SIM1"

} // namespace

void ComponentSums::addRound(int64_t roundWin, int64_t stake) {
    win += roundWin;
    winSquared += Int128(roundWin) * roundWin;
    winTimesStake += Int128(roundWin) * stake;
    // Compare multiples without division: a/b > c/d  <=>  a*d > c*b (stakes are positive).
    if (Int128(roundWin) * maxWinStake > Int128(maxWin) * stake) {
        maxWin = roundWin;
        maxWinStake = stake;
    }
}

void ComponentSums::merge(ComponentSums const& other) {
    win += other.win;
    winSquared += other.winSquared;
    winTimesStake += other.winTimesStake;
    hits += other.hits;
    units += other.units;
    if (Int128(other.maxWin) * maxWinStake > Int128(maxWin) * other.maxWinStake) {
        maxWin = other.maxWin;
        maxWinStake = other.maxWinStake;
    }
}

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

void RunSums::addWinChance(float chance) {
    winChanceFixed += Int128(std::llround(double(chance) * kChanceUnit));
}

double RunSums::meanWinChance() const {
    if (generatedSpins == 0) {
        return 0.0;
    }
    return double(static_cast<long double>(winChanceFixed) / kChanceUnit / (long double)generatedSpins);
}

void RunSums::merge(RunSums const& other) {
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
    blocks.insert(blocks.end(), other.blocks.begin(), other.blocks.end());
    players.insert(players.end(), other.players.begin(), other.players.end());
}

std::string serialize(RunSums const& sums) {
    FixedPart fixed{sums.rounds, sums.stake, sums.stakeSquared, sums.base, sums.free, sums.bonus, sums.total,
                    sums.freeSpinsTriggers, sums.freeSpinsAwarded, sums.freeSpinsPlayed, sums.bonusGames,
                    sums.bonusWheels, sums.bigWins, sums.generatedSpins, sums.decisionsMissed,
                    sums.winChanceFixed, sums.histogram};
    std::string out;
    appendRaw(out, kFormatTag);
    appendRaw(out, fixed);
    appendVector(out, sums.checkpoints);
    appendVector(out, sums.blocks);
    appendVector(out, sums.players);
    return out;
}

bool deserialize(std::string const& bytes, RunSums& out) {
    Reader reader(bytes);
    uint32_t tag = 0;
    FixedPart fixed{};
    RunSums sums;
    if (!reader.read(tag) || tag != kFormatTag || !reader.read(fixed) || !reader.readVector(sums.checkpoints) ||
        !reader.readVector(sums.blocks) || !reader.readVector(sums.players) || !reader.atEnd()) {
        return false;
    }
    sums.rounds = fixed.rounds;
    sums.stake = fixed.stake;
    sums.stakeSquared = fixed.stakeSquared;
    sums.base = fixed.base;
    sums.free = fixed.free;
    sums.bonus = fixed.bonus;
    sums.total = fixed.total;
    sums.freeSpinsTriggers = fixed.freeSpinsTriggers;
    sums.freeSpinsAwarded = fixed.freeSpinsAwarded;
    sums.freeSpinsPlayed = fixed.freeSpinsPlayed;
    sums.bonusGames = fixed.bonusGames;
    sums.bonusWheels = fixed.bonusWheels;
    sums.bigWins = fixed.bigWins;
    sums.generatedSpins = fixed.generatedSpins;
    sums.decisionsMissed = fixed.decisionsMissed;
    sums.winChanceFixed = fixed.winChanceFixed;
    sums.histogram = fixed.histogram;
    out = std::move(sums);
    return true;
}

} // namespace sim
