// The game's only path to the settings store.
//
// Every key read or written is cached (one cache per value type; the first
// read's default decides what an absent key reads as for the rest of the run).
// A changed value goes to the store at once; an unchanged one never does. The
// store is committed (flushed) one second after the last change while a scene
// is bound, at once when the bound scene leaves the stage, and at once on any
// change while no scene is bound. The one-second wait runs as an action on a
// plain "save timer" node that lives as a child of the bound scene.
//
// The manager is also the rules' TuningStore (the "LCfg" overrides).
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "core/RulesContext.h"
#include "state/UserVarsKey.h"

#include "engine/base/Node.h"
#include "engine/base/Ref.h"
#include "engine/base/SettingsStore.h"

class UserVarsManager : public TuningStore {
public:
    // One integer of the cache held by address, for the hottest keys: getInt and
    // setInt without a lookup. It finds its entry again after the caches are
    // reset, and writes the store through the slot of its last write while
    // that store is installed.
    class IntHandle {
    public:
        constexpr explicit IntHandle(UserVarsKey key) : key_(key) {}
        // Exactly getInt(key, defaultValue).
        int get(int defaultValue) { return generation_ == cacheGeneration_ ? *value_ : findEntry(defaultValue); }
        // The cached value, or null before the key's first read or write since the caches were reset.
        int const* cached() const { return generation_ == cacheGeneration_ ? value_ : nullptr; }
        // Exactly setInt(key, value).
        void set(int value);

    private:
        int findEntry(int defaultValue);
        void setAndFindEntry(int value);
        void writeToStore(int value);

        UserVarsKey key_;
        int* value_ = nullptr;
        unsigned generation_ = 0;
        eng::SettingsStore::IntegerSlot slot_;
        uint64_t slotStoreGeneration_ = 0; // 0: no slot yet
    };

    static UserVarsManager* manager() { return instance_ != nullptr ? instance_ : create(); }

    // Clears the dirty flag and forgets the bound scene and timer node.
    void init();
    // Forgets every cached value and any bound scene, for a freshly installed store (tools and tests).
    void resetForNewStore();

    // Cached reads: the store is asked only on the first read of a key.
    int getInt(UserVarsKey key, int defaultValue) { return getLowLevelInt(key, defaultValue); }
    float getFloat(UserVarsKey key, float defaultValue) { return getLowLevelFloat(key, defaultValue); }
    std::string getString(UserVarsKey key, std::string_view defaultValue) { return getLowLevelString(key, defaultValue); }
    // A 64-bit integer (times): reads a value written by setInt as well. A key is
    // read either through getInt or through getInt64, never both (two caches).
    int64_t getInt64(UserVarsKey key, int64_t defaultValue);

    // Writes: the store sees only changed values; every call (re)arranges the commit.
    void setInt(UserVarsKey key, int value);
    void setFloat(UserVarsKey key, float value);
    void setString(UserVarsKey key, std::string_view value);
    void setInt64(UserVarsKey key, int64_t value);

    // The same with keys built at run time.
    int getInt(std::string_view key, int defaultValue) { return getInt(UserVarsKey(key), defaultValue); }
    int getInt(const char* key, int defaultValue) { return getInt(UserVarsKey(key), defaultValue); }
    int getInt(std::string const& key, int defaultValue) override { return getInt(UserVarsKey(key), defaultValue); }
    float getFloat(std::string_view key, float defaultValue) { return getFloat(UserVarsKey(key), defaultValue); }
    float getFloat(const char* key, float defaultValue) { return getFloat(UserVarsKey(key), defaultValue); }
    float getFloat(std::string const& key, float defaultValue) override { return getFloat(UserVarsKey(key), defaultValue); }
    std::string getString(std::string_view key, std::string_view defaultValue) {
        return getString(UserVarsKey(key), defaultValue);
    }
    std::string getString(const char* key, std::string_view defaultValue) { return getString(UserVarsKey(key), defaultValue); }
    void setInt(std::string_view key, int value) { setInt(UserVarsKey(key), value); }
    void setInt(const char* key, int value) { setInt(UserVarsKey(key), value); }
    void setInt(std::string const& key, int value) override { setInt(UserVarsKey(key), value); }
    void setFloat(std::string_view key, float value) { setFloat(UserVarsKey(key), value); }
    void setFloat(const char* key, float value) { setFloat(UserVarsKey(key), value); }
    void setFloat(std::string const& key, float value) override { setFloat(UserVarsKey(key), value); }
    void setString(std::string_view key, std::string_view value) { setString(UserVarsKey(key), value); }
    void setString(const char* key, std::string_view value) { setString(UserVarsKey(key), value); }

    // Cache and store alone, without arranging a commit; true when the store was written.
    int getLowLevelInt(UserVarsKey key, int defaultValue);
    float getLowLevelFloat(UserVarsKey key, float defaultValue);
    std::string getLowLevelString(UserVarsKey key, std::string_view defaultValue);
    bool setLowLevelInt(UserVarsKey key, int value);
    bool setLowLevelFloat(UserVarsKey key, float value);
    bool setLowLevelString(UserVarsKey key, std::string_view value);
    bool setLowLevelInt64(UserVarsKey key, int64_t value);

    // Commit one second from now (at once when no scene is bound).
    void saveLowLevelDataWithDelay() {
        if (!saveTimerNode_) {
            saveLowLevelDataNow();
        } else {
            restartCommitWait();
        }
    }
    // Commit now if anything was handed to the store since the last commit.
    void saveLowLevelDataNow() {
        if (dirty_) {
            eng::settingsStore().flush();
            dirty_ = false;
        }
    }

    // Called by every scene as it enters and leaves the stage.
    void bindActiveScene(eng::Node* scene);
    void unbindActiveScene(eng::Node* scene);

    bool isDirty() const { return dirty_; }
    eng::Node* boundScene() const { return boundScene_; }
    eng::Node* saveTimerNode() const { return saveTimerNode_.get(); }

private:
    UserVarsManager();
    static UserVarsManager* create();
    void restartCommitWait();

    static inline constinit UserVarsManager* instance_ = nullptr;
    // Moves on whenever the caches are emptied, so IntHandles find their entries again.
    // (One manager per process, so its handles compare with a plain global.)
    static inline constinit unsigned cacheGeneration_ = 1;

    template <typename T>
    using Cache = std::unordered_map<std::string, T, UserVarsKeyHash, UserVarsKeyEqual>;

    Cache<int> integers_;
    Cache<float> floats_;
    Cache<std::string> strings_;
    Cache<int64_t> integers64_;
    bool dirty_ = false;
    eng::Node* boundScene_ = nullptr;
    // Held as well as owned by the scene, so a scene destroyed while bound leaves nothing dangling.
    eng::RefPtr<eng::Node> saveTimerNode_;
};

inline void UserVarsManager::IntHandle::set(int value) {
    if (generation_ != cacheGeneration_) {
        setAndFindEntry(value);
        return;
    }
    // The handle found its entry through the manager, so it exists.
    UserVarsManager* vars = instance_;
    if (*value_ != value) {
        *value_ = value;
        writeToStore(value);
        vars->dirty_ = true;
    }
    vars->saveLowLevelDataWithDelay();
}

inline void UserVarsManager::IntHandle::writeToStore(int value) {
    eng::SettingsStore& store = eng::settingsStore();
    if (slotStoreGeneration_ == eng::settingsStoreGeneration()) {
        store.setIntegerAt(slot_, value);
    } else {
        slot_ = store.setIntegerForKeyKeepingSlot(key_.text(), value);
        slotStoreGeneration_ = eng::settingsStoreGeneration();
    }
}
