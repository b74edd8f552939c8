// Application services of the host: links, store pages, toasts, identity.
//
// Each operation is one call of a static method of
// "com/trevok/TrevokLibrary/Application" through the Java bridge; when the
// method cannot be looked up the call does nothing (identity answers "x").
//
// The store-page prefixes are settings of the settings store, each ending in
// "id="; the keys and defaults are the ones the desktop platform layer uses.
#pragma once

#include <string>

namespace trevok {

class Application {
public:
    static Application* shared();

    // A null or empty url does nothing.
    void openURL(const char* url);
    // A null text does nothing.
    void showMessage(const char* text);

    std::string getApplicationBundleId();
    std::string getApplicationVersion();

    // A complete http(s) address is opened as it is; anything else is a store id.
    void openMarketApplicationPage(const char* id);
    void openMarketDeveloperPage(const char* id);
    // Whether the developer page of `id` leads somewhere real: `id` is a complete
    // web address, or the store's developer-page prefix is set in the settings
    // (kDeveloperPagePrefixKey, an http or https address). The built-in prefix
    // is only a placeholder, so without either there is no page to show.
    bool hasMarketDeveloperPage(const char* id);

    // Setting keys and defaults of the store-page prefixes.
    static constexpr const char* kAppPagePrefixKey = "Platform:storeAppPagePrefix";
    static constexpr const char* kDeveloperPagePrefixKey = "Platform:storeDevPagePrefix";
    static constexpr const char* kDefaultAppPagePrefix = "https://slotgame.example.org/store/app?id=";
    static constexpr const char* kDefaultDeveloperPagePrefix = "https://slotgame.example.org/store/developer?id=";

private:
    Application() = default;
    void openStorePage(const char* id, const char* prefixKey, const char* defaultPrefix);
};

} // namespace trevok
