// The process-wide settings store accessor.
#include "engine/base/SettingsStore.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "engine/base/SettingsStoreMemory.h"

namespace eng {
namespace {

// Function-local so that it is built on first use, whichever static initialiser asks first.
std::unique_ptr<SettingsStore>& ownedStore() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

std::function<void()>& commitListener() {
    static std::function<void()> listener;
    return listener;
}

} // namespace

namespace detail {

constinit SettingsStore* installedStore = nullptr;
constinit uint64_t installedStoreGeneration = 1;

SettingsStore& installFirstStore() {
    // The generation stays at 1: no store was there before whose slots could be out of date.
    ownedStore() = std::make_unique<MemorySettingsStore>();
    installedStore = ownedStore().get();
    return *installedStore;
}

} // namespace detail

SettingsStore::IntegerSlot SettingsStore::setIntegerForKeyKeepingSlot(std::string_view key, int value) {
    setIntegerForKey(key, value);
    // No cell: setIntegerAt() then writes by key.
    return IntegerSlot{key, nullptr};
}

// The depth stops at 0, so an unmatched commit changes nothing.
bool SettingsStore::commitTransaction() {
    if (transactionDepth_ > 0) {
        --transactionDepth_;
    }
    return true;
}

int64_t SettingsStore::getInteger64ForKey(std::string_view key, int64_t defaultValue) {
    // The default survives only when it fits; a stored value always does.
    int narrow = static_cast<int>(std::clamp<int64_t>(defaultValue, INT_MIN, INT_MAX));
    int value = getIntegerForKey(key, narrow);
    // With a default of 5000000000 `narrow` is 2147483647; a missing key answers just that, and
    // the caller gets 5000000000 back.
    return value == narrow ? defaultValue : value;
}

void SettingsStore::setInteger64ForKey(std::string_view key, int64_t value) {
    setIntegerForKey(key, static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)));
}

void SettingsStore::changesCommitted() {
    if (commitListener()) commitListener()();
}

void setCommitListener(std::function<void()> listener) { commitListener() = std::move(listener); }

void setSettingsStore(std::unique_ptr<SettingsStore> store) {
    // The previous store is destroyed here, ending its references and slots; the raised generation
    // tells slot holders.
    ownedStore() = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
    detail::installedStore = ownedStore().get();
    ++detail::installedStoreGeneration;
}

} // namespace eng
