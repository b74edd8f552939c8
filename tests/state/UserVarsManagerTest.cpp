// The settings-store front: caches, write-through and the delayed commit on a stepped frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/RulesContext.h"
#include "engine/base/Director.h"
#include "engine/base/Ref.h"
#include "engine/base/Scene.h"
#include "state/UserVarsManager.h"
#include "tests/engine/base/EngineFixture.h"
#include "tests/state/FreshStore.h"

namespace {

// Each test gets its own FreshStore, whose spy records the keys written and counts the flushes,
// while the manager comes from manager() and is reset after each test. Without a bound scene a
// change commits at once; with one, commits wait on a timer that moves only when run() steps
// frames.
class UserVarsTest : public EngineTest {
protected:
    // The manager is used by the next test too, so it is reset here, before the engine is torn
    // down. store_ is a member and still exists at this point.
    void TearDown() override {
        vars_->resetForNewStore();
        EngineTest::TearDown();
    }
    // Steps the frame loop in 10 ms frames for `seconds`.
    void run(float seconds) { step(0.01f, static_cast<int>(std::lround(seconds * 100))); }

    // Declared before vars_, so the fresh store is constructed before manager() is called.
    FreshStore store_;
    UserVarsManager* vars_ = UserVarsManager::manager();
};

// The first read caches its default as the value: 5 is kept, and the later default 7 is ignored.
// The same holds for floats and strings.
TEST_F(UserVarsTest, FirstReadsDefaultWinsForTheRestOfTheRun) {
    EXPECT_EQ(vars_->getInt("Player:lvl", 5), 5);
    EXPECT_EQ(vars_->getInt("Player:lvl", 7), 5);
    EXPECT_EQ(vars_->getFloat("LCfg2f1", 0.5f), 0.5f);
    EXPECT_EQ(vars_->getFloat("LCfg2f1", 0.9f), 0.5f);
    EXPECT_EQ(vars_->getString("Player:ID", "first"), "first");
    EXPECT_EQ(vars_->getString("Player:ID", "second"), "first");
    // Reads never write.
    EXPECT_TRUE(store_.spy->writes.empty());
}

TEST_F(UserVarsTest, StoredValuesBeatTheDefaultAndAreReadOnce) {
    store_.spy->setIntegerForKey("optSound", 0);
    store_.spy->writes.clear();
    // A stored 0 counts as a value, not as a missing key, so the default 1 is not used.
    EXPECT_EQ(vars_->getInt("optSound", 1), 0);
    store_.spy->setIntegerForKey("optSound", 1);  // behind the manager's back
    EXPECT_EQ(vars_->getInt("optSound", 1), 0);
}

// The int 3 is cached under "key", yet the float and string reads of that key still answer their
// own defaults and leave the int untouched.
TEST_F(UserVarsTest, EachTypeHasItsOwnCache) {
    vars_->setInt("key", 3);
    EXPECT_EQ(vars_->getFloat("key", 2.5f), 2.5f);
    EXPECT_EQ(vars_->getString("key", "s"), "s");
    EXPECT_EQ(vars_->getInt("key", 0), 3);
}

// Keys match by their characters, whether they arrive as a built string, a literal or a
// string_view.
TEST_F(UserVarsTest, KeysOfEveryFormFindTheSameEntry) {
    std::string built = "rwrdS:" + std::to_string(1001);
    vars_->setInt(built, 42);
    EXPECT_EQ(vars_->getInt("rwrdS:1001", 0), 42);
    EXPECT_EQ(vars_->getInt(std::string_view("rwrdS:1001"), 0), 42);
    EXPECT_EQ(RulesContext::tuning().getInt(built, 0), 42);
}

// The rules read through the same front: a stored 0.4 beats the default 0.33, and an absent key
// answers 0.25.
TEST_F(UserVarsTest, IsTheRulesTuningStore) {
    store_.spy->setFloatForKey("LCfg3f1", 0.4f);
    EXPECT_EQ(RulesContext::tuning().getFloat("LCfg3f1", 0.33f), 0.4f);
    EXPECT_EQ(RulesContext::tuning().getFloat("LCfg3f2", 0.25f), 0.25f);
}

TEST_F(UserVarsTest, OnlyChangedValuesReachTheStore) {
    // `first` prepares the cached entry, `again` is the call under test, and `written` says
    // whether `again` must reach the store and flush.
    struct Case {
        const char* name;
        void (*first)(UserVarsManager*);
        void (*again)(UserVarsManager*);
        bool written;
    };
    // NaN never equals itself, so setting it again counts as a change. "abc" with a trailing zero
    // byte is four characters long and differs from "abc", which a comparison stopping at the zero
    // would miss. In the last case the read caches the default 9, so setting 9 changes nothing
    // although the store never held it.
    const Case cases[] = {
        {"same int", [](UserVarsManager* v) { v->setInt("k", 1); }, [](UserVarsManager* v) { v->setInt("k", 1); }, false},
        {"other int", [](UserVarsManager* v) { v->setInt("k", 1); }, [](UserVarsManager* v) { v->setInt("k", 2); }, true},
        {"same float", [](UserVarsManager* v) { v->setFloat("k", 0.5f); }, [](UserVarsManager* v) { v->setFloat("k", 0.5f); },
         false},
        {"NaN float", [](UserVarsManager* v) { v->setFloat("k", std::nanf("")); },
         [](UserVarsManager* v) { v->setFloat("k", std::nanf("")); }, true},
        {"same string", [](UserVarsManager* v) { v->setString("k", "abc"); },
         [](UserVarsManager* v) { v->setString("k", "abc"); }, false},
        {"longer string", [](UserVarsManager* v) { v->setString("k", "abc"); },
         [](UserVarsManager* v) { v->setString("k", std::string_view("abc\0", 4)); }, true},
        {"read then same", [](UserVarsManager* v) { v->getInt("unstored", 9); },
         [](UserVarsManager* v) { v->setInt("unstored", 9); },
         false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Most cases share the key "k", so each starts as a new run; a value cached by the case
        // before could otherwise decide the result.
        store_.restartGame();
        c.first(vars_);
        // Only what `again` does may count: the writes of `first` are dropped, and flushes are
        // measured as a difference.
        store_.spy->writes.clear();
        int flushes = store_.spy->flushes;
        c.again(vars_);
        EXPECT_EQ(store_.spy->writes.size(), c.written ? 1u : 0u);
        // Unbound: a write commits at once, an unchanged value has nothing to commit.
        EXPECT_EQ(store_.spy->flushes - flushes, c.written ? 1 : 0);
        EXPECT_FALSE(vars_->isDirty());
    }
}

// With no earlier read there is no cached value to compare with, so 4 is written even though the
// store already holds 4.
TEST_F(UserVarsTest, FirstWriteOfARunAlwaysReachesTheStore) {
    store_.spy->setIntegerForKey("Player:lvl", 4);
    store_.spy->writes.clear();
    vars_->setInt("Player:lvl", 4);
    EXPECT_EQ(store_.spy->writes.size(), 1u);
}

// The wait counts from the second change at 0.5 s, so the commit is due at 1.5 s. The checks at
// 1.48 s and 1.52 s sit two frames on either side of it.
TEST_F(UserVarsTest, BoundSceneCommitsOneSecondAfterTheLastChange) {
    vars_->bindActiveScene(scene);
    vars_->setInt("a", 1);
    run(0.5f);
    vars_->setInt("b", 2);
    EXPECT_EQ(store_.spy->writes.size(), 2u);  // handed over at once ...
    run(0.98f);
    EXPECT_EQ(store_.spy->flushes, 0);  // ... committed later
    EXPECT_TRUE(vars_->isDirty());
    run(0.04f);
    EXPECT_EQ(store_.spy->flushes, 1);
    EXPECT_FALSE(vars_->isDirty());
    // The timer fires once per change, so three more seconds bring no second flush.
    run(3.0f);
    EXPECT_EQ(store_.spy->flushes, 1);
}

TEST_F(UserVarsTest, UnchangedWriteStillRestartsTheWait) {
    vars_->bindActiveScene(scene);
    vars_->setInt("a", 1);
    run(0.8f);
    store_.spy->writes.clear();
    vars_->setInt("a", 1);
    EXPECT_TRUE(store_.spy->writes.empty());
    run(0.5f);  // 1.3 s after the change: the first wait would be over
    EXPECT_EQ(store_.spy->flushes, 0);
    // The repeated set at 0.8 s moved the deadline to 1.8 s; this step reaches 1.85 s.
    run(0.55f);
    EXPECT_EQ(store_.spy->flushes, 1);
}

TEST_F(UserVarsTest, UnbindingAnotherSceneChangesNothing) {
    eng::RefPtr<eng::Scene> other = eng::Scene::create();
    vars_->bindActiveScene(scene);
    eng::Node* timer = vars_->saveTimerNode();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->parent(), scene);
    vars_->setInt("a", 1);
    vars_->unbindActiveScene(other.get());
    vars_->unbindActiveScene(nullptr);
    EXPECT_EQ(store_.spy->flushes, 0);
    EXPECT_EQ(vars_->boundScene(), scene);
    EXPECT_EQ(vars_->saveTimerNode(), timer);
    // The ignored unbind calls neither committed nor cancelled the wait, which started with the
    // change.
    run(1.1f);
    EXPECT_EQ(store_.spy->flushes, 1);
}

TEST_F(UserVarsTest, UnbindingTheBoundSceneCommitsAtOnceAndCancelsTheWait) {
    vars_->bindActiveScene(scene);
    // Kept only to compare addresses: after the unbinding the node may be gone, so it must not be
    // dereferenced.
    eng::Node* timer = vars_->saveTimerNode();
    vars_->setInt("a", 1);
    run(0.3f);
    vars_->unbindActiveScene(scene);
    EXPECT_EQ(store_.spy->flushes, 1);
    EXPECT_EQ(vars_->boundScene(), nullptr);
    EXPECT_EQ(vars_->saveTimerNode(), nullptr);
    for (eng::Node* child : scene->children()) {
        EXPECT_NE(child, timer);
    }
    run(2.0f);
    EXPECT_EQ(store_.spy->flushes, 1);
    // Unbound again: changes commit at once.
    vars_->setInt("a", 2);
    EXPECT_EQ(store_.spy->flushes, 2);
}

// A pending change is flushed before the manager moves to the next scene, and the timer node moves
// with it, leaving no child on the old one.
TEST_F(UserVarsTest, BindingOverABoundSceneCommitsFirst) {
    eng::RefPtr<eng::Scene> next = eng::Scene::create();
    vars_->bindActiveScene(scene);
    vars_->setInt("a", 1);
    vars_->bindActiveScene(next.get());
    EXPECT_EQ(store_.spy->flushes, 1);
    EXPECT_EQ(vars_->boundScene(), next.get());
    ASSERT_NE(vars_->saveTimerNode(), nullptr);
    EXPECT_EQ(vars_->saveTimerNode()->parent(), next.get());
    EXPECT_TRUE(scene->children().empty());
    // The old scene leaving later does nothing.
    vars_->unbindActiveScene(scene);
    EXPECT_EQ(vars_->boundScene(), next.get());
    EXPECT_EQ(store_.spy->flushes, 1);
}

// Neither an untouched manager nor a read that cached a default leaves anything to commit.
TEST_F(UserVarsTest, CommitWithNothingPendingDoesNotFlush) {
    vars_->saveLowLevelDataNow();
    vars_->getInt("a", 1);
    vars_->saveLowLevelDataNow();
    EXPECT_EQ(store_.spy->flushes, 0);
}

// The low-level setter answers whether the value changed and leaves it dirty; the caller has to
// ask for the commit, which is immediate while no scene is bound.
TEST_F(UserVarsTest, LowLevelWritesArrangeNoCommit) {
    EXPECT_TRUE(vars_->setLowLevelInt(UserVarsKey("a"), 1));
    EXPECT_FALSE(vars_->setLowLevelInt(UserVarsKey("a"), 1));
    EXPECT_TRUE(vars_->isDirty());
    EXPECT_EQ(store_.spy->flushes, 0);
    vars_->saveLowLevelDataWithDelay();
    EXPECT_EQ(store_.spy->flushes, 1);
}

} // namespace

