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
// Integers written on every spin (the player's balance and experience) can be
// written again through the slot their first write answers, which an
// in-memory store turns into a plain store to memory. A slot belongs to the
// store that answered it: settingsStoreGeneration() moves on whenever another
// store is installed, so holders know when to drop theirs.
//
// Transactions: writes between beginTransaction() and the matching
// commitTransaction() reach the store together or not at all (a process killed
// in between leaves none of them). They nest: only the outermost pair counts.
// Reads inside a transaction see its writes. flush() inside one waits for the
// outermost commit. Hold a SettingsTransaction rather than pairing the calls.
//
// The commit listener (setCommitListener) hears each time a store's file took
// changes for good: an outermost commit, a write made outside any transaction
// (it commits by itself), values saved after a failure, a flush. The web build
// copies the save to the browser's storage then. The in-memory store has no
// file and never tells it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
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

    // Nestable; the outermost commit makes every write since the outermost begin durable at once.
    virtual void beginTransaction() { ++transactionDepth_; }
    // False when the store could not commit (reported as "STORE: ..."); the writes then stay unsaved.
    virtual bool commitTransaction();
    bool inTransaction() const { return transactionDepth_ > 0; }

    // 64-bit integers share the integers' namespace: a value that fits 32 bits
    // is the integer getIntegerForKey reads, a larger one reads only through
    // here (getIntegerForKey answers its default). A store that keeps 32 bits
    // only (the base form) clamps a larger value.
    virtual int64_t getInteger64ForKey(std::string_view key, int64_t defaultValue);
    virtual void setInteger64ForKey(std::string_view key, int64_t value);

    // Where a key's integer is written again. The key's text must outlive the slot.
    struct IntegerSlot {
        std::string_view key;
        int64_t* cell = nullptr; // the value itself, when the store keeps it in plain memory
    };
    // Exactly setIntegerForKey(key, value); answers the slot for the key's next writes.
    virtual IntegerSlot setIntegerForKeyKeepingSlot(std::string_view key, int value);
    // Exactly setIntegerForKey(slot.key, value), for a slot this store answered.
    void setIntegerAt(IntegerSlot const& slot, int value) {
        if (slot.cell != nullptr) {
            *slot.cell = value;
        } else {
            setIntegerForKey(slot.key, value);
        }
    }

protected:
    // A store with a file calls it whenever changes reached the file for good (tells the commit listener).
    static void changesCommitted();

    int transactionDepth_ = 0;
};

// Begins a transaction of the store for its own lifetime.
class SettingsTransaction {
public:
    explicit SettingsTransaction(SettingsStore& store) : store_(store) { store_.beginTransaction(); }
    ~SettingsTransaction() {
        if (!committed_) {
            store_.commitTransaction();
        }
    }
    SettingsTransaction(SettingsTransaction const&) = delete;
    SettingsTransaction& operator=(SettingsTransaction const&) = delete;
    // Ends it now; the answer of commitTransaction().
    bool commit() {
        committed_ = true;
        return store_.commitTransaction();
    }

private:
    SettingsStore& store_;
    bool committed_ = false;
};

namespace detail {
// The installed store (null until the first use installs the in-memory one) and its generation.
extern SettingsStore* installedStore;
extern uint64_t installedStoreGeneration;
SettingsStore& installFirstStore();
} // namespace detail

// The store the game uses; an in-memory one until another is installed.
inline SettingsStore& settingsStore() {
    return detail::installedStore != nullptr ? *detail::installedStore : detail::installFirstStore();
}

// Moves on (from 1) every time setSettingsStore() installs a store.
inline uint64_t settingsStoreGeneration() { return detail::installedStoreGeneration; }

// Installs the store the game uses; nullptr installs a fresh in-memory store.
void setSettingsStore(std::unique_ptr<SettingsStore> store);

// One listener for the process, told after every commit of any store's file
// (above); it keeps working when another store is installed. Empty removes it.
void setCommitListener(std::function<void()> listener);

} // namespace eng
