// Coin amounts: arithmetic, single-precision scaling and both text forms.
#include <gtest/gtest.h>

#include <climits>

#include "core/UserMoney.h"

namespace {

// Starts from the default constructor because that one allows the short form. UserMoney(amount)
// with a whole number would forbid it.
UserMoney abbreviable(int64_t amount) {
    UserMoney money;
    money.amount = amount;
    return money;
}

struct FormatCase {
    int64_t amount;
    bool shortAllowed;
    bool withCurrency;
    char const* expected;
    // Lets gtest show a failing row by its expected text instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, FormatCase const& c) { return out << c.expected; }
};

class UserMoneyFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(UserMoneyFormat, WritesTheDisplayText) {
    FormatCase const& c = GetParam();
    UserMoney money = abbreviable(c.amount);
    // The helper allows the short form, so the row's own choice has to replace it.
    money.shortFormatAllowed = c.shortAllowed;
    EXPECT_EQ(money.toString(c.withCurrency), c.expected);
}

// The short form starts at 1'000'000 and cuts after two decimals without rounding: 1999999 gives
// 1.99M, and 999999999 stays 999.99M instead of becoming 1.00G. Negative amounts keep the long
// form even where the short one is allowed.
INSTANTIATE_TEST_SUITE_P(Table, UserMoneyFormat,
                         testing::Values(FormatCase{0, false, true, "$ 0"}, FormatCase{0, false, false, "0"},
                                         FormatCase{999, true, false, "999"}, FormatCase{1000, true, false, "1'000"},
                                         FormatCase{999999, true, false, "999'999"},
                                         FormatCase{1000000, true, false, "1.00M"},
                                         FormatCase{1999999, true, false, "1.99M"},
                                         FormatCase{123456789, true, false, "123.45M"},
                                         FormatCase{999999999, true, false, "999.99M"},
                                         FormatCase{1000000000, true, false, "1.00G"},
                                         FormatCase{999999999999LL, true, false, "999.99G"},
                                         FormatCase{1000000000000LL, true, false, "1.00T"},
                                         FormatCase{12345678901234LL, true, true, "$ 12.34T"},
                                         FormatCase{1234567890, false, false, "1'234'567'890"},
                                         FormatCase{-5000000, true, false, "-5'000'000"}));

// Whole-number constructors forbid abbreviation, while the default one, the float one and the
// results of arithmetic allow it, even when both operands forbid it. Fractions are cut toward
// zero, so -5.9 becomes -5.
TEST(UserMoney, HowAnAmountIsMadeDecidesAbbreviation) {
    EXPECT_TRUE(UserMoney().shortFormatAllowed);
    EXPECT_FALSE(UserMoney(5).shortFormatAllowed);
    EXPECT_FALSE(UserMoney(5LL).shortFormatAllowed);
    EXPECT_TRUE(UserMoney(5.9f).shortFormatAllowed);
    EXPECT_EQ(UserMoney(5.9f).amount, 5);
    EXPECT_EQ(UserMoney(-5.9f).amount, -5);
    EXPECT_FALSE(UserMoney::ZERO.shortFormatAllowed);
    EXPECT_TRUE((UserMoney(1) + UserMoney(2)).shortFormatAllowed);
    EXPECT_TRUE((UserMoney(1) * 2.0f).shortFormatAllowed);
}

TEST(UserMoney, ProductsGoThroughSinglePrecision) {
    EXPECT_EQ((UserMoney(3) * 50.0f).amount, 150);
    // 16777217 has no exact single-precision value and becomes 16777216 before it is multiplied,
    // so even a factor of one loses a coin.
    EXPECT_EQ((UserMoney((1LL << 24) + 1) * 1.0f).amount, 1LL << 24);
    EXPECT_EQ((UserMoney(10) * 0.33f).amount, 3);
}

TEST(UserMoney, SumsAreExactAcrossThe32BitHalves) {
    UserMoney a(0xFFFFFFFFLL);
    // The addition carries out of the lower 32 bits, and the subtraction below has to borrow back
    // across the same boundary.
    a += UserMoney(1);
    EXPECT_EQ(a.amount, 1LL << 32);
    EXPECT_EQ((a - UserMoney(2)).amount, 0xFFFFFFFELL);
}

// The two sevens differ in whether they may be abbreviated, and that must not make them unequal.
TEST(UserMoney, ComparesAmountsOnly) {
    UserMoney flagged = abbreviable(7);
    EXPECT_EQ(flagged, UserMoney(7));
    EXPECT_LT(UserMoney(6), flagged);
    EXPECT_GE(flagged, UserMoney(7));
    EXPECT_NE(flagged, UserMoney(8));
}

// A damaged balance near the ends of the range must not wrap around.
TEST(UserMoney, OutOfRangeResultsSaturate) {
    EXPECT_EQ((UserMoney(LLONG_MAX) + UserMoney(1)).amount, LLONG_MAX);
    EXPECT_EQ((UserMoney(LLONG_MIN) - UserMoney(1)).amount, LLONG_MIN);
    EXPECT_EQ((UserMoney(LLONG_MAX) * 4.0f).amount, LLONG_MAX);
    EXPECT_EQ((UserMoney(LLONG_MIN) * 4.0f).amount, LLONG_MIN);
    // Not-a-number has no nearest amount to clamp to, so it counts as zero.
    EXPECT_EQ((UserMoney(5) * __builtin_nanf("")).amount, 0);
    EXPECT_EQ(UserMoney(1e30f).amount, LLONG_MAX);
}

TEST(UserMoney, ExtremeAmountsFormatWithoutFault) {
    // T is the largest unit, so the part before the point keeps growing, here to seven digits
    // without separators.
    EXPECT_EQ(abbreviable(LLONG_MAX).toString(false), "9223372.03T");
    UserMoney lowest(LLONG_MIN);
    // The lowest amount has no positive counterpart in 64 bits, so its digits cannot be had by
    // simply negating it.
    EXPECT_EQ(lowest.toString(false), "-9'223'372'036'854'775'808");
}

} // namespace
