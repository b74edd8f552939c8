// The strict number parser every program's command line uses.
#include "engine/base/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace {

TEST(NumberText, WholeNumbersAreTakenOnlyInTheirPlainForm) {
    struct Case {
        std::string text;
        std::optional<int64_t> expected;
    };
    // One value has one accepted spelling: a plus sign, a leading zero or "-0" is refused even
    // though its meaning is obvious. One above INT64_MAX must come back empty, not wrapped or
    // clamped. The text with a null byte gives its length, 2, because a bare literal would end at
    // the null and pass as "3".
    const Case cases[] = {
        {"0", 0},
        {"3", 3},
        {"-3", -3},
        {"1000000", 1000000},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},  // does not fit
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"\t3", std::nullopt},
        {"03", std::nullopt},
        {"-0", std::nullopt},
        {"00", std::nullopt},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"3x", std::nullopt},
        {"0x10", std::nullopt},
        {"1e3", std::nullopt},
        {"3.0", std::nullopt},
        {std::string("3\0", 2), std::nullopt},
    };
    for (auto const& c : cases) {
        // The widest possible range, so a refusal comes from the text and not from the limits.
        EXPECT_EQ(eng::parseWholeNumber(c.text, INT64_MIN, INT64_MAX), c.expected) << "'" << c.text << "'";
    }
}

TEST(NumberText, WholeNumbersOutsideTheRangeAreRefused) {
    // Both limits belong to the range: 1 and 10 are taken, 0 and 11 are not.
    EXPECT_EQ(eng::parseWholeNumber("1", 1, 10), 1);
    EXPECT_EQ(eng::parseWholeNumber("10", 1, 10), 10);
    EXPECT_EQ(eng::parseWholeNumber("0", 1, 10), std::nullopt);
    EXPECT_EQ(eng::parseWholeNumber("11", 1, 10), std::nullopt);
    EXPECT_EQ(eng::parseWholeNumber("-1", 0, 10), std::nullopt);
}

TEST(NumberText, DecimalsAreDigitsWithAtMostOneFraction) {
    struct Case {
        std::string text;
        std::optional<double> expected;
    };
    // A zero at the end of the fraction is fine ("0.50"), one in front is not ("05"), and the
    // point needs digits on both sides. The accepted values are exact in binary, so they can be
    // compared for equality.
    const Case cases[] = {
        {"0.5", 0.5},   {"2", 2.0},          {"12.25", 12.25},        {"-1.5", -1.5},          {"0.50", 0.5},
        {"0", 0.0},     {"0.5garbage", std::nullopt}, {".5", std::nullopt}, {"5.", std::nullopt}, {"+0.5", std::nullopt},
        {" 0.5", std::nullopt}, {"0.5 ", std::nullopt}, {"1e3", std::nullopt}, {"inf", std::nullopt},
        {"nan", std::nullopt},  {"0..5", std::nullopt}, {"0.5.1", std::nullopt}, {"05", std::nullopt},
        {"-0", std::nullopt},   {"-0.0", std::nullopt}, {"", std::nullopt},     {"0,5", std::nullopt},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(eng::parseDecimalNumber(c.text, -1e9, 1e9), c.expected) << "'" << c.text << "'";
    }
    // Here the limits refuse: 0 is below 0.001 and 10.5 is above 10.
    EXPECT_EQ(eng::parseDecimalNumber("0.0", 0.001, 10), std::nullopt);
    EXPECT_EQ(eng::parseDecimalNumber("10.5", 0.001, 10), std::nullopt);
}

TEST(NumberText, SizesAreTwoPlainNumbersAroundAnX) {
    struct Case {
        std::string text;
        bool ok;
        // Compared only for accepted texts; refused ones carry zeros as filler.
        int width, height;
    };
    const Case cases[] = {{"1136x640", true, 1136, 640}, {"16x16", true, 16, 16},  {"15x16", false, 0, 0},
                          {"1136X640", false, 0, 0},     {"1136x", false, 0, 0},   {"x640", false, 0, 0},
                          {"+1136x640", false, 0, 0},    {"1136x640 ", false, 0, 0}, {"1136 x640", false, 0, 0},
                          {"100x100x3", false, 0, 0},    {"9000x640", false, 0, 0}};
    for (auto const& c : cases) {
        // The limits hold for each side by itself: "15x16" fails on its width by one, "9000x640"
        // by exceeding 8192.
        auto const size = eng::parseSizeText(c.text, 16, 8192);
        EXPECT_EQ(size.has_value(), c.ok) << c.text;
        // Reading an empty optional would be undefined, and a wrong has_value() has been reported
        // just above.
        if (size && c.ok) {
            EXPECT_EQ(size->width, c.width);
            EXPECT_EQ(size->height, c.height);
        }
    }
}

} // namespace