namespace {

TEST_F(UserVarsTest, IntHandleBehavesLikeGetIntAndSetInt) {
    // Made before the value is stored, yet the first get() answers 6: the handle looks the value
    // up when used, not when constructed.
    UserVarsManager::IntHandle handle(UserVarsKey("Player:lvl"));
    store_.spy->setIntegerForKey("Player:lvl", 6);
    store_.spy->writes.clear();
    EXPECT_EQ(handle.get(1), 6);
    handle.set(6);
    EXPECT_TRUE(store_.spy->writes.empty());
    handle.set(7);
    EXPECT_EQ(store_.spy->writes.size(), 1u);
    EXPECT_EQ(store_.spy->flushes, 1);  // unbound: committed at once
    EXPECT_EQ(vars_->getInt("Player:lvl", 1), 7);
    vars_->setInt("Player:lvl", 8);
    // Handle and manager share one entry, so a change made through either is seen by the other.
    EXPECT_EQ(handle.get(1), 8);

    // A new run over another store: the handle finds the new entry.
    FreshStore other;
    other.spy->setIntegerForKey("Player:lvl", 2);
    EXPECT_EQ(handle.get(1), 2);
}

// As with setInt, a first set without a read has nothing to compare with and writes the equal
// value 5.
TEST_F(UserVarsTest, IntHandleSetBeforeAnyReadAlwaysWrites) {
    UserVarsManager::IntHandle handle(UserVarsKey("Player:lvlexp"));
    store_.spy->setIntegerForKey("Player:lvlexp", 5);
    store_.spy->writes.clear();
    handle.set(5);
    EXPECT_EQ(store_.spy->writes.size(), 1u);
    EXPECT_EQ(handle.get(0), 5);
}

TEST_F(UserVarsTest, IntHandleWritesTheStoreInstalledNow) {
    UserVarsManager::IntHandle handle(UserVarsKey("Player:c1"));
    eng::setSettingsStore(nullptr);  // a plain memory store, which hands out its cells
    handle.set(1);
    handle.set(2);
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("Player:c1", 0), 2);

