// Store pages as the game opens them: the game's application bridge builds the
// address from the prefix setting and the desktop platform starts the browser.
#include <gtest/gtest.h>

#include "app/bridges/TrevokApplication.h"
#include "engine/base/JavaBridge.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "platform/DesktopPlatform.h"
#include "platform/LinkOpener.h"

namespace {

// Follows a store page from the game's application object through the bridge to the spawner. The
// application puts a prefix, stored or default, before an identifier, and the platform decides
// whether the result may start the browser. The fixture records the address in place of starting
// anything, with advertisements off and no screens given. TearDown unregisters the platform
// because its spawner writes into the fixture.
class StorePagesTest : public testing::Test {
protected:
    void SetUp() override {
        eng::setLogSink([](std::string const&) {});
        eng::setSettingsStore(nullptr);
        platform::DesktopPlatformOptions options;
        options.ads = platform::AdsMode::Off;
        options.spawner = [this](std::vector<std::string> const& argv) {
            opened.push_back(argv.at(1));
            // Success is reported only for a command of exactly two parts, xdg-open and the
            // address.
            return argv.size() == 2 && argv[0] == "xdg-open";
        };
        platform::registerDesktopPlatform(options, nullptr);
    }
    void TearDown() override {
        eng::JavaBridge::unregisterAll();
        eng::setSettingsStore(nullptr);
        eng::setLogSink({});
    }

    std::vector<std::string> opened;
};

TEST_F(StorePagesTest, DefaultPrefixesAreOurOwnWebPages) {
    auto* app = trevok::Application::shared();
    app->openMarketDeveloperPage("7302418865590127344");
    app->openMarketApplicationPage("org.slotgame.desktop");
    ASSERT_EQ(opened.size(), 2u);
    // A default prefix that failed this check would be refused like any other address, and the
    // page would not open.
    for (auto const& address : opened) {
        EXPECT_TRUE(platform::isWebAddress(address)) << address;
    }
    EXPECT_EQ(opened[0], std::string(trevok::Application::kDefaultDeveloperPagePrefix) + "7302418865590127344");
    EXPECT_EQ(opened[1], std::string(trevok::Application::kDefaultAppPagePrefix) + "org.slotgame.desktop");
}

TEST_F(StorePagesTest, StoredPrefixIsUsedAndAFullAddressOpensUnchanged) {
    eng::settingsStore().setStringForKey(trevok::Application::kDeveloperPagePrefixKey, "https://games.test/dev?id=");
    auto* app = trevok::Application::shared();
    app->openMarketDeveloperPage("42");
    // "42" is put behind the stored prefix, while text that is already a full address skips it.
    app->openMarketDeveloperPage("https://example.org/page");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://games.test/dev?id=42", "https://example.org/page"}));
}

TEST_F(StorePagesTest, StoredPrefixThatIsNoWebAddressIsRefused) {
    eng::settingsStore().setStringForKey(trevok::Application::kAppPagePrefixKey, "file:///etc/");
    trevok::Application::shared()->openMarketApplicationPage("passwd");
    // Prefix and identifier join to a file address, which is refused before the spawner is called.
    EXPECT_TRUE(opened.empty());
}

} // namespace
