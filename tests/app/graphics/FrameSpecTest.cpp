// Frame specifications expand into frame names.
#include <gtest/gtest.h>

#include <ostream>

#include "app/graphics/FrameSpec.h"

namespace {

// Checks how a pattern and a spec text expand into an ordered list of frame names. Each case pairs
// the two inputs with the exact list expected, and one parameterised test compares them whole, so
// order and repeats both count. Separate tests use long ranges to check where a list stops
// growing, by size alone.
struct SpecCase {
    const char* pattern;
    const char* spec;
    std::vector<std::string> frames;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SpecCase.
void PrintTo(SpecCase const& c, std::ostream* out) { *out << '"' << c.spec << '"'; }

class FrameSpecTest : public testing::TestWithParam<SpecCase> {};

TEST_P(FrameSpecTest, ExpandsToTheFramesInOrder) {
    EXPECT_EQ(FrameSpec::frameNames(GetParam().pattern, GetParam().spec), GetParam().frames);
}

// Repeats apply to the whole item: "1-2:2" gives 1, 2, 1, 2 and not 1, 1, 2, 2.
INSTANTIATE_TEST_SUITE_P(
    Specs, FrameSpecTest,
    testing::Values(SpecCase{"p%d.png", "1-3;*:2", {"p1.png", "p2.png", "p3.png", "null.png", "null.png"}},
                    SpecCase{"p%d.png", "3-1", {"p3.png", "p2.png", "p1.png"}},
                    SpecCase{"p%d.png", "5:2", {"p5.png", "p5.png"}}, SpecCase{"p%d.png", "1-2-3", {}},
                    SpecCase{"p%d.png", "1-2:2", {"p1.png", "p2.png", "p1.png", "p2.png"}},
                    SpecCase{"f%02d.png", "9-10", {"f09.png", "f10.png"}},
                    SpecCase{"p%d.png", "2-2", {"p2.png"}}, SpecCase{"p%d.png", "", {}},
                    SpecCase{"p%d.png", "x;4;1-2-3;7", {"p4.png", "p7.png"}},
                    SpecCase{"p%d.png", "3:0", {}}, SpecCase{"p%s.png", "1", {"p%s.png"}},
                    // Items that would build more than kMaxFrames names are skipped, the rest stay.
                    SpecCase{"p%d.png", "1-2000000000;4", {"p4.png"}},
                    SpecCase{"p%d.png", "-2147483648-2147483647;4", {"p4.png"}},
                    SpecCase{"p%d.png", "5:2000000000;*", {"null.png"}}));

TEST(FrameSpecLimits, AListStopsGrowingAtTheLimit) {
    EXPECT_EQ(FrameSpec::frameNames("p%d.png", "1-10000").size(), FrameSpec::kMaxFrames);
    EXPECT_EQ(FrameSpec::frameNames("p%d.png", "1-5000:2;7").size(), FrameSpec::kMaxFrames);  // 7 does not fit
    // After 9999 names "1-2" needs two places and is skipped, but 8 still takes the last one.
    EXPECT_EQ(FrameSpec::frameNames("p%d.png", "1-9999;1-2;8").size(), FrameSpec::kMaxFrames);
}

} // namespace