    // Another store behind the caches' back: the old one and its cells are gone.
    auto owned = std::make_unique<SpyStore>();
    // Taken before the move, because the settings store owns the spy afterwards.
    SpyStore* spy = owned.get();
    // The caches are not reset here, so 3 and 4 are compared with the old value 2 and both count
    // as changes. They must land in the new store; a cell remembered from the destroyed one would
    // be dangling.
    eng::setSettingsStore(std::move(owned));
    handle.set(3);
    handle.set(4);
    EXPECT_EQ(spy->writes, (std::vector<std::string>{"Player:c1", "Player:c1"}));
    EXPECT_EQ(spy->getIntegerForKey("Player:c1", 0), 4);
    EXPECT_EQ(spy->flushes, 2);
}

// The timeline of UnchangedWriteStillRestartsTheWait, through a handle: the equal set at 0.8 s
// moves the commit from 1.0 s to 1.8 s.
TEST_F(UserVarsTest, IntHandleWriteRestartsTheBoundWait) {
    UserVarsManager::IntHandle handle(UserVarsKey("Player:c1"));
    vars_->bindActiveScene(scene);
    handle.set(1);
    run(0.8f);
    handle.set(1);
    run(0.5f);
    EXPECT_EQ(store_.spy->flushes, 0);
    run(0.55f);
    EXPECT_EQ(store_.spy->flushes, 1);
}

} // namespace
