// The sound manager: the stored option, the effect of every game event and
// the shared spin-sound state, over a recording audio output.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <set>

#include "app/sounds/SoundsAudio.h"
#include "app/sounds/SoundsManager.h"
#include "core/Helper.h"
#include "engine/base/SettingsStore.h"
#include "state/UserVarsManager.h"

namespace {

// Checks which calls the sound manager makes on its audio output: files, volumes, loops and stops.
// A RecordingAudio is put in through setAudio and notes the calls instead of making sound. The
// manager and the user variables are shared by the whole program, so the fixture resets the store,
// the variables and the output around each test. Tests that depend on the sound option first call
// startWithStored, which fills the store, runs init again and forgets earlier plays. The effect
// table runs twice, once with sounds on and once with them off.
struct Play {
    std::string path;
    bool loop;
    float pitch, pan, gain;
};

class RecordingAudio : public SoundsAudio {
public:
    unsigned playEffect(std::string const& path, bool loop, float pitch, float pan, float gain) override {
        plays.push_back({path, loop, pitch, pan, gain});
        // The id is handed out before the increment, so the latest play has the id nextId - 1.
        return nextId++;
    }
    void stopEffect(unsigned id) override { stopped.push_back(id); }
    void stopAllEffects() override { ++stopAlls; }
    void preloadEffect(std::string const& path) override { preloaded.push_back(path); }
    void unloadEffect(std::string const& path) override { unloaded.push_back(path); }
    void playBackgroundMusic(std::string const& path, bool loop) override {
        music = path;
        musicLoops = loop;
    }
    void stopBackgroundMusic() override { ++musicStops; }
    void setBackgroundMusicVolume(float volume) override { musicVolume = volume; }

    std::vector<Play> plays;
    std::vector<unsigned> stopped;
    std::vector<std::string> preloaded, unloaded;
    std::string music;
    bool musicLoops = false;
    int stopAlls = 0, musicStops = 0;
    // -1 is a volume the tests never expect, so a manager that sets no volume cannot pass by
    // accident.
    float musicVolume = -1;
    // Ids start well above 0 because the manager returns 0 when nothing was played.
    unsigned nextId = 41;
};

class SoundsManagerTest : public testing::Test {
protected:
    void SetUp() override {
        eng::setSettingsStore(nullptr);
        // The reset follows the change of store, so that values taken from the former store are
        // not carried into the test.
        UserVarsManager::manager()->resetForNewStore();
        SoundsManager::setAudio(&audio);
    }
    void TearDown() override {
        // The recorder is a member of the fixture and is destroyed after TearDown, so the manager
        // must let go of its pointer here.
        SoundsManager::setAudio(nullptr);
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
    }

    // Re-creates the manager's state from what the store holds now.
    void startWithStored(std::optional<int> optSound) {
        // Without a value the key stays absent, which is a case of its own and not the same as a
        // stored 0.
        if (optSound) {
            eng::settingsStore().setIntegerForKey("optSound", *optSound);
        }
        // The order matters: the store is filled first, then the variables are reset, and only
        // then does init read the option.
        UserVarsManager::manager()->resetForNewStore();
        SoundsManager::manager()->init();
        // Plays made during init are dropped, so a test counts only its own.
        audio.plays.clear();
    }

