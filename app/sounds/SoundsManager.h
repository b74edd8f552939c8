// Every sound of the game.
//
// Each game event has its own fxPlay operation, so callers never spell file
// names: an effect "name" is the file "snd/<name>.ogg". One option, kept in the
// store under "optSound" (1 = on, also when absent; anything else = off),
// silences every effect and the music. All operations are static and reach the
// singleton (created on first use, which reads the option) themselves, so both
// SoundsManager::fxPlayButtonClick() and SoundsManager::manager()->... work.
//
// Main thread only.
#pragma once

#include <string>

class SoundsAudio;

class SoundsManager {
public:
    static SoundsManager* manager();

    // Installs the audio output (the engine's at start-up); nullptr installs silence.
    static void setAudio(SoundsAudio* audio);
    static SoundsAudio& audio();

    // Reads the option from the store.
    void init();

    static bool isSoundsEnabled();
    // Stores the option ("optSound" as 1 or 0) and mutes or unmutes the music.
    static void setIsSoundsEnabled(bool on);

    // The effects' loudness in per cent (0-100, "optEffectsVolume", 100 when absent);
    // every effect plays at its own volume times this. The sound switch stays the mute.
    static int effectsVolumePercent();
    // Clamps to 0-100 and stores it.
    static void setEffectsVolumePercent(int percent);

    // The primitive under every fxPlay: 0 and nothing played when sounds are off
    // or the name is empty.
    static unsigned playEffect(std::string const& name, float volume = 1.0f, bool loop = false);
    static std::string getEffectFilepath(std::string const& name);
    // The name used as a printf format with the index when it holds a "%".
    static std::string pasteIndex(std::string const& name, int index);
    // Plays one random effect of a ";"-separated list; 0 for an empty list.
    static unsigned playEffectFromList(std::string const& names, float volume = 1.0f, bool loop = false);
    static void preloadEffect(std::string const& names);
    static void unloadEffect(std::string const& name);
    static void stopEffect(unsigned id);
    static void stopAllEffects();

    static void playBackMusic(std::string const& name);
    static void stopBackMusic();
    static void bgMusicMute();
    static void bgMusicUnmute();

    // The loader's sound step: effects load on first play, so nothing happens.
    static void preload();

    static unsigned fxPlayButtonClick();
    static unsigned fxPlayDoReward();
    static unsigned fxPlayDoRewardBigWin();
    static unsigned fxPlayDoRewardCoins();
    static unsigned fxPlayDoRewardLevelUp();
    static unsigned fxPlayDoRewardFreeSpins();
    static unsigned fxPlayDoRewardBonusGame();
    static unsigned fxPlayDoRewardUnlock();
    static unsigned fxPlayDoRewardDaily();
    static unsigned fxPlayCardTurn();
    static unsigned fxPlayCardSlide();
    static unsigned fxPlayWheelOfFortuneTick();
    // The argument does not change the sound.
    static unsigned fxPlaySlotSpinStart(bool autoSpin = false);
    static unsigned fxPlaySlotSpinStopReel();
    // The n-th bonus reel of a spin plays pasteIndex("slot-spin-stop-reel-bonus", n).
    static unsigned fxPlaySlotSpinStopReelBonus();
    // Stops the spin sound and forgets it.
    static void fxPlaySlotSpinStopAll();
    static unsigned fxPlayGameStart();
    // An empty name plays "slot-winline".
    static unsigned fxPlaySlotWinLine(std::string const& name, float volume);
    static unsigned fxPlaySlotWinLinesShowFinished();
    static unsigned fxPlaySlotButtonClick();
    static unsigned fxPlaySlotButtonRiskClick();
    static unsigned fxPlayRiskCaseGood();
    static unsigned fxPlayRiskCaseBad();
    static unsigned fxPlayRiskCaseNeutral();
    // The push-right and cascading machine steps are silent.
    static unsigned fxPlaySlotGP_PushRightOnWin_pushRight();
    static unsigned fxPlaySlotGP_PushRightOnWin_complete();
    static unsigned fxPlaySlotGP_Gonzo_onRemoveIteration();
    static unsigned fxPlaySlotGP_Gonzo_onComplete();

    // The spin sound's id and the bonus reel-stop count of the current spin.
    static unsigned spinSoundId();
    static int bonusReelStopCount();

private:
    SoundsManager() = default;
    void applySoundsEnabled(bool on);

    bool soundsEnabled_ = true;
    int effectsVolume_ = 100;
};
