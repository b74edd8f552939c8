// The random source, text splitting and number/time formatting.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/Helper.h"
#include "core/HelperConvertor.h"

namespace {

using trevok::Helper;

// Pins the random helpers to the C library's 48-bit generator, then checks splitting and
// formatting against fixed tables. The random tests seed the process-wide state with srand48 or
// seed48, record what lrand48 gives, seed again and compare the helper's numbers with the record.
// RandomStream and the two cursors must also leave behind the state that the same number of
// library draws would leave. Seeding right before each sequence matters, since one extra draw
// shifts the numbers after it.
TEST(HelperRandom, FollowsTheC48BitGenerator) {
    srand48(1234);
    long first = lrand48();
    long second = lrand48();
    srand48(1234);
    EXPECT_EQ(Helper::getRandInt(), first);
    // The range 0 to 99 holds 100 values, so the second raw number is reduced modulo 100 and added
    // to 0.
    EXPECT_EQ(Helper::getRandInt(0, 99), static_cast<int>(second % 100));
}

TEST(HelperRandom, SameSeedSameSequence) {
    srand48(77);
    std::vector<int> a;
    for (int i = 0; i < 50; ++i) a.push_back(Helper::getRandInt(0, 1000));
    srand48(77);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(Helper::getRandInt(0, 1000), a[static_cast<size_t>(i)]);
}

TEST(HelperRandom, RangesAreInclusive) {
    srand48(5);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        int value = Helper::getRandInt(0, 100);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 100);
        seen.insert(value);
    }
    // Twenty thousand draws give about 198 for each of the 101 values, so a missing one points to
    // an end left out. The fixed seed keeps the outcome the same on each run.
    EXPECT_EQ(seen.size(), 101u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(Helper::getRandInt(5, 5), 5);
}

TEST(HelperRandom, EmptyRangeAnswersItsStartInsteadOfDividingByZero) {
    // The span would be 1 - 3 + 1 = -1, so there is nothing to choose from and the start comes
    // back.
    EXPECT_EQ(Helper::getRandInt(3, 1), 3);
    // The full int range holds 2^32 values, a span that wraps to 0 in 32 bits. Any int passes the
    // comparison; what counts is that the call returns.
    EXPECT_EQ(Helper::getRandInt(INT_MIN, INT_MAX) >= INT_MIN, true);
}