    RecordingAudio audio;
};

// The operation is just a label for test output. std::function lets plain static functions and
// lambdas that supply arguments share one table.
struct EffectCase {
    const char* operation;
    std::function<unsigned()> play;
    const char* file;
};

void PrintTo(EffectCase const& c, std::ostream* out) { *out << c.operation; }

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base next to the one from SoundsManagerTest.
class SoundsEffectTableTest : public SoundsManagerTest, public testing::WithParamInterface<EffectCase> {};

TEST_P(SoundsEffectTableTest, PlaysItsFileOnceAtFullVolume) {
    startWithStored(std::nullopt);
    unsigned id = GetParam().play();
    ASSERT_EQ(audio.plays.size(), 1u);
    EXPECT_EQ(audio.plays[0].path, GetParam().file);
    EXPECT_FALSE(audio.plays[0].loop);
    EXPECT_FLOAT_EQ(audio.plays[0].gain, 1.0f);
    EXPECT_FLOAT_EQ(audio.plays[0].pitch, 1.0f);
    EXPECT_FLOAT_EQ(audio.plays[0].pan, 0.0f);
    // The caller gets the output's own id, which is what a later stopEffect needs.
    EXPECT_EQ(id, audio.nextId - 1);
}

TEST_P(SoundsEffectTableTest, PlaysNothingWhenSoundsAreOff) {
    startWithStored(0);
    // 0 is the id for no sound, and the output is not called at all when sounds are off.
    EXPECT_EQ(GetParam().play(), 0u);
    EXPECT_TRUE(audio.plays.empty());
}

// Two entries need arguments and are wrapped in lambdas. The win line with an empty name stands
// for the default file; a separate test covers a given name.
INSTANTIATE_TEST_SUITE_P(
    Effects, SoundsEffectTableTest,
    testing::Values(
        EffectCase{"ButtonClick", SoundsManager::fxPlayButtonClick, "snd/button-click.ogg"},
        EffectCase{"DoReward", SoundsManager::fxPlayDoReward, "snd/do-reward.ogg"},
        EffectCase{"DoRewardBigWin", SoundsManager::fxPlayDoRewardBigWin, "snd/do-reward-bigwin.ogg"},
        EffectCase{"DoRewardCoins", SoundsManager::fxPlayDoRewardCoins, "snd/do-reward-coins.ogg"},
        EffectCase{"DoRewardLevelUp", SoundsManager::fxPlayDoRewardLevelUp, "snd/do-reward-levelup.ogg"},
        EffectCase{"DoRewardFreeSpins", SoundsManager::fxPlayDoRewardFreeSpins, "snd/do-reward-freespins.ogg"},
        EffectCase{"DoRewardBonusGame", SoundsManager::fxPlayDoRewardBonusGame, "snd/do-reward-bonusgame.ogg"},
        EffectCase{"DoRewardUnlock", SoundsManager::fxPlayDoRewardUnlock, "snd/do-reward-unlock.ogg"},
        EffectCase{"DoRewardDaily", SoundsManager::fxPlayDoRewardDaily, "snd/do-reward-daily.ogg"},
        EffectCase{"CardTurn", SoundsManager::fxPlayCardTurn, "snd/card-flip.ogg"},
        EffectCase{"CardSlide", SoundsManager::fxPlayCardSlide, "snd/card-slide.ogg"},
        EffectCase{"WheelTick", SoundsManager::fxPlayWheelOfFortuneTick, "snd/wof-tick.ogg"},
        EffectCase{"SpinStart", [] { return SoundsManager::fxPlaySlotSpinStart(true); }, "snd/slot-spin-start.ogg"},
        EffectCase{"SpinStopReel", SoundsManager::fxPlaySlotSpinStopReel, "snd/slot-spin-stop-reel.ogg"},
        EffectCase{"SpinStopReelBonus", SoundsManager::fxPlaySlotSpinStopReelBonus,
                   "snd/slot-spin-stop-reel-bonus.ogg"},
        EffectCase{"GameStart", SoundsManager::fxPlayGameStart, "snd/game-start.ogg"},
        EffectCase{"WinLineDefault", [] { return SoundsManager::fxPlaySlotWinLine("", 1.0f); },
                   "snd/slot-winline.ogg"},
        EffectCase{"WinLinesShowFinished", SoundsManager::fxPlaySlotWinLinesShowFinished,
                   "snd/slot-winlines-show-finished.ogg"},
        EffectCase{"SlotButtonClick", SoundsManager::fxPlaySlotButtonClick, "snd/slot-button-click.ogg"},
        EffectCase{"SlotButtonRiskClick", SoundsManager::fxPlaySlotButtonRiskClick,
                   "snd/slot-button-risk-click.ogg"},
        EffectCase{"RiskGood", SoundsManager::fxPlayRiskCaseGood, "snd/risk-good.ogg"},
        EffectCase{"RiskBad", SoundsManager::fxPlayRiskCaseBad, "snd/risk-bad.ogg"},
        EffectCase{"RiskNeutral", SoundsManager::fxPlayRiskCaseNeutral, "snd/risk-neutral.ogg"}));

// Pairs a stored option with the state after start-up; an empty optional means that the key was
// never written.
struct OptionCase {
    std::optional<int> stored;
    bool on;
    int storedAfter; // -1: still absent (an unchanged value is never written)
};

void PrintTo(OptionCase const& c, std::ostream* out) {
    *out << (c.stored ? std::to_string(*c.stored) : std::string("absent"));
}

class SoundsOptionTest : public SoundsManagerTest, public testing::WithParamInterface<OptionCase> {};

// Only 1, or no value at all, means on. A stored 2 or -1 counts as off and is replaced by 0, while
// an absent key stays absent.
TEST_P(SoundsOptionTest, StoredValueDecidesAndIsRewrittenAsOneOrZero) {
    startWithStored(GetParam().stored);
    EXPECT_EQ(SoundsManager::isSoundsEnabled(), GetParam().on);
    // The fallback -1 shows an absent key. The case that stores -1 expects 0 afterwards, so the
    // two cannot be mixed up.
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("optSound", -1), GetParam().storedAfter);
    // Start-up already sets the music volume from the option, without a call to
    // setIsSoundsEnabled.
    EXPECT_FLOAT_EQ(audio.musicVolume, GetParam().on ? 1.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Options, SoundsOptionTest,
                         testing::Values(OptionCase{std::nullopt, true, -1}, OptionCase{1, true, 1},
                                         OptionCase{0, false, 0}, OptionCase{2, false, 0},
                                         OptionCase{-1, false, 0}));

TEST_F(SoundsManagerTest, SwitchingStoresTheOptionAndMutesTheMusic) {
    startWithStored(std::nullopt);
    SoundsManager::setIsSoundsEnabled(false);
    EXPECT_FALSE(SoundsManager::isSoundsEnabled());
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("optSound", -1), 0);
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
    EXPECT_EQ(SoundsManager::fxPlayButtonClick(), 0u);
    SoundsManager::setIsSoundsEnabled(true);
    // The value really changes from 0 to 1 here, so it is written, unlike at start-up with an
    // absent key.
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("optSound", -1), 1);
    EXPECT_FLOAT_EQ(audio.musicVolume, 1.0f);
    EXPECT_NE(SoundsManager::fxPlayButtonClick(), 0u);
}

