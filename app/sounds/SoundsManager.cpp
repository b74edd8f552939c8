// The sound manager: the option, the effect primitive and every game event's effect.
#include "app/sounds/SoundsManager.h"

#include <vector>

#include "app/graphics/IndexedName.h"
#include "app/sounds/SoundsAudio.h"
#include "core/Helper.h"
#include "state/UserVarsManager.h"

namespace {

// Turns game events into file paths and loudness and sends them to whichever audio output is
// installed, or to a silent one. Effects pass through playEffect, which checks the switch, scales
// the volume and builds the path. The switch and the loudness live in the singleton and are stored
// through UserVarsManager, which is read when the singleton is first needed. The spin sound's id
// and the bonus reel count are shared by the whole process: a spin start sets both, reel stops
// raise the count, and stopping the spin clears the id.
constexpr char kOptionKey[] = "optSound";
constexpr char kVolumeKey[] = "optEffectsVolume";

int clampPercent(int percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

SilentSoundsAudio& silence() {
    static SilentSoundsAudio instance;
    return instance;
}

// Hands out the pointer itself by reference, so setAudio can assign through it and audio() reads
// the same one.
SoundsAudio*& installedAudio() {
    static SoundsAudio* audio = nullptr;
    return audio;
}

// Shared by every caller for the whole process.
unsigned gSpinSoundId = 0;
// Goes back to 0 only at the next spin start, so it can still be read after the reels have
// stopped.
int gBonusReelStopCount = 0;

std::vector<std::string> splitList(std::string const& names) { return trevok::Helper::splitString(names, ';'); }

} // namespace

SoundsManager* SoundsManager::manager() {
    // init() runs inside the initialiser of this static, and entering that initialiser again from
    // the same thread is undefined. Nothing init() reaches may therefore call manager(), nor
    // playEffect or isSoundsEnabled, which do.
    static SoundsManager* instance = [] {
        auto* created = new SoundsManager();
        created->init();
        return created;
    }();
    return instance;
}

// Only the pointer is kept, not ownership: whoever owns the output must install nullptr before
// destroying it.
void SoundsManager::setAudio(SoundsAudio* audio) { installedAudio() = audio; }

SoundsAudio& SoundsManager::audio() { return installedAudio() ? *installedAudio() : silence(); }

void SoundsManager::init() {
    // Reading also writes the option back in its plain form: an absent value is stored as 1, and a
    // stored 2 counts as off and becomes 0.
    applySoundsEnabled(UserVarsManager::manager()->getInt(kOptionKey, 1) == 1);
    effectsVolume_ = clampPercent(UserVarsManager::manager()->getInt(kVolumeKey, 100));
}

int SoundsManager::effectsVolumePercent() { return manager()->effectsVolume_; }

void SoundsManager::setEffectsVolumePercent(int percent) {
    // Counts for effects started from now on; those already playing keep the gain they were
    // started with.
    manager()->effectsVolume_ = clampPercent(percent);
    UserVarsManager::manager()->setInt(kVolumeKey, manager()->effectsVolume_);
}

bool SoundsManager::isSoundsEnabled() { return manager()->soundsEnabled_; }

void SoundsManager::setIsSoundsEnabled(bool on) { manager()->applySoundsEnabled(on); }

// Also run by init() while manager() is still making the singleton, so it
// works on this object rather than asking manager() again.
void SoundsManager::applySoundsEnabled(bool on) {
    soundsEnabled_ = on;
    UserVarsManager::manager()->setInt(kOptionKey, on ? 1 : 0);
    // The music is not stopped, only set to volume 0, and effects already playing are left to run
    // out.
    audio().setBackgroundMusicVolume(on ? 1.0f : 0.0f);
}

unsigned SoundsManager::playEffect(std::string const& name, float volume, bool loop) {
    if (!isSoundsEnabled() || name.empty()) {
        return 0;
    }
    // A volume of 0.8 at 50 per cent gives a gain of 0.4.
    float const gain = volume * static_cast<float>(manager()->effectsVolume_) / 100.0f;
    return audio().playEffect(getEffectFilepath(name), loop, 1.0f, 0.0f, gain);
}

std::string SoundsManager::getEffectFilepath(std::string const& name) { return "snd/" + name + ".ogg"; }

std::string SoundsManager::pasteIndex(std::string const& name, int index) {
    if (name.find('%') == std::string::npos) {
        return name;
    }
    return IndexedName::format(name, index);
}

unsigned SoundsManager::playEffectFromList(std::string const& names, float volume, bool loop) {
    std::vector<std::string> list = splitList(names);
    if (list.empty()) {
        return 0;
    }
    // The last index is the size minus 1, so three names give 0 to 2. Picking an empty entry plays
    // nothing, as playEffect answers 0 for it.
    int pick = trevok::Helper::getRandInt(0, static_cast<int>(list.size()) - 1);
    return playEffect(list[static_cast<size_t>(pick)], volume, loop);
}

void SoundsManager::preloadEffect(std::string const& names) {
    // Takes a whole list, while unloadEffect takes a single name, so a preloaded list has to be
    // unloaded name by name.
    for (auto const& name : splitList(names)) {
        if (!name.empty()) {
            audio().preloadEffect(getEffectFilepath(name));
        }
    }
}

void SoundsManager::unloadEffect(std::string const& name) {
    if (!name.empty()) {
        audio().unloadEffect(getEffectFilepath(name));
    }
}

void SoundsManager::stopEffect(unsigned id) { audio().stopEffect(id); }

void SoundsManager::stopAllEffects() { audio().stopAllEffects(); }

void SoundsManager::playBackMusic(std::string const& name) {
    if (!name.empty()) {
        // Unlike an effect's name, a music name must bring its own file extension. The switch is
        // not asked here: with sounds off, the music starts all the same and the volume of 0 keeps
        // it quiet.
        audio().playBackgroundMusic("snd/" + name, true);
    }
}

void SoundsManager::stopBackMusic() { audio().stopBackgroundMusic(); }

void SoundsManager::bgMusicMute() { audio().setBackgroundMusicVolume(0.0f); }

void SoundsManager::bgMusicUnmute() { audio().setBackgroundMusicVolume(1.0f); }

void SoundsManager::preload() {}

unsigned SoundsManager::fxPlayButtonClick() { return playEffect("button-click"); }
unsigned SoundsManager::fxPlayDoReward() { return playEffect("do-reward"); }
unsigned SoundsManager::fxPlayDoRewardBigWin() { return playEffect("do-reward-bigwin"); }
unsigned SoundsManager::fxPlayDoRewardCoins() { return playEffect("do-reward-coins"); }
unsigned SoundsManager::fxPlayDoRewardLevelUp() { return playEffect("do-reward-levelup"); }
unsigned SoundsManager::fxPlayDoRewardFreeSpins() { return playEffect("do-reward-freespins"); }
unsigned SoundsManager::fxPlayDoRewardBonusGame() { return playEffect("do-reward-bonusgame"); }
unsigned SoundsManager::fxPlayDoRewardUnlock() { return playEffect("do-reward-unlock"); }
unsigned SoundsManager::fxPlayDoRewardDaily() { return playEffect("do-reward-daily"); }
unsigned SoundsManager::fxPlayCardTurn() { return playEffect("card-flip"); }
unsigned SoundsManager::fxPlayCardSlide() { return playEffect("card-slide"); }
unsigned SoundsManager::fxPlayWheelOfFortuneTick() { return playEffect("wof-tick"); }

unsigned SoundsManager::fxPlaySlotSpinStart(bool) {
    // Reset before the effect is asked for, so the count is right even when sounds are off and
    // playEffect answers 0.
    gBonusReelStopCount = 0;
    gSpinSoundId = playEffect("slot-spin-start");
    return gSpinSoundId;
}

unsigned SoundsManager::fxPlaySlotSpinStopReel() { return playEffect("slot-spin-stop-reel"); }

unsigned SoundsManager::fxPlaySlotSpinStopReelBonus() {
    ++gBonusReelStopCount;
    // This name holds no "%", so pasteIndex gives it back as it is and the count does not change
    // the sound.
    return playEffect(pasteIndex("slot-spin-stop-reel-bonus", gBonusReelStopCount));
}

void SoundsManager::fxPlaySlotSpinStopAll() {
    stopEffect(gSpinSoundId);
    // With the id forgotten, a second stop passes 0 instead of the id of a sound that is already
    // over.
    gSpinSoundId = 0;
}

unsigned SoundsManager::fxPlayGameStart() { return playEffect("game-start"); }

unsigned SoundsManager::fxPlaySlotWinLine(std::string const& name, float volume) {
    return playEffect(name.empty() ? "slot-winline" : name, volume);
}

unsigned SoundsManager::fxPlaySlotWinLinesShowFinished() { return playEffect("slot-winlines-show-finished"); }
unsigned SoundsManager::fxPlaySlotButtonClick() { return playEffect("slot-button-click"); }
unsigned SoundsManager::fxPlaySlotButtonRiskClick() { return playEffect("slot-button-risk-click"); }
unsigned SoundsManager::fxPlayRiskCaseGood() { return playEffect("risk-good"); }
unsigned SoundsManager::fxPlayRiskCaseBad() { return playEffect("risk-bad"); }
unsigned SoundsManager::fxPlayRiskCaseNeutral() { return playEffect("risk-neutral"); }
// The empty name makes playEffect answer 0 before it reaches the output; a name put here would
// give the step a sound.
unsigned SoundsManager::fxPlaySlotGP_PushRightOnWin_pushRight() { return playEffect(""); }
unsigned SoundsManager::fxPlaySlotGP_PushRightOnWin_complete() { return playEffect(""); }
unsigned SoundsManager::fxPlaySlotGP_Gonzo_onRemoveIteration() { return playEffect(""); }
unsigned SoundsManager::fxPlaySlotGP_Gonzo_onComplete() { return playEffect(""); }

unsigned SoundsManager::spinSoundId() { return gSpinSoundId; }
int SoundsManager::bonusReelStopCount() { return gBonusReelStopCount; }
