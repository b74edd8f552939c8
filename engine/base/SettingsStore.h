// The settings store: the game's persistent integers, floats and strings.
//
// Values are kept by key, one namespace per type (an integer and a string
// under the same key are two different values); a read of a key the store
// does not hold under that type answers the caller's default. A setter hands
// the value over for good: it survives the end of the process even without a
// flush. flush() additionally makes everything durable against power loss.
//
// The game reaches the store it uses through settingsStore(); start-up
// installs the SQLite file (openSettingsStoreFile), until then and in tests
// and tools it is an in-memory store.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace eng {

class SettingsStore {
public:
    virtual ~SettingsStore() = default;

    virtual int getIntegerForKey(std::string_view key, int defaultValue) = 0;
    virtual float getFloatForKey(std::string_view key, float defaultValue) = 0;
    virtual std::string getStringForKey(std::string_view key, std::string_view defaultValue) = 0;

    virtual void setIntegerForKey(std::string_view key, int value) = 0;
    virtual void setFloatForKey(std::string_view key, float value) = 0;
    virtual void setStringForKey(std::string_view key, std::string_view value) = 0;

    virtual void flush() = 0;
};

// The store the game uses; an in-memory one until another is installed.
SettingsStore& settingsStore();

// Installs the store the game uses; nullptr installs a fresh in-memory store.
void setSettingsStore(std::unique_ptr<SettingsStore> store);

} // namespace eng
