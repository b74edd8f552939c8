// Auto-spin with options: how many spins, and what ends it early.
//
// The game screen starts a plan from the auto-spin panel and asks it before
// every spin that auto-spin would start (mayStartSpin) and when the reels of
// a spin stop (afterSpin). A plan counts paid spins only (free spins play on
// without counting), ends by itself when its count is used up, when a feature
// starts, on a single win of at least N x the total bet, when the balance has
// fallen or risen by the chosen amount since the start, and whenever the
// player stops auto-spin. While a plan runs, the announcements close by
// themselves and auto-spin goes on through them.
//
// Main thread only; one plan, the game screen's.
#pragma once

#include <cstdint>

struct AutoSpinOptions {
    int spins = 0;              // paid spins; 0 = until stopped
    bool stopOnFeature = false; // free spins or a bonus game starting
    int stopOnWinTimes = 0;     // a single spin's win >= this x the total bet; 0 = off
    int64_t stopOnLoss = 0;     // the balance this many coins below the start; 0 = off
    int64_t stopOnGain = 0;     // the balance this many coins above the start; 0 = off
};

class AutoSpinPlan {
public:
    enum class End { None, Count, Feature, Win, Loss, Gain, Stopped };

    static AutoSpinPlan& current();

    void start(AutoSpinOptions const& options, int64_t balance);
    // The player (or anything else) stopped auto-spin.
    void stop();
    bool active() const { return active_; }
    AutoSpinOptions const& options() const { return options_; }
    // Paid spins left; -1 while it runs until stopped.
    int remaining() const;
    End end() const { return end_; }
    int64_t startBalance() const { return startBalance_; }

    // Before a spin auto-spin starts: true = spin (a paid one is counted); false = the plan has ended.
    bool mayStartSpin(bool freeSpin, int64_t balance);
    // The reels of a spin stopped: false = the plan has ended with this spin.
    bool afterSpin(bool featureStarted, int64_t win, int64_t totalBet);

    // The spin counts the panel offers (0 = until stopped) and the win and balance choices (x total bet).
    static constexpr int kSpinChoices[] = {10, 25, 50, 100, 500, 0};
    static constexpr int kWinChoices[] = {0, 10, 50, 100};
    static constexpr int kBalanceChoices[] = {0, 10, 50, 100};

private:
    void finish(End why);

    AutoSpinOptions options_;
    bool active_ = false;
    End end_ = End::None;
    int spun_ = 0;
    int64_t startBalance_ = 0;
};
