// Application and device services against fake host methods.
#include <gtest/gtest.h>

#include <string>

#include "app/bridges/TrevokApplication.h"
#include "app/bridges/TrevokDevice.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreMemory.h"
#include "tests/app/bridges/FakeHost.h"

namespace {

const char* const kAppClass = "com/trevok/TrevokLibrary/Application";
const char* const kDeviceClass = "com/trevok/TrevokLibrary/Device";
const char* const kOpenSignature = "(Ljava/lang/String;)V";

// Setting a null store takes out whatever an earlier test installed, so its prefixes do not carry
// over. openURL is registered for every test, because it is the call by which opened pages are
// observed.
class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setSettingsStore(nullptr);
        host_.answer(kAppClass, "openURL", kOpenSignature, "");
    }
    // Takes the first argument of every recorded call whatever its method, so it suits only tests
    // in which nothing but openURL is called.
    std::vector<std::string> openedUrls() const {
        std::vector<std::string> urls;
        for (auto const& call : host_.calls) {
            urls.push_back(call.args.at(0));
        }
        return urls;
    }
    FakeHost host_;
    trevok::Application* app_ = trevok::Application::shared();
};

// The store page calls must stop on a null or empty id before adding a prefix, or they would open
// the bare prefix.
TEST_F(ApplicationTest, NullOrEmptyUrlOpensNothing) {
    app_->openURL(nullptr);
    app_->openURL("");
    app_->openMarketApplicationPage(nullptr);
    app_->openMarketDeveloperPage("");
    EXPECT_TRUE(host_.calls.empty());
    // A real address does get through, so the empty call list above was not caused by a missing
    // registration.
    app_->openURL("https://a.example/");
    EXPECT_EQ(openedUrls(), std::vector<std::string>{"https://a.example/"});
}

TEST_F(ApplicationTest, ADeveloperPageIsThereOnlyForAnAddressOrAConfiguredWebPrefix) {
    struct Case {
        const char* prefix; // nullptr: not set
        const char* id;
        bool expected;
    };
    const Case cases[] = {
        {nullptr, "7302418865590127344", false}, // the built-in prefix is a placeholder
        {nullptr, "https://games.test/all", true},
        {nullptr, "", false},
        {nullptr, nullptr, false},
        {"https://games.test/dev?id=", "7302418865590127344", true},
        {"http://games.test/dev?id=", "7", true},
        {"https://games.test/dev?id=", "", false},
        {"", "7302418865590127344", false},
        {"file:///games/", "7302418865590127344", false},
        {"games.test/dev?id=", "7302418865590127344", false},
    };
    for (auto const& c : cases) {
        // Building a std::string from a null pointer is undefined, so null fields are replaced by
        // a readable text first.
        SCOPED_TRACE(std::string(c.prefix ? c.prefix : "(unset)") + " " + (c.id ? c.id : "(null)"));
        // A new store for each case keeps the prefix of one row from reaching the next, which
        // matters for the rows that leave it unset.
        eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
        if (c.prefix != nullptr) {
            eng::settingsStore().setStringForKey(trevok::Application::kDeveloperPagePrefixKey, c.prefix);
        }
        EXPECT_EQ(app_->hasMarketDeveloperPage(c.id), c.expected);
    }
    eng::setSettingsStore(nullptr);
}

TEST_F(ApplicationTest, StorePagesOpenCompleteAddressesUnchangedAndPrefixIds) {
    std::string app = trevok::Application::kDefaultAppPagePrefix;
    std::string dev = trevok::Application::kDefaultDeveloperPagePrefix;
    struct Case {
        const char* id;
        bool developer;
        std::string expected;
    };
    const Case cases[] = {
        {"https://x", true, "https://x"},
        {"http://x", false, "http://x"},
        {"http://", false, "http://"},
        {"https:/", false, app + "https:/"},
        {"http", false, app + "http"},
        {"org.slotgame", false, app + "org.slotgame"},
        {"7302418865590127344", true, dev + "7302418865590127344"},
        {"HTTPS://x", true, dev + "HTTPS://x"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.id);
        // The host is shared by all rows, so the list is emptied to compare exactly one opened
        // address.
        host_.calls.clear();
        if (c.developer) {
            app_->openMarketDeveloperPage(c.id);
        } else {
            app_->openMarketApplicationPage(c.id);
        }
        EXPECT_EQ(openedUrls(), std::vector<std::string>{c.expected});
    }
}

// A stored prefix replaces the built-in one, and the id is appended as it is. The two keys are
// separate: "game" follows the application prefix and "maker" the developer prefix.
TEST_F(ApplicationTest, StorePrefixesComeFromTheSettings) {
    eng::settingsStore().setStringForKey(trevok::Application::kAppPagePrefixKey, "https://store.example/a?id=");
    eng::settingsStore().setStringForKey(trevok::Application::kDeveloperPagePrefixKey, "https://store.example/d?id=");
    app_->openMarketApplicationPage("game");
    app_->openMarketDeveloperPage("maker");
    EXPECT_EQ(openedUrls(),
              (std::vector<std::string>{"https://store.example/a?id=game", "https://store.example/d?id=maker"}));
}

// An empty message is still sent, unlike an empty address, so only the second call is recorded.
// showMessage shares the signature of openURL: one String in, nothing back.
TEST_F(ApplicationTest, ShowMessageSkipsOnlyANullText) {
    host_.answer(kAppClass, "showMessage", kOpenSignature, "");
    app_->showMessage(nullptr);
    app_->showMessage("");
    ASSERT_EQ(host_.calls.size(), 1u);
    EXPECT_EQ(host_.calls[0].args, std::vector<std::string>{""});
}

// The "x" is worked out per call and not kept, so the real values appear as soon as the host
// methods are registered.
TEST_F(ApplicationTest, IdentityIsXWithoutTheHost) {
    EXPECT_EQ(app_->getApplicationBundleId(), "x");
    EXPECT_EQ(app_->getApplicationVersion(), "x");
    host_.answer(kAppClass, "getApplicationBundleId", "()Ljava/lang/String;", "org.slotgame.desktop");
    host_.answer(kAppClass, "getApplicationVersion", "()Ljava/lang/String;", "0.1.0");
    EXPECT_EQ(app_->getApplicationBundleId(), "org.slotgame.desktop");
    EXPECT_EQ(app_->getApplicationVersion(), "0.1.0");
}

// All the getters go through one host method and differ only in the key. The fake echoes that key,
// so each result shows which one was asked for.
TEST(DeviceTest, AttributesAreAskedByKeyAndEmptyWithoutTheHost) {
    FakeHost host;
    EXPECT_EQ(trevok::Device::getDeviceName(), "");
    host.answerWith(kDeviceClass, "getDeviceAttrByKey", "(Ljava/lang/String;)Ljava/lang/String;",
                    [](eng::JavaBridge::Args const& args) { return "value of " + args.at(0); });
    EXPECT_EQ(trevok::Device::getDeviceName(), "value of DeviceName");
    EXPECT_EQ(trevok::Device::getSystemVersion(), "value of SystemVersion");
    EXPECT_EQ(trevok::Device::getDeviceId(), "value of DeviceId");
    // Emptied so that the last check sees only the null key, which must be answered without asking
    // the host.
    host.calls.clear();
    EXPECT_EQ(trevok::Device::getDeviceAttrByKey(nullptr), "");
    EXPECT_TRUE(host.calls.empty());
}

} // namespace
