// The process-wide settings store accessor.
#include "engine/base/SettingsStore.h"

#include "engine/base/SettingsStoreMemory.h"

namespace eng {
namespace {

std::unique_ptr<SettingsStore>& ownedStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

} // namespace

namespace detail {

constinit SettingsStore* installedStore = nullptr;
constinit uint64_t installedStoreGeneration = 1;

SettingsStore& installFirstStore() {
    ownedStore() = std::make_unique<MemorySettingsStore>();
    installedStore = ownedStore().get();
    return *installedStore;
}

} // namespace detail

SettingsStore::IntegerSlot SettingsStore::setIntegerForKeyKeepingSlot(std::string_view key, int value) {
    setIntegerForKey(key, value);
    return IntegerSlot{key, nullptr};
}

bool SettingsStore::commitTransaction() {
    if (transactionDepth_ > 0) {
        --transactionDepth_;
    }
    return true;
}

void setSettingsStore(std::unique_ptr<SettingsStore> store) {
    ownedStore() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
    detail::installedStore = ownedStore().get();
    ++detail::installedStoreGeneration;
}

} // namespace eng