TEST(HelperRandom, FloatsScaleTheRawValue) {
    srand48(9);
    long raw = lrand48();
    srand48(9);
    EXPECT_FLOAT_EQ(Helper::getRandFloat(), static_cast<float>(raw) / 2147483648.0f);
    for (int i = 0; i < 1000; ++i) {
        float f = Helper::getRandFloat(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        // The upper end is allowed because raw values close to 2^31 round up to 2^31 as a float,
        // which makes the scale factor exactly 1.
        ASSERT_LE(f, 4.0f);
    }
}

struct SplitCase {
    char const* text;
    std::vector<std::string> parts;
    // GoogleTest prints a failing parameter through this operator, so the report shows the text in
    // quotes.
    friend std::ostream& operator<<(std::ostream& out, SplitCase const& c) { return out << '"' << c.text << '"'; }
};

class HelperSplit : public testing::TestWithParam<SplitCase> {};

TEST_P(HelperSplit, SplitsAtTheDelimiter) { EXPECT_EQ(Helper::splitString(GetParam().text, ','), GetParam().parts); }

// Leading and inner empty parts are kept, but a delimiter at the end adds none: "a,b," gives two
// parts, while ",a" gives "" and "a".
INSTANTIATE_TEST_SUITE_P(Table, HelperSplit,
                         testing::Values(SplitCase{"", {}}, SplitCase{"abc", {"abc"}},
                                         SplitCase{"a,b,,c", {"a", "b", "", "c"}}, SplitCase{"a,b,", {"a", "b"}},
                                         SplitCase{",a", {"", "a"}}));

TEST(HelperSplit, InnerAppendsToExistingParts) {
    std::vector<std::string> parts{"x"};
    Helper::splitStringInner("y,z", ',', parts);
    EXPECT_EQ(parts, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(HelperConvertor, FriendlyNumberGroupsByThrees) {
    EXPECT_EQ(HelperConvertor::friendlyNumber(999, "'"), "999");
    EXPECT_EQ(HelperConvertor::friendlyNumber(1000, "'"), "1'000");
    EXPECT_EQ(HelperConvertor::friendlyNumber(1234567, "'"), "1'234'567");
    EXPECT_EQ(HelperConvertor::friendlyNumber(0, "'"), "0");
    EXPECT_EQ(HelperConvertor::friendlyNumber(123456, ", "), "123, 456");
    // The sign must not count as a digit when grouping, or three digits would come out as "-,123".
    EXPECT_EQ(HelperConvertor::friendlyNumber(-123, ","), "-123");
    EXPECT_EQ(HelperConvertor::friendlyNumber(-1234567, ","), "-1,234,567");
    // Written as a subtraction because 9223372036854775808 does not fit a long long. The value has
    // no positive counterpart in that type, so plain negation cannot be used to format it.
    EXPECT_EQ(HelperConvertor::friendlyNumber(-9223372036854775807LL - 1, ","), "-9,223,372,036,854,775,808");
}

TEST(HelperConvertor, SecondsToTime) {
    EXPECT_EQ(HelperConvertor::secondsToTime(0), "0:00");
    EXPECT_EQ(HelperConvertor::secondsToTime(59), "0:59");
    EXPECT_EQ(HelperConvertor::secondsToTime(600), "10:00");
    EXPECT_EQ(HelperConvertor::secondsToTime(3600), "1:00:00");
    EXPECT_EQ(HelperConvertor::secondsToTime(7199), "1:59:59");
    // Hours are not folded into days: 90000 / 3600 = 25.
    EXPECT_EQ(HelperConvertor::secondsToTime(90000), "25:00:00");
}

TEST(HelperIdentity, PlatformAndRandomString) {
    EXPECT_EQ(Helper::getTargetPlatformName(), "linux");
    std::string text = Helper::getRandString();
    auto point = text.find('.');
    ASSERT_NE(point, std::string::npos);
    EXPECT_EQ(text.size() - point - 1, 6u);
}

} // namespace

namespace {

TEST(RandomStream, ContinuesTheLibrarySequenceAndHandsItBack) {
    srand48(2026);
    std::vector<long> expected;
    for (int i = 0; i < 40; ++i) expected.push_back(lrand48());

    srand48(2026);
    std::vector<long> drawn;
    for (int i = 0; i < 10; ++i) drawn.push_back(lrand48());
    {
        // The stream carries on from the library's current state, so it yields numbers 11 to 20 of
        // the sequence.
        trevok::RandomStream stream;
        for (int i = 0; i < 10; ++i) drawn.push_back(stream.nextRaw());
        // Handing the state back lets lrand48 give numbers 21 to 30; hold() then takes it over
        // again for 31 to 40.
        stream.release();
        for (int i = 0; i < 10; ++i) drawn.push_back(lrand48());
        stream.hold();
        for (int i = 0; i < 10; ++i) drawn.push_back(stream.nextRaw());
    }
    EXPECT_EQ(drawn, expected);
    srand48(2026);
    for (int i = 0; i < 40; ++i) lrand48();
    long next = lrand48();
    srand48(2026);
    {
        trevok::RandomStream stream;
        // No release() here: leaving the scope must itself write the state back, so that the next
        // lrand48 gives number 41.
        for (int i = 0; i < 40; ++i) stream.nextRaw();
    }
    EXPECT_EQ(lrand48(), next);
}

TEST(RandomStream, DrawsLikeHelper) {
    srand48(8);
    int a = trevok::Helper::getRandInt(3, 17);
    float b = trevok::Helper::getRandFloat();
    float c = trevok::Helper::getRandFloat(2.0f, 5.0f);
    srand48(8);
    trevok::RandomStream stream;
    EXPECT_EQ(stream.randInt(3, 17), a);
    // Compared exactly, not within a tolerance, so both paths must do the same float arithmetic.
    EXPECT_EQ(stream.randFloat(), b);
    EXPECT_EQ(stream.randFloat(2.0f, 5.0f), c);
}


// Both cursors answer lrand48's numbers and leave the library's state after any
// number of draws, from ordinary seeds and from states next to the 48-bit wrap.
TEST(RandomCursor, BothKindsFollowTheLibraryAndLeaveItsState) {
    struct Start {
        char const* name;
        // Lowest 16 bits first, the order seed48 expects.
        unsigned short state[3];
    };
    Start const starts[] = {
        {"seed 1", {0x330E, 1, 0}},
        {"seed 2026", {0x330E, 2026, 0}},
        {"all ones", {0xFFFF, 0xFFFF, 0xFFFF}},
        {"zero", {0, 0, 0}},
    };
    for (Start const& start : starts) {
        for (int count : {0, 1, 2, 3, 17, 100}) {
            SCOPED_TRACE(std::string(start.name) + ", " + std::to_string(count) + " draws");
            // seed48 takes a pointer to non-const, so the constant table row is copied first.
            unsigned short seed[3] = {start.state[0], start.state[1], start.state[2]};
            seed48(seed);
            std::vector<int> expected;
            for (int i = 0; i < count; ++i) expected.push_back(static_cast<int>(lrand48()));
            uint64_t after;
            {
                // The probe exists just to read the library's state after the draws, and gives it
                // back at the end of the block.
                trevok::RandomStream probe;
                after = probe.state();
            }
            // Joins the three words into one 48-bit number: {0x330E, 1, 0} becomes 0x1330E.
            uint64_t begin = uint64_t{start.state[0]} | uint64_t{start.state[1]} << 16 | uint64_t{start.state[2]} << 32;
            trevok::RandomCursor plain(begin);
            trevok::RandomCursorAhead ahead(begin);
            std::vector<int> fromPlain, fromAhead;
            for (int i = 0; i < count; ++i) {
                fromPlain.push_back(plain.next());
                fromAhead.push_back(ahead.next());
            }
            EXPECT_EQ(fromPlain, expected);
            EXPECT_EQ(fromAhead, expected);
            // With a count of 0, both cursors must still report the state they started from.
            EXPECT_EQ(plain.state(), after);
            EXPECT_EQ(ahead.state(), after);
        }
    }
}

} // namespace
