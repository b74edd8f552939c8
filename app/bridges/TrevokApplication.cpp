/*
 * Passes links, toasts and identity questions to the host's application class. Both store pages go
 * through openStorePage(), which either opens a complete address unchanged or joins a prefix from
 * the settings to the id, and ends in openURL(). The object keeps no state of its own; what varies
 * is read from the settings store on each call.
 */
#include "app/bridges/TrevokApplication.h"

#include <cstring>

#include "engine/base/JavaBridge.h"
#include "engine/base/SettingsStore.h"

namespace trevok {
namespace {

const char* const kApplicationClass = "com/trevok/TrevokLibrary/Application";

std::string identity(const char* method) {
    auto answer = eng::JavaBridge::callStaticMethod(kApplicationClass, method, "()Ljava/lang/String;");
    return answer ? *answer : std::string("x");
}

bool isCompleteAddress(const char* id) {
    size_t length = std::strlen(id);
    return (length >= 7 && std::strncmp(id, "http://", 7) == 0) || (length >= 8 && std::strncmp(id, "https://", 8) == 0);
}

} // namespace

Application* Application::shared() {
    static Application instance;
    return &instance;
}

void Application::openURL(const char* url) {
    if (url == nullptr || *url == '\0') {
        return;
    }
    eng::JavaBridge::callStaticMethod(kApplicationClass, "openURL", "(Ljava/lang/String;)V", {url});
}

void Application::showMessage(const char* text) {
    if (text == nullptr) {
        return;
    }
    eng::JavaBridge::callStaticMethod(kApplicationClass, "showMessage", "(Ljava/lang/String;)V", {text});
}

std::string Application::getApplicationBundleId() { return identity("getApplicationBundleId"); }

std::string Application::getApplicationVersion() { return identity("getApplicationVersion"); }

void Application::openStorePage(const char* id, const char* prefixKey, const char* defaultPrefix) {
    if (id == nullptr || *id == '\0') {
        return;
    }
    if (isCompleteAddress(id)) {
        openURL(id);
        return;
    }
    // The id is appended as it stands, with no separator or escaping, so the prefix has to end
    // exactly where the id begins.
    std::string url = eng::settingsStore().getStringForKey(prefixKey, defaultPrefix) + id;
    openURL(url.c_str());
}

void Application::openMarketApplicationPage(const char* id) {
    openStorePage(id, kAppPagePrefixKey, kDefaultAppPagePrefix);
}

bool Application::hasMarketDeveloperPage(const char* id) {
    if (id == nullptr || *id == '\0') {
        return false;
    }
    if (isCompleteAddress(id)) {
        return true;
    }
    // Unlike openMarketDeveloperPage(), this does not fall back to the built-in prefix. Opening
    // would therefore still go ahead where this answers false, so ask here before offering the
    // page.
    std::string const prefix = eng::settingsStore().getStringForKey(kDeveloperPagePrefixKey, "");
    return isCompleteAddress(prefix.c_str());
}

void Application::openMarketDeveloperPage(const char* id) {
    openStorePage(id, kDeveloperPagePrefixKey, kDefaultDeveloperPagePrefix);
}

} // namespace trevok
