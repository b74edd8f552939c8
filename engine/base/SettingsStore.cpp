// The process-wide settings store accessor.
#include "engine/base/SettingsStore.h"

#include "engine/base/SettingsStoreMemory.h"

namespace eng {
namespace {

std::unique_ptr<SettingsStore>& installedStore() {
    static std::unique_ptr<SettingsStore> store = std::make_unique<MemorySettingsStore>();
    return store;
}

} // namespace

SettingsStore& settingsStore() { return *installedStore(); }

void setSettingsStore(std::unique_ptr<SettingsStore> store) {
    installedStore() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

} // namespace eng
