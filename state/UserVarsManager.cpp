/*
 * Reads go through one cache per value type, which asks the settings store once per key and keeps
 * the answer, even if it is only the caller's default. A write is compared with the cache first; a
 * changed value updates the cache, goes to the store and sets the dirty flag. The public setters
 * then arrange the flush, either through a restarted action on the timer node or at once when
 * there is no such node. Binding, unbinding and resetting share one unbind step, which commits
 * what is pending before the scene is forgotten.
 */
#include "state/UserVarsManager.h"

#include "engine/base/Action.h"
#include "engine/base/Actions.h"
#include "engine/base/Node.h"

namespace {

// Quiet time after the last change before a bound scene's store is committed.
constexpr float kCommitDelaySeconds = 1.0f;

// The store is read through a callable so that a hit costs no store access. The returned reference
// points into the map and stays valid when the map grows, but not after the caches are cleared.
template <typename Cache, typename Value, typename Read>
Value const& cachedRead(Cache& cache, UserVarsKey key, Read&& readFromStore) {
    auto it = cache.find(key);
    if (it == cache.end()) {
        it = cache.emplace(std::string(key.text()), readFromStore()).first;
    }
    return it->second;
}

} // namespace

UserVarsManager* UserVarsManager::create() {
    instance_ = new UserVarsManager();
    RulesContext::setTuning(instance_);
    return instance_;
}

UserVarsManager::UserVarsManager() { init(); }

void UserVarsManager::init() {
    dirty_ = false;
    boundScene_ = nullptr;
    saveTimerNode_ = nullptr;
}

// Unbinding must come before init(), which only nulls the pointers and would leave the timer node
// in the scene with its action still pending.
void UserVarsManager::resetForNewStore() {
    unbindActiveScene(boundScene_);
    integers_.clear();
    floats_.clear();
    strings_.clear();
    integers64_.clear();
    // Clearing integers_ destroys the entries whose addresses the handles hold, so the new
    // generation makes each handle look its entry up again.
    ++cacheGeneration_;
    init();
}

// The read creates the entry if it is missing, so the find() after it cannot fail. An absent key
// first read with default 5 keeps answering 5, even to a later get(9).
int UserVarsManager::IntHandle::findEntry(int defaultValue) {
    UserVarsManager* vars = manager();
    vars->getLowLevelInt(key_, defaultValue);
    value_ = &vars->integers_.find(key_)->second;
    generation_ = cacheGeneration_;
    return *value_;
}

// setInt() leaves an entry behind whether or not the value changed, so its address can be taken.
// No store slot is obtained here; the next changed set() does that.
void UserVarsManager::IntHandle::setAndFindEntry(int value) {
    UserVarsManager* vars = manager();
    vars->setInt(key_, value);
    value_ = &vars->integers_.find(key_)->second;
    generation_ = cacheGeneration_;
}

int UserVarsManager::getLowLevelInt(UserVarsKey key, int defaultValue) {
    return cachedRead<Cache<int>, int>(
        integers_, key, [&] { return eng::settingsStore().getIntegerForKey(key.text(), defaultValue); });
}

float UserVarsManager::getLowLevelFloat(UserVarsKey key, float defaultValue) {
    return cachedRead<Cache<float>, float>(
        floats_, key, [&] { return eng::settingsStore().getFloatForKey(key.text(), defaultValue); });
}

std::string UserVarsManager::getLowLevelString(UserVarsKey key, std::string_view defaultValue) {
    return cachedRead<Cache<std::string>, std::string>(
        strings_, key, [&] { return eng::settingsStore().getStringForKey(key.text(), defaultValue); });
}

// A key not cached yet counts as changed, because the store is not asked what it holds.
bool UserVarsManager::setLowLevelInt(UserVarsKey key, int value) {
    auto it = integers_.find(key);
    if (it != integers_.end()) {
        if (it->second == value) {
            return false;
        }
        it->second = value;
    } else {
        integers_.emplace(std::string(key.text()), value);
    }
    eng::settingsStore().setIntegerForKey(key.text(), value);
    dirty_ = true;
    return true;
}

