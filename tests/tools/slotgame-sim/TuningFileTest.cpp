// Tuning files: good lines become overrides, every bad line is reported by number.
#include <gtest/gtest.h>

#include "tools/slotgame-sim/TuningFile.h"

namespace sim {
namespace {

// Checks how the text of a tuning file becomes a list of overrides or a list of errors. Both come
// back in one TuningParse, whether the text is passed in directly or loaded from a path. An error
// in a line starts with that line's number, and a bad line does not stop the reading of those
// after it.
TEST(TuningFileTest, ReadsOverridesWithCommentsAndBlankLines) {
    TuningParse p = parseTuning("# designer's try\n\n1 f1 0.5\n  50\tf9   2000000  # rich above 2M\n3 f6 -0.2\n");
    ASSERT_TRUE(p.ok()) << p.errors.front();
    ASSERT_EQ(p.overrides.size(), 3u);
    EXPECT_EQ(p.overrides[0].level, 1);
    EXPECT_EQ(p.overrides[0].name, "f1");
    EXPECT_FALSE(p.overrides[0].isInt);
    EXPECT_FLOAT_EQ(p.overrides[0].floatValue, 0.5f);
    EXPECT_EQ(p.overrides[0].lineNumber, 3);
    // The name decides the type: f9 takes whole coins, while f1 and f6 take fractions.
    EXPECT_TRUE(p.overrides[1].isInt);
    EXPECT_EQ(p.overrides[1].intValue, 2000000);
    EXPECT_EQ(p.overrides[1].lineNumber, 4);
    EXPECT_FLOAT_EQ(p.overrides[2].floatValue, -0.2f);
}

TEST(TuningFileTest, ReportsEveryBadLineWithItsNumber) {
    struct Case {
        const char* line;
        const char* reasonPart;
    };
    // The large numbers are there for their range: 1e99 fits a double but not a float, and
    // 99999999999 is whole but above the 32-bit limit of 2147483647.
    const Case cases[] = {
        {"1 f1", "three fields"},
        {"1 f1 0.5 extra", "three fields"},
        {"0 f1 0.5", "level '0'"},
        {"-3 f1 0.5", "level '-3'"},
        {"x f1 0.5", "level 'x'"},
        {"1 f11 0.5", "'f11' is not a tuning name"},
        {"1 f0 0.5", "'f0' is not a tuning name"},
        {"1 f1 abc", "not a finite number"},
        {"1 f1 nan", "not a finite number"},
        {"1 f1 1e99", "not a finite number"},
        {"1 f8 1.5", "whole number of coins"},
        {"1 f9 99999999999", "whole number of coins"},
    };
    for (Case const& c : cases) {
        // The good line in front puts the bad one at number 2, and its level 2 keeps it from
        // clashing with a key of the cases.
        TuningParse p = parseTuning(std::string("2 f1 0.4\n") + c.line + "\n");
        ASSERT_EQ(p.errors.size(), 1u) << c.line;
        EXPECT_EQ(p.errors[0].rfind("line 2: ", 0), 0u) << p.errors[0];
        EXPECT_NE(p.errors[0].find(c.reasonPart), std::string::npos) << p.errors[0];
    }
}

TEST(TuningFileTest, ASecondValueForTheSameKeyIsAnError) {
    // Level and name form the key together, so f1 of level 2 is no repeat. The later of the two
    // equal keys is the one reported.
    TuningParse p = parseTuning("1 f1 0.5\n2 f1 0.5\n1 f1 0.6\n");
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_EQ(p.errors[0].rfind("line 3: ", 0), 0u);
}

TEST(TuningFileTest, AllErrorsOfAFileAreListed) {
    TuningParse p = parseTuning("bad\n1 f1 0.5\n1 f99 2\n\n7 f13 x\n");
    ASSERT_EQ(p.errors.size(), 3u);
    EXPECT_EQ(p.errors[0].rfind("line 1: ", 0), 0u);
    EXPECT_EQ(p.errors[1].rfind("line 3: ", 0), 0u);
    EXPECT_EQ(p.errors[2].rfind("line 5: ", 0), 0u);
}

TEST(TuningFileTest, AnUnreadableFileIsAnError) {
    // A file that cannot be read is reported through the same error list as a bad line, so callers
    // have one place to look.
    TuningParse p = loadTuningFile("/nonexistent/folder/tuning.txt");
    ASSERT_EQ(p.errors.size(), 1u);
    EXPECT_NE(p.errors[0].find("cannot read"), std::string::npos);
}

} // namespace
} // namespace sim
