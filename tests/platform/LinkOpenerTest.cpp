// The link opener: only web addresses reach the browser, as one argument.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "platform/LinkOpener.h"
#include "platform/ProcessSpawn.h"

#include <chrono>
#include <ostream>
#include <thread>

namespace {

// Checks the way from an address to a browser process in three layers. isWebAddress decides which
// addresses qualify, LinkOpener turns an accepted one into an argument vector for its spawner, and
// spawnDetached starts a real child process. The opener tests pass in a spawner that records the
// vector and gives a chosen result, so no browser starts. The process tests do start a program and
// watch the count of pending children.
struct AddressCase {
    const char* address;
    bool web;
};

// The quotes make an empty address or a leading space visible in the output.
void PrintTo(AddressCase const& c, std::ostream* out) { *out << '"' << c.address << '"'; }

class WebAddressTest : public testing::TestWithParam<AddressCase> {};

TEST_P(WebAddressTest, OnlyHttpAndHttpsAddressesCount) {
    EXPECT_EQ(platform::isWebAddress(GetParam().address), GetParam().web) << GetParam().address;
}

// The refused cases include a scheme with no host, other schemes, a missing "//", an option, a
// path, and white space before or inside the address. Shell syntax alone is no ground for refusal,
// as the last case shows.
INSTANTIATE_TEST_SUITE_P(Addresses, WebAddressTest,
                         testing::Values(AddressCase{"https://example.org/a?id=1", true},
                                         AddressCase{"http://example.org", true},
                                         AddressCase{"HTTPS://EXAMPLE.ORG", true},
                                         AddressCase{"https://", false}, AddressCase{"http://", false},
                                         AddressCase{"", false}, AddressCase{"file:///etc/passwd", false},
                                         AddressCase{"javascript:alert(1)", false},
                                         AddressCase{"ftp://example.org", false},
                                         AddressCase{"--help", false}, AddressCase{"/usr/bin/xterm", false},
                                         AddressCase{"https:example.org", false},
                                         AddressCase{" https://example.org", false},
                                         AddressCase{"https://example.org/a b", false},
                                         AddressCase{"https://example.org/\n--x", false},
                                         AddressCase{"https://example.org/$(reboot)", true}));

class LinkOpenerTest : public testing::Test {
protected:
    void SetUp() override {
        eng::setLogSink([this](std::string const& line) { logLines.push_back(line); });
    }
    void TearDown() override { eng::setLogSink({}); }

    // The opener writes into this fixture and must not outlive it. With false it plays a browser
    // that cannot start, and the attempt is still recorded.
    platform::LinkOpener recordingOpener(bool spawnSucceeds = true) {
        return platform::LinkOpener([this, spawnSucceeds](std::vector<std::string> const& argv) {
            spawned.push_back(argv);
            return spawnSucceeds;
        });
    }

    std::vector<std::vector<std::string>> spawned;
    std::vector<std::string> logLines;
};

TEST_F(LinkOpenerTest, WebAddressIsPassedAsOneArgumentOfXdgOpen) {
    auto opener = recordingOpener();
    // Shell syntax in the address must stay inside the one argument.
    std::string address = "https://example.org/page?id=1&x=$(id);`id`|id>/tmp/x";
    EXPECT_TRUE(opener.open(address));
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0], (std::vector<std::string>{"xdg-open", address}));
    EXPECT_EQ(platform::openerArgv(address), spawned[0]);
}

TEST_F(LinkOpenerTest, NonWebAddressIsRefusedWithALogLineAndNothingStarts) {
    auto opener = recordingOpener();
    EXPECT_FALSE(opener.open("file:///home/player/.ssh/id_rsa"));
    EXPECT_FALSE(opener.open(""));
    EXPECT_TRUE(spawned.empty());
    // Two refusals give two lines, so the empty address is logged as well.
    ASSERT_EQ(logLines.size(), 2u);
    EXPECT_NE(logLines[0].find("LINK: refused"), std::string::npos);
}

TEST_F(LinkOpenerTest, BrowserThatCannotStartIsReportedAsFailure) {
    auto opener = recordingOpener(false);
    EXPECT_FALSE(opener.open("https://example.org"));
    EXPECT_EQ(spawned.size(), 1u);
    ASSERT_FALSE(logLines.empty());
    EXPECT_NE(logLines.back().find("could not start"), std::string::npos);
}

TEST(ProcessSpawnTest, StartsAProgramWithoutWaitingAndReapsItLater) {
    ASSERT_TRUE(platform::spawnDetached({"true"}));
    // spawnDetached returns without waiting, so the child ends at a moment of its own. The loop
    // polls up to 200 times with pauses of 10 ms, about 2 seconds, and reaps in each round because
    // an ended child is counted until it is reaped.
    for (int i = 0; i < 200 && platform::pendingChildCount() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        platform::reapFinishedChildren();
    }
    EXPECT_EQ(platform::pendingChildCount(), 0);
}

TEST(ProcessSpawnTest, MissingProgramOrEmptyVectorFails) {
    eng::setLogSink([](std::string const&) {});
    // The failure has to show in the return value of the spawn itself, since the caller does not
    // wait for the child.
    EXPECT_FALSE(platform::spawnDetached({"slotgame-no-such-program-here"}));
    EXPECT_FALSE(platform::spawnDetached({}));
    eng::setLogSink({});
}

} // namespace