TEST_F(SoundsManagerTest, WinLineWithANamePlaysThatNameAtTheGivenVolume) {
    startWithStored(std::nullopt);
    SoundsManager::fxPlaySlotWinLine("sym-cherry", 0.4f);
    ASSERT_EQ(audio.plays.size(), 1u);
    // The manager adds the folder and the extension, so callers pass the bare name.
    EXPECT_EQ(audio.plays[0].path, "snd/sym-cherry.ogg");
    EXPECT_FLOAT_EQ(audio.plays[0].gain, 0.4f);
}

TEST_F(SoundsManagerTest, SilentMachineStepsPlayNothing) {
    startWithStored(std::nullopt);
    // Sounds are on here, so the 0 comes from the steps themselves and not from the option.
    EXPECT_EQ(SoundsManager::fxPlaySlotGP_PushRightOnWin_pushRight(), 0u);
    EXPECT_EQ(SoundsManager::fxPlaySlotGP_PushRightOnWin_complete(), 0u);
    EXPECT_EQ(SoundsManager::fxPlaySlotGP_Gonzo_onRemoveIteration(), 0u);
    EXPECT_EQ(SoundsManager::fxPlaySlotGP_Gonzo_onComplete(), 0u);
    EXPECT_TRUE(audio.plays.empty());
}

TEST_F(SoundsManagerTest, SpinSoundIsRememberedStoppedAndForgotten) {
    startWithStored(std::nullopt);
    SoundsManager::fxPlaySlotSpinStopAll();
    // A stop without a spin still reaches the output, with id 0, so an output has to cope with
    // that id.
    EXPECT_EQ(audio.stopped, std::vector<unsigned>{0u});
    unsigned id = SoundsManager::fxPlaySlotSpinStart(false);
    EXPECT_EQ(SoundsManager::spinSoundId(), id);
    SoundsManager::fxPlaySlotSpinStopAll();
    SoundsManager::fxPlaySlotSpinStopAll();
    // The first stop passes the remembered id and clears it, so the second passes 0 again and
    // cannot stop the same sound twice.
    EXPECT_EQ(audio.stopped, (std::vector<unsigned>{0u, id, 0u}));
    EXPECT_EQ(SoundsManager::spinSoundId(), 0u);
}

