/*
 * Holds integers, floats and strings in three hash maps, so one key can carry a value of each
 * type. Integers of both widths share the 64-bit map, and the 32-bit getter hides what does not
 * fit it. Setters go through put(), while setIntegerForKeyKeepingSlot() also hands out the address
 * of the map's value, which setIntegerAt() writes without another lookup. That rests on entries
 * staying in place for the life of the store.
 */
#include "engine/base/SettingsStoreMemory.h"

#include <climits>
#include <typeinfo>

namespace eng {

template <typename T>
void MemorySettingsStore::put(Map<T>& map, std::string_view key, T value) {
    // The key's string is built only for a new entry; an existing one is found by the view.
    auto it = map.find(key);
    if (it != map.end()) {
        it->second = std::move(value);
    } else {
        map.emplace(std::string(key), std::move(value));
    }
}

int MemorySettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    auto it = integers_.find(key);
    // A stored 3000000000 is beyond INT_MAX, so the caller's default is answered although the key
    // exists.
    if (it == integers_.end() || it->second < INT_MIN || it->second > INT_MAX) {
        return defaultValue;
    }
    return static_cast<int>(it->second);
}

int64_t MemorySettingsStore::getInteger64ForKey(std::string_view key, int64_t defaultValue) {
    auto it = integers_.find(key);
    return it != integers_.end() ? it->second : defaultValue;
}

void MemorySettingsStore::setInteger64ForKey(std::string_view key, int64_t value) {
    if (value >= INT_MIN && value <= INT_MAX) {
        setIntegerForKey(key, static_cast<int>(value)); // a subclass watching 32-bit writes sees it
    } else {
        put(integers_, key, value);
    }
}

float MemorySettingsStore::getFloatForKey(std::string_view key, float defaultValue) {
    auto it = floats_.find(key);
    return it != floats_.end() ? it->second : defaultValue;
}

std::string MemorySettingsStore::getStringForKey(std::string_view key, std::string_view defaultValue) {
    auto it = strings_.find(key);
    return it != strings_.end() ? it->second : std::string(defaultValue);
}

void MemorySettingsStore::setIntegerForKey(std::string_view key, int value) { put(integers_, key, int64_t{value}); }

SettingsStore::IntegerSlot MemorySettingsStore::setIntegerForKeyKeepingSlot(std::string_view key, int value) {
    // The exact type is asked for: writing through a cell calls no setter, so a subclass that
    // overrides them would miss it.
    if (typeid(*this) != typeid(MemorySettingsStore)) {
        return SettingsStore::setIntegerForKeyKeepingSlot(key, value);
    }
    auto it = integers_.find(key);
    if (it != integers_.end()) {
        it->second = value;
    } else {
        it = integers_.emplace(std::string(key), value).first;
    }
    // The map's nodes never move and no entry is ever erased: the cell lives as long as the store.
    return IntegerSlot{key, &it->second};
}

void MemorySettingsStore::setFloatForKey(std::string_view key, float value) { put(floats_, key, value); }

void MemorySettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    put(strings_, key, std::string(value));
}

} // namespace eng
