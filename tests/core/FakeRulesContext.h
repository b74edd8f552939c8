// Test doubles for what the rules read from outside: the player, the tuning
// store and the ads gateway. Installing one restores the fallback on scope exit.
#pragma once

#include <map>
#include <string>

#include "core/RulesContext.h"

// Doubles that register themselves with RulesContext on construction and clear their slot with
// nullptr on destruction, so a local variable supplies the rules for one scope. Tests set the
// public fields directly, and the overrides read them at the time of the call. Since a destructor
// clears the slot and does not bring back an earlier double, two of the same kind must not
// overlap.
struct FakePlayer : PlayerInfo {
    int level = 1;
    UserMoney coins = UserMoney(25000);
    int freeSpins = 0;
    int freeSpinsMultiplier = 1;

    FakePlayer() { RulesContext::setPlayer(this); }
    ~FakePlayer() override { RulesContext::setPlayer(nullptr); }
    int getLevel() override { return level; }
    UserMoney getCoinsAmount() override { return coins; }
    int getFreeSpinsCount() override { return freeSpins; }
    int getFreeSpinsMultiplier() override { return freeSpinsMultiplier; }
};

struct FakeTuning : TuningStore {
    std::map<std::string, int> ints;
    std::map<std::string, float> floats;
    int reads = 0;

    FakeTuning() { RulesContext::setTuning(this); }
    ~FakeTuning() override { RulesContext::setTuning(nullptr); }
    int getInt(std::string const& key, int defaultValue) override {
        // Counts hits and misses alike, so a test can tell whether values were looked up again.
        ++reads;
        auto found = ints.find(key);
        return found == ints.end() ? defaultValue : found->second;
    }
    float getFloat(std::string const& key, float defaultValue) override {
        ++reads;
        auto found = floats.find(key);
        return found == floats.end() ? defaultValue : found->second;
    }
    void setInt(std::string const& key, int value) override { ints[key] = value; }
    void setFloat(std::string const& key, float value) override { floats[key] = value; }
};

struct FakeAds : AdsInfo {
    bool ready = true;

    FakeAds() { RulesContext::setAds(this); }
    ~FakeAds() override { RulesContext::setAds(nullptr); }
    bool rewardedVideo_isReady() override { return ready; }
};