TEST_F(SoundsManagerTest, BonusReelStopsCountUpWithinASpin) {
    startWithStored(std::nullopt);
    SoundsManager::fxPlaySlotSpinStart(false);
    SoundsManager::fxPlaySlotSpinStopReelBonus();
    SoundsManager::fxPlaySlotSpinStopReelBonus();
    EXPECT_EQ(SoundsManager::bonusReelStopCount(), 2);
    EXPECT_EQ(audio.plays.back().path, "snd/slot-spin-stop-reel-bonus.ogg");
    // A new spin sets the count back to 0; without that, stops from earlier spins would add up.
    SoundsManager::fxPlaySlotSpinStart(false);
    EXPECT_EQ(SoundsManager::bonusReelStopCount(), 0);
}

TEST_F(SoundsManagerTest, PasteIndexFillsOnlyNamesWithAPlaceholder) {
    EXPECT_EQ(SoundsManager::pasteIndex("slot-spin-stop-reel-bonus", 3), "slot-spin-stop-reel-bonus");
    EXPECT_EQ(SoundsManager::pasteIndex("reel-bonus-%d", 2), "reel-bonus-2");
    // Only an integer placeholder is filled in. A name with %s comes back unchanged instead of
    // being formatted with a number.
    EXPECT_EQ(SoundsManager::pasteIndex("reel-bonus-%s", 2), "reel-bonus-%s");
}

TEST_F(SoundsManagerTest, EffectFromListPlaysOneOfTheListAndAnEmptyListNothing) {
    startWithStored(std::nullopt);
    EXPECT_EQ(SoundsManager::playEffectFromList(""), 0u);
    EXPECT_TRUE(audio.plays.empty());
    std::vector<std::string> const choices{"snd/a.ogg", "snd/b.ogg", "snd/c.ogg"};
    std::set<std::string> heard;
    // srand48 fixes the sequence of the drand48 family, so picks drawn from it repeat from run to
    // run.
    srand48(7);
    // With even picks, the chance that 60 rounds miss one of three names is below one in a
    // billion, so the set check is not a matter of luck.
    for (int i = 0; i < 60; ++i) {
        EXPECT_NE(SoundsManager::playEffectFromList("a;b;c", 0.5f), 0u);
        heard.insert(audio.plays.back().path);
        EXPECT_FLOAT_EQ(audio.plays.back().gain, 0.5f);
    }
    EXPECT_EQ(heard, std::set<std::string>(choices.begin(), choices.end()));
}

// Preloading splits the list at semicolons and drops empty parts, so "a;;b" gives two files and no
// path made from an empty name.
TEST_F(SoundsManagerTest, PreloadSkipsEmptyNamesAndUnloadOfNothingDoesNothing) {
    SoundsManager::preloadEffect("a;;b");
    EXPECT_EQ(audio.preloaded, (std::vector<std::string>{"snd/a.ogg", "snd/b.ogg"}));
    SoundsManager::unloadEffect("");
    EXPECT_TRUE(audio.unloaded.empty());
    SoundsManager::unloadEffect("a");
    EXPECT_EQ(audio.unloaded, std::vector<std::string>{"snd/a.ogg"});
}

TEST_F(SoundsManagerTest, MusicLoopsFromTheSoundFolderWithoutAnExtensionAdded) {
    SoundsManager::playBackMusic("");
    // An empty name must not reach the output, where it would arrive as a path with only the
    // folder in it.
    EXPECT_EQ(audio.music, "");
    SoundsManager::playBackMusic("theme.ogg");
    EXPECT_EQ(audio.music, "snd/theme.ogg");
    EXPECT_TRUE(audio.musicLoops);
    SoundsManager::stopBackMusic();
    EXPECT_EQ(audio.musicStops, 1);
    // Muting works through the volume alone, 0 and back to 1, so the music is not stopped and need
    // not be started again.
    SoundsManager::bgMusicMute();
    EXPECT_FLOAT_EQ(audio.musicVolume, 0.0f);
    SoundsManager::bgMusicUnmute();
    EXPECT_FLOAT_EQ(audio.musicVolume, 1.0f);
}

} // namespace
