// Names with one number in them, and patterns that must not reach printf.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/graphics/IndexedName.h"

namespace {

struct NameCase {
    const char* pattern;
    int index;
    const char* result;
};

void PrintTo(NameCase const& c, std::ostream* out) { *out << '"' << c.pattern << '"'; }

class IndexedNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(IndexedNameTest, FormatsOnlyCheckedPatterns) {
    EXPECT_EQ(IndexedName::format(GetParam().pattern, GetParam().index), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Names, IndexedNameTest,
                         testing::Values(NameCase{"bonus%d", 2, "bonus2"}, NameCase{"bonus%03d", 7, "bonus007"},
                                         NameCase{"plain", 5, "plain"}, NameCase{"100%%-%d", 1, "100%-1"},
                                         NameCase{"%s-%d", 1, "%s-%d"}, NameCase{"%d-%d", 1, "%d-%d"},
                                         NameCase{"%n", 1, "%n"}, NameCase{"%ld", 1, "%ld"},
                                         NameCase{"tail%", 1, "tail%"}, NameCase{"%*d", 1, "%*d"},
                                         NameCase{"%064d", 0, "0000000000000000000000000000000000000000000000000000000000000000"},
                                         // Found by the fuzzer: a width of a billion built a gigabyte name.
                                         NameCase{"%0001086018520d", 1, "%0001086018520d"},
                                         NameCase{"%065d", 1, "%065d"}, NameCase{"%.99d", 1, "%.99d"}));

// Found by the frame-spec fuzzer: a zero byte after "%." passed the check, and printf then read past it.
TEST(IndexedNameTest, APatternWithAZeroByteIsNoPattern) {
    using namespace std::string_literals;
    for (std::string const& pattern : {"%.\0\0"s, "%\0d"s, "a%d\0%s"s, "%\0"s}) {
        EXPECT_FALSE(IndexedName::isIndexPattern(pattern));
        EXPECT_EQ(IndexedName::format(pattern, 3), pattern);
    }
}

TEST(IndexedNameTest, RecognisesOneIntegerConversion) {
    EXPECT_TRUE(IndexedName::isIndexPattern("a%d"));
    EXPECT_TRUE(IndexedName::isIndexPattern("a%-4x%%"));
    EXPECT_FALSE(IndexedName::isIndexPattern("a"));
    EXPECT_FALSE(IndexedName::isIndexPattern("%d%d"));
}

} // namespace
