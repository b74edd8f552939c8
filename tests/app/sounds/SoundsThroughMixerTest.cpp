// The game's sounds over the engine's SDL2_mixer audio: every effect plays
// when a device exists (SDL's dummy device here), and with no device at all
// they play nothing and nothing fails.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/sounds/EngineSoundsAudio.h"
#include "app/sounds/SoundsManager.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/sdl/AudioEngine.h"
#include "engine/sdl/FileUtils.h"
#include "state/UserVarsManager.h"

namespace {

// Names an audio driver that SDL does not have, so opening the device fails, then sends the
// manager's calls through the real engine adapter. The calls that return an effect id must answer
// 0, and the ones that return nothing only have to come back.
TEST(SoundsWithoutDeviceTest, EveryCallIsSilentAndAnswersNoEffect) {
    eng::setLogSink([](std::string const&) {});
    // The variable has to be set before init(), because SDL reads it when its audio starts. The
    // last argument, 1, replaces a value already in the environment, so a developer's own setting
    // cannot change the result.
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    // Removing the store and then resetting the manager keeps settings from an earlier test out of
    // this one. The same pair at the end does this for the next test.
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    EXPECT_FALSE(eng::AudioEngine::instance().init());
    EXPECT_TRUE(eng::AudioEngine::instance().isSilent());

    EngineSoundsAudio audio;
    SoundsManager::setAudio(&audio);
    SoundsManager::manager()->init();
    // Guards the checks below: with sounds switched off, an answer of 0 would say nothing about
    // the missing device.
    ASSERT_TRUE(SoundsManager::isSoundsEnabled());
    SoundsManager::preloadEffect("button-click;do-reward");
    EXPECT_EQ(SoundsManager::fxPlayButtonClick(), 0u);
    EXPECT_EQ(SoundsManager::fxPlaySlotSpinStart(false), 0u);
    SoundsManager::fxPlaySlotSpinStopAll();
    EXPECT_EQ(SoundsManager::playEffectFromList("a;b;c"), 0u);
    SoundsManager::playBackMusic("theme.ogg");
    SoundsManager::bgMusicMute();
    SoundsManager::stopBackMusic();
    SoundsManager::stopAllEffects();
    SoundsManager::unloadEffect("button-click");
    SoundsManager::setIsSoundsEnabled(false);
    SoundsManager::setIsSoundsEnabled(true);

    // The manager was given the address of a local object, so it must let go of it before the test
    // returns and the object is destroyed.
    SoundsManager::setAudio(nullptr);
    eng::AudioEngine::instance().shutdown();
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    eng::setLogSink({});
}

TEST(SoundsThroughMixerTest, EveryGameEffectPlaysOnADevice) {
    std::string assets = SLOTGAME_ASSET_DIR;
    // Skipping here comes before any global state is changed, so nothing has to be undone.
    if (!std::filesystem::exists(std::filesystem::path(assets) / "snd")) {
        GTEST_SKIP() << "the game's sounds are not built in " << assets;
    }
    eng::setLogSink([](std::string const&) {});
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::FileUtils::instance().setAssetRoot(assets);
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    ASSERT_TRUE(eng::AudioEngine::instance().init());

    EngineSoundsAudio audio;
    SoundsManager::setAudio(&audio);
    SoundsManager::manager()->init();
    // All entries share one signature without arguments, so the two effects that take arguments
    // are wrapped in lambdas with fixed values. The name serves only to tell which effect failed.
    std::vector<std::pair<const char*, std::function<unsigned()>>> effects{
        {"ButtonClick", SoundsManager::fxPlayButtonClick},
        {"DoReward", SoundsManager::fxPlayDoReward},
        {"DoRewardBigWin", SoundsManager::fxPlayDoRewardBigWin},
        {"DoRewardCoins", SoundsManager::fxPlayDoRewardCoins},
        {"DoRewardLevelUp", SoundsManager::fxPlayDoRewardLevelUp},
        {"DoRewardFreeSpins", SoundsManager::fxPlayDoRewardFreeSpins},
        {"DoRewardBonusGame", SoundsManager::fxPlayDoRewardBonusGame},
        {"DoRewardUnlock", SoundsManager::fxPlayDoRewardUnlock},
        {"DoRewardDaily", SoundsManager::fxPlayDoRewardDaily},
        {"CardTurn", SoundsManager::fxPlayCardTurn},
        {"CardSlide", SoundsManager::fxPlayCardSlide},
        {"WheelTick", SoundsManager::fxPlayWheelOfFortuneTick},
        {"SpinStart", [] { return SoundsManager::fxPlaySlotSpinStart(false); }},
        {"SpinStopReel", SoundsManager::fxPlaySlotSpinStopReel},
        {"SpinStopReelBonus", SoundsManager::fxPlaySlotSpinStopReelBonus},
        {"GameStart", SoundsManager::fxPlayGameStart},
        {"WinLine", [] { return SoundsManager::fxPlaySlotWinLine("", 0.5f); }},
        {"WinLinesShowFinished", SoundsManager::fxPlaySlotWinLinesShowFinished},
        {"SlotButtonClick", SoundsManager::fxPlaySlotButtonClick},
        {"SlotButtonRiskClick", SoundsManager::fxPlaySlotButtonRiskClick},
        {"RiskGood", SoundsManager::fxPlayRiskCaseGood},
        {"RiskBad", SoundsManager::fxPlayRiskCaseBad},
        {"RiskNeutral", SoundsManager::fxPlayRiskCaseNeutral}};
    for (auto const& [name, play] : effects) {
        EXPECT_NE(play(), 0u) << name;
        // Silences each effect before the next starts, so each answer is for a start with no
        // earlier effect still sounding.
        SoundsManager::stopAllEffects();
    }

    SoundsManager::setAudio(nullptr);
    eng::AudioEngine::instance().shutdown();
    eng::setSettingsStore(nullptr);
    UserVarsManager::manager()->resetForNewStore();
    eng::setLogSink({});
}

} // namespace
