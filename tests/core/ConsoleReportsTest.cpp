// The framed WARNING and CRASH console reports.
#include <gtest/gtest.h>

#include <vector>

#include "core/ConsoleReports.h"
#include "engine/base/Log.h"

namespace {

// Catches the warning's lines through a temporary log sink, and runs the crash report as a death
// test, because it ends the process it runs in.
TEST(ConsoleReports, WarningWritesSevenFramedLinesAndReturns) {
    std::vector<std::string> lines;
    eng::setLogSink([&lines](std::string const& line) { lines.push_back(line); });
    WARNING("Place::fn()", "something odd");
    eng::setLogSink({});
    std::string rule(57, '-');
    EXPECT_EQ(lines, (std::vector<std::string>{rule, "!!!", "!!! WARNING @ [Place::fn()] !!!", "!!!", "something odd",
                                               "!!!", rule}));
}

TEST(ConsoleReportsDeathTest, CrashReportsAndExitsWithStatusOne) {
    // The pattern is searched in the child's stderr; "(.|\n)*" lets the message sit on a later
    // line than the header.
    EXPECT_EXIT(CRASH("Where", "what went wrong"), testing::ExitedWithCode(1),
                "!!! CRASH-ERROR @ \\[Where\\] !!!(.|\n)*what went wrong");
}

} // namespace
