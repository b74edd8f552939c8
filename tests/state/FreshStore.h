// A fresh in-memory settings store that counts what reaches it, installed for one test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameClock.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreMemory.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"

class SpyStore : public eng::MemorySettingsStore {
public:
    void setIntegerForKey(std::string_view key, int value) override {
        writes.emplace_back(key);
        MemorySettingsStore::setIntegerForKey(key, value);
    }
    void setInteger64ForKey(std::string_view key, int64_t value) override {
        if (value >= INT32_MIN && value <= INT32_MAX) {
            MemorySettingsStore::setInteger64ForKey(key, value); // counted as a 32-bit write
            return;
        }
        writes.emplace_back(key);
        MemorySettingsStore::setInteger64ForKey(key, value);
    }
    void setFloatForKey(std::string_view key, float value) override {
        writes.emplace_back(key);
        MemorySettingsStore::setFloatForKey(key, value);
    }
    void setStringForKey(std::string_view key, std::string_view value) override {
        writes.emplace_back(key);
        MemorySettingsStore::setStringForKey(key, value);
    }
    void flush() override { ++flushes; }

    std::vector<std::string> writes;
    int flushes = 0;
};

// Installs a SpyStore and makes UserVarsManager forget what it cached.
class FreshStore {
public:
    FreshStore() {
        auto owned = std::make_unique<SpyStore>();
        spy = owned.get();
        eng::setSettingsStore(std::move(owned));
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
    }
    ~FreshStore() {
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
        eng::setSettingsStore(nullptr);
        GameClock::setSource({});
    }
    // Forgets the caches but keeps the store: the next run of the game.
    void restartGame() {
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
    }

    SpyStore* spy;
};
