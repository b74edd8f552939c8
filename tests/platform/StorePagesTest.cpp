// Store page prefixes come from the settings store, with our own default site.
#include <gtest/gtest.h>

#include "engine/base/SettingsStore.h"
#include "platform/LinkOpener.h"
#include "platform/StorePages.h"

namespace {

class StorePagesTest : public testing::Test {
protected:
    void SetUp() override { eng::setSettingsStore(nullptr); }
    void TearDown() override { eng::setSettingsStore(nullptr); }
};

TEST_F(StorePagesTest, DefaultsAreWebAddressesEndingInTheIdKey) {
    for (std::string prefix : {platform::storeApplicationPagePrefix(), platform::storeDeveloperPagePrefix()}) {
        EXPECT_TRUE(platform::isWebAddress(prefix)) << prefix;
        EXPECT_EQ(prefix.substr(prefix.size() - 3), "id=");
    }
    EXPECT_NE(platform::storeApplicationPagePrefix(), platform::storeDeveloperPagePrefix());
}

TEST_F(StorePagesTest, StoredPrefixesReplaceTheDefaults) {
    eng::settingsStore().setStringForKey(platform::kStoreApplicationPrefixKey, "https://apps.test/a?id=");
    eng::settingsStore().setStringForKey(platform::kStoreDeveloperPrefixKey, "https://apps.test/d?id=");
    EXPECT_EQ(platform::storeApplicationPagePrefix(), "https://apps.test/a?id=");
    EXPECT_EQ(platform::storeDeveloperPagePrefix(), "https://apps.test/d?id=");
}

} // namespace