int64_t UserVarsManager::getInt64(UserVarsKey key, int64_t defaultValue) {
    return cachedRead<Cache<int64_t>, int64_t>(
        integers64_, key, [&] { return eng::settingsStore().getInteger64ForKey(key.text(), defaultValue); });
}

bool UserVarsManager::setLowLevelInt64(UserVarsKey key, int64_t value) {
    auto it = integers64_.find(key);
    if (it != integers64_.end()) {
        if (it->second == value) {
            return false;
        }
        it->second = value;
    } else {
        integers64_.emplace(std::string(key.text()), value);
    }
    eng::settingsStore().setInteger64ForKey(key.text(), value);
    dirty_ = true;
    return true;
}

// A cached 0.0 equals a new -0.0, so that change is not written.
bool UserVarsManager::setLowLevelFloat(UserVarsKey key, float value) {
    auto it = floats_.find(key);
    if (it != floats_.end()) {
        // NaN never equals itself, so it is written every time.
        if (it->second == value) {
            return false;
        }
        it->second = value;
    } else {
        floats_.emplace(std::string(key.text()), value);
    }
    eng::settingsStore().setFloatForKey(key.text(), value);
    dirty_ = true;
    return true;
}

bool UserVarsManager::setLowLevelString(UserVarsKey key, std::string_view value) {
    auto it = strings_.find(key);
    if (it != strings_.end()) {
        if (it->second == value) {
            return false;
        }
        it->second.assign(value);
    } else {
        strings_.emplace(std::string(key.text()), std::string(value));
    }
    eng::settingsStore().setStringForKey(key.text(), value);
    dirty_ = true;
    return true;
}

// The result is ignored, so an unchanged value also restarts the wait: a change at 0 s and a
// repeat at 0.6 s commit at 1.6 s.
void UserVarsManager::setInt(UserVarsKey key, int value) {
    setLowLevelInt(key, value);
    saveLowLevelDataWithDelay();
}

void UserVarsManager::setInt64(UserVarsKey key, int64_t value) {
    setLowLevelInt64(key, value);
    saveLowLevelDataWithDelay();
}

void UserVarsManager::setFloat(UserVarsKey key, float value) {
    setLowLevelFloat(key, value);
    saveLowLevelDataWithDelay();
}

void UserVarsManager::setString(UserVarsKey key, std::string_view value) {
    setLowLevelString(key, value);
    saveLowLevelDataWithDelay();
}

// Needs a timer node. Stopping the old action first keeps a single commit pending.
void UserVarsManager::restartCommitWait() {
    saveTimerNode_->stopAllActions();
    saveTimerNode_->runAction(eng::Sequence::create(eng::DelayTime::create(kCommitDelaySeconds),
                                                    eng::Callback::create([] { manager()->saveLowLevelDataNow(); })));
}

void UserVarsManager::bindActiveScene(eng::Node* scene) {
    unbindActiveScene(boundScene_);
    if (scene == nullptr) {
        return;
    }
    boundScene_ = scene;
    saveTimerNode_ = eng::make<eng::Node>();
    scene->addChild(saveTimerNode_.get());
}

// A scene that is not the bound one is ignored, so an old scene leaving after the new one was
// bound cannot undo the new binding.
void UserVarsManager::unbindActiveScene(eng::Node* scene) {
    if (boundScene_ == nullptr || scene != boundScene_) {
        return;
    }
    if (saveTimerNode_) {
        saveTimerNode_->stopAllActions();
        saveTimerNode_->removeFromParent();
        saveTimerNode_ = nullptr;
    }
    boundScene_ = nullptr;
    // Takes the place of the timed commit cancelled above.
    saveLowLevelDataNow();
}
