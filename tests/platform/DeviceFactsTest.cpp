// Device attributes: os-release parsing and the per-install identifier.
#include <gtest/gtest.h>

#include <ostream>
#include <regex>

#include "engine/base/SettingsStore.h"
#include "platform/DeviceFacts.h"

namespace {

// Checks how single fields are read from os-release text, and how the device identifier is made,
// stored and answered. The sample mixes double-quoted, single-quoted and bare values. The
// identifier tests work on the shared settings store, which their fixture resets before and after.
constexpr char kOsRelease[] = "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                              "NAME='Debian GNU/Linux'\n"
                              "VERSION_ID=\"12\"\n"
                              "ID=debian\n"
                              "NAMEX=wrong\n";

struct FieldCase {
    const char* field;
    const char* value;
};

// GoogleTest picks this up to name the field in its output instead of dumping the bytes of the
// struct.
void PrintTo(FieldCase const& c, std::ostream* out) { *out << c.field; }

class OsReleaseFieldTest : public testing::TestWithParam<FieldCase> {};

TEST_P(OsReleaseFieldTest, ReadsTheFieldWithoutQuotes) {
    EXPECT_EQ(platform::osReleaseField(kOsRelease, GetParam().field), GetParam().value);
}

// VERSION and PRETTY are only the beginnings of names in the sample, so their empty answers show
// that the whole name has to match.
INSTANTIATE_TEST_SUITE_P(Fields, OsReleaseFieldTest,
                         testing::Values(FieldCase{"PRETTY_NAME", "Debian GNU/Linux 12 (bookworm)"},
                                         FieldCase{"NAME", "Debian GNU/Linux"}, FieldCase{"ID", "debian"},
                                         FieldCase{"VERSION_ID", "12"}, FieldCase{"VERSION", ""},
                                         FieldCase{"PRETTY", ""}));

class DeviceIdTest : public testing::Test {
protected:
    void SetUp() override { eng::setSettingsStore(nullptr); }
    void TearDown() override { eng::setSettingsStore(nullptr); }
};

TEST_F(DeviceIdTest, IsMadeOnceAndKeptInTheStore) {
    std::string first = platform::deviceAttribute("DeviceId");
    // This is the pattern of a version 4 UUID: the third group starts with 4 and the fourth with
    // 8, 9, a or b.
    EXPECT_TRUE(std::regex_match(first, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")))
        << first;
    EXPECT_EQ(platform::deviceId(), first);
    EXPECT_EQ(eng::settingsStore().getStringForKey(platform::kDeviceIdKey, ""), first);
}

TEST_F(DeviceIdTest, AFreshInstallGetsAnotherIdentifier) {
    std::string first = platform::deviceId();
    // Replacing the store loses the kept identifier, just as a new install would.
    eng::setSettingsStore(nullptr);
    EXPECT_NE(platform::deviceId(), first);
}

TEST(DeviceAttributeTest, KnownKeysAnswerAndUnknownOnesAreEmpty) {
    EXPECT_FALSE(platform::deviceAttribute("DeviceName").empty());
    EXPECT_FALSE(platform::deviceAttribute("SystemVersion").empty());
    EXPECT_EQ(platform::deviceAttribute("SerialNumber"), "");
    EXPECT_EQ(platform::deviceAttribute(""), "");
}

} // namespace
