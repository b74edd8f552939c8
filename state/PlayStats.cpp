// Session figures in memory, lifetime figures in the store.
#include "state/PlayStats.h"

#include <cmath>

#include "state/UserVarsManager.h"

namespace PlayStats {

namespace {

constexpr char kSpins[] = "Stats:spins";
constexpr char kStaked[] = "Stats:staked";
constexpr char kWon[] = "Stats:won";
constexpr char kSeries[] = "Stats:series";
constexpr char kBonusGames[] = "Stats:bonusGames";
constexpr char kSeconds[] = "Stats:seconds";
constexpr char kBiggest[] = "Stats:biggestWin";

struct Session {
    Figures figures;
    // Differs from figures.won - figures.staked, because double-up entries change only this field.
    int64_t net = 0;
    double seconds = 0;      // exact, figures.seconds is its whole part
    double unsavedTime = 0;  // not yet in Stats:seconds
    std::vector<int64_t> balances;
};

// The session is built on first use and later overwritten in place, so references to it stay valid
// across startSession().
Session& current() {
    static Session session;
    return session;
}

void add(char const* key, int64_t amount) {
    // A zero amount skips both the read and the write, so a losing round leaves the won total
    // untouched.
    if (amount != 0) {
        UserVarsManager* vars = UserVarsManager::manager();
        vars->setInt64(UserVarsKey(key), vars->getInt64(UserVarsKey(key), 0) + amount);
    }
}

// Answers once per round: two specials with action 1 in the same entry still count as one series.
bool startsSeries(CoinLedgerEntry const& entry) {
    for (CoinLedgerEntry::Special const& special : entry.specials) {
        if (special.action == 1) {
            return true;
        }
    }
    return false;
}

} // namespace

void count(CoinLedgerEntry const& entry) {
    Session& session = current();
    Figures& figures = session.figures;
    switch (entry.kind) {
    case CoinLedgerEntry::Kind::Round: {
        figures.spins += 1;
        figures.staked += entry.stake;
        figures.won += entry.win;
        int64_t const series = startsSeries(entry) ? 1 : 0;
        figures.series += series;
        // A tie keeps the earlier round, and a round without a win is never recorded.
        if (entry.win > 0 && (!figures.biggestWin || entry.win > figures.biggestWin->win)) {
            figures.biggestWin = entry;
        }
        add(kSpins, 1);
        add(kStaked, entry.stake);
        add(kWon, entry.win);
        add(kSeries, series);
        // The stored best is judged apart from the session's. With 5000 stored and 800 as the
        // session's best, a win of 1200 replaces only the session's. A stored text that does not
        // decode counts as no best, so the next winning round replaces it.
        std::optional<CoinLedgerEntry> const best = lifetime().biggestWin;
        if (entry.win > 0 && (!best || entry.win > best->win)) {
            UserVarsManager::manager()->setString(kBiggest, CoinLedger::encode(entry));
        }
        // Play time is saved along with the round's other lifetime figures, not on each
        // addPlayTime() call.
        saveTime();
        session.balances.push_back(entry.balance);
        if (session.balances.size() > kMaxPoints) {
            session.balances.erase(session.balances.begin());
        }
        break;
    }
    case CoinLedgerEntry::Kind::BonusWheel:
        figures.bonusGames += 1;
        figures.won += entry.win;
        add(kBonusGames, 1);
        add(kWon, entry.win);
        break;
    // Double-up leaves the figures alone but still reaches the net below: 500 staked and 1000
    // given back add 500.
    case CoinLedgerEntry::Kind::DoubleUpIn:
    case CoinLedgerEntry::Kind::DoubleUpOut:
        break;
    default:
        // Returns rather than breaks, so these coins stay out of the session net.
        return; // gifts and rewards are no play
    }
    session.net += entry.win - entry.stake;
}

void addPlayTime(double seconds) {
    if (seconds <= 0) {
        return;
    }
    Session& session = current();
    session.seconds += seconds;
    session.unsavedTime += seconds;
    // Truncated from the running sum, so two calls of 0.6 give 1 second, where truncating each
    // call would give 0.
    session.figures.seconds = static_cast<int64_t>(session.seconds);
}

void saveTime() {
    Session& session = current();
    // Only whole seconds are stored and the fraction is carried over: 12.7 saves 12 and keeps 0.7.
    double const whole = std::floor(session.unsavedTime);
    if (whole >= 1) {
        add(kSeconds, static_cast<int64_t>(whole));
        session.unsavedTime -= whole;
    }
}

Figures session() { return current().figures; }

Figures lifetime() {
    UserVarsManager* vars = UserVarsManager::manager();
    Figures figures;
    figures.spins = vars->getInt64(UserVarsKey(kSpins), 0);
    figures.staked = vars->getInt64(UserVarsKey(kStaked), 0);
    figures.won = vars->getInt64(UserVarsKey(kWon), 0);
    figures.series = vars->getInt64(UserVarsKey(kSeries), 0);
    figures.bonusGames = vars->getInt64(UserVarsKey(kBonusGames), 0);
    // Unsaved time is included, so the figure does not change when saveTime() runs: 100 stored
    // plus 12.7 unsaved reads 112 before and after.
    figures.seconds = vars->getInt64(UserVarsKey(kSeconds), 0) + static_cast<int64_t>(current().unsavedTime);
    figures.biggestWin = CoinLedger::decode(vars->getString(kBiggest, ""));
    return figures;
}

int64_t sessionNet() { return current().net; }

std::vector<int64_t> const& sessionBalances() { return current().balances; }

// Unsaved time is cleared as well, so play from before this call is not added to the store later.
void startSession() { current() = Session{}; }

} // namespace PlayStats
