// A settings store held in memory: for tests, tools and the simulator, and the
// fallback when no file can be opened. Nothing survives the process, so a
// transaction is all or nothing by itself: the base class only counts its depth.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/base/SettingsStore.h"

namespace eng {

class MemorySettingsStore : public SettingsStore {
public:
    int getIntegerForKey(std::string_view key, int defaultValue) override;
    float getFloatForKey(std::string_view key, float defaultValue) override;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) override;

    void setIntegerForKey(std::string_view key, int value) override;
    void setFloatForKey(std::string_view key, float value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;

    int64_t getInteger64ForKey(std::string_view key, int64_t defaultValue) override;
    void setInteger64ForKey(std::string_view key, int64_t value) override;

    void flush() override {}

    // A plain MemorySettingsStore answers the value's own cell. A subclass may
    // watch its writes through the setters, so it answers a slot by key.
    IntegerSlot setIntegerForKeyKeepingSlot(std::string_view key, int value) override;

private:
    // Lets the maps be searched with a string_view without building a string.
    struct KeyHash {
        using is_transparent = void;
        size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    template <typename T>
    using Map = std::unordered_map<std::string, T, KeyHash, std::equal_to<>>;

    template <typename T>
    static void put(Map<T>& map, std::string_view key, T value);

    Map<int64_t> integers_; // 64 bits; the 32-bit getter answers its default for a larger value
    Map<float> floats_;
    Map<std::string> strings_;
};

} // namespace eng
