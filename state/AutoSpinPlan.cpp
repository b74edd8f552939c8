// Auto-spin plan: counting and the stop conditions.
#include "state/AutoSpinPlan.h"

AutoSpinPlan& AutoSpinPlan::current() {
    static AutoSpinPlan plan;
    return plan;
}

void AutoSpinPlan::start(AutoSpinOptions const& options, int64_t balance) {
    options_ = options;
    active_ = true;
    end_ = End::None;
    spun_ = 0;
    startBalance_ = balance;
}

// Only the first reason is kept: once active_ is false a later call changes nothing, so a stop()
// after the loss limit leaves End::Loss in place.
void AutoSpinPlan::finish(End why) {
    if (active_) {
        active_ = false;
        end_ = why;
    }
}

void AutoSpinPlan::stop() { finish(End::Stopped); }

int AutoSpinPlan::remaining() const {
    if (options_.spins <= 0) {
        return -1;
    }
    return options_.spins > spun_ ? options_.spins - spun_ : 0;
}

bool AutoSpinPlan::mayStartSpin(bool freeSpin, int64_t balance) {
    if (!active_) {
        return false;
    }
    // Both balance limits come before the free-spin pass below, so they can end the plan in the
    // middle of a series. With a start of 1000 and a limit of 200, a balance of 800 ends it.
    if (options_.stopOnLoss > 0 && startBalance_ - balance >= options_.stopOnLoss) {
        finish(End::Loss);
        return false;
    }
    if (options_.stopOnGain > 0 && balance - startBalance_ >= options_.stopOnGain) {
        finish(End::Gain);
        return false;
    }
    if (freeSpin) {
        return true;
    }
    if (options_.spins > 0 && spun_ >= options_.spins) {
        finish(End::Count);
        return false;
    }
    // Counted when the spin is granted, so a plan of 10 ends on the eleventh request for a paid
    // spin.
    ++spun_;
    return true;
}

bool AutoSpinPlan::afterSpin(bool featureStarted, int64_t win, int64_t totalBet) {
    if (!active_) {
        return false;
    }
    if (options_.stopOnFeature && featureStarted) {
        finish(End::Feature);
        return false;
    }
    // Without the totalBet check a bet of 0 would let a win of 0 pass as big enough.
    if (options_.stopOnWinTimes > 0 && totalBet > 0 && win >= totalBet * options_.stopOnWinTimes) {
        finish(End::Win);
        return false;
    }
    return true;
}
