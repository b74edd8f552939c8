// Store page prefixes read from the settings store.
#include "platform/StorePages.h"

#include "engine/base/SettingsStore.h"

namespace platform {

std::string storeApplicationPagePrefix() {
    return eng::settingsStore().getStringForKey(kStoreApplicationPrefixKey, kDefaultStoreApplicationPrefix);
}

std::string storeDeveloperPagePrefix() {
    return eng::settingsStore().getStringForKey(kStoreDeveloperPrefixKey, kDefaultStoreDeveloperPrefix);
}

} // namespace platform
