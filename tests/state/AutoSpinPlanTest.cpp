// The auto-spin plan: counting paid spins and each way it ends.
#include "state/AutoSpinPlan.h"

#include <gtest/gtest.h>

namespace {

// A plan is driven through start, mayStartSpin and afterSpin, then asked why it ended. Leave for a
// paid spin uses up one of the count, while leave for a free spin costs nothing. What the last
// spin brought is judged in afterSpin, and the balance in the next mayStartSpin. Each test starts
// at 1000 coins, the balance that loss and gain are measured from.
TEST(AutoSpinPlan, CountsPaidSpinsOnlyAndEndsWhenTheyAreUsedUp) {
    AutoSpinPlan plan;
    plan.start({.spins = 3}, 1000);
    EXPECT_EQ(plan.remaining(), 3);
    EXPECT_TRUE(plan.mayStartSpin(false, 1000));
    EXPECT_TRUE(plan.mayStartSpin(true, 1000)) << "a free spin plays without counting";
    EXPECT_EQ(plan.remaining(), 2);
    EXPECT_TRUE(plan.mayStartSpin(false, 1000));
    EXPECT_TRUE(plan.mayStartSpin(false, 1000));
    EXPECT_EQ(plan.remaining(), 0);
    EXPECT_TRUE(plan.mayStartSpin(true, 1000)) << "the last paid spin's free spins still play";
    EXPECT_FALSE(plan.mayStartSpin(false, 1000));
    EXPECT_FALSE(plan.active());
    EXPECT_EQ(plan.end(), AutoSpinPlan::End::Count);
}

TEST(AutoSpinPlan, UntilStoppedRunsUntilStopped) {
    AutoSpinPlan plan;
    plan.start({}, 1000);
    // Options without a count give -1, which means no limit, so the thousand paid spins below must
    // not use it up.
    EXPECT_EQ(plan.remaining(), -1);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_TRUE(plan.mayStartSpin(false, 1000));
    }
    plan.stop();
    EXPECT_FALSE(plan.mayStartSpin(false, 1000));
    EXPECT_EQ(plan.end(), AutoSpinPlan::End::Stopped);
}

TEST(AutoSpinPlan, EndsOnEachStopCondition) {
    struct Case {
        char const* what;
        AutoSpinOptions options;
        int64_t balance;   // before the next spin
        bool feature;      // of the spin that stopped
        int64_t win;       // of the spin that stopped (total bet 100)
        AutoSpinPlan::End expected;
    };
    // Limits are tried at the edge and one coin short of it. With a bet of 100, 10x is 1000, so
    // 1000 stops and 999 does not; a balance of 501 is a loss of only 499.
    Case const cases[] = {
        {"feature, asked for", {.stopOnFeature = true}, 1000, true, 0, AutoSpinPlan::End::Feature},
        {"feature, not asked for", {}, 1000, true, 0, AutoSpinPlan::End::None},
        {"win of exactly 10x", {.stopOnWinTimes = 10}, 1000, false, 1000, AutoSpinPlan::End::Win},
        {"win just under 10x", {.stopOnWinTimes = 10}, 1000, false, 999, AutoSpinPlan::End::None},
        {"loss reached", {.stopOnLoss = 500}, 500, false, 0, AutoSpinPlan::End::Loss},
        {"loss not reached", {.stopOnLoss = 500}, 501, false, 0, AutoSpinPlan::End::None},
        {"gain reached", {.stopOnGain = 200}, 1200, false, 0, AutoSpinPlan::End::Gain},
        {"gain not reached", {.stopOnGain = 200}, 1199, false, 0, AutoSpinPlan::End::None},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        AutoSpinPlan plan;
        plan.start(c.options, 1000);
        ASSERT_TRUE(plan.mayStartSpin(false, 1000));
        // The balance is not looked at once afterSpin has ended the plan, so the first reason
        // stands.
        bool const goesOn = plan.afterSpin(c.feature, c.win, 100) && plan.mayStartSpin(false, c.balance);
        EXPECT_EQ(goesOn, c.expected == AutoSpinPlan::End::None);
        EXPECT_EQ(plan.end(), c.expected);
    }
}

} // namespace
