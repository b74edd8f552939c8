// Audio: plays, stops and volumes over SDL's dummy device, and silence without
// any device. Sounds are written in code as tiny WAV files.
#include "engine/sdl/AudioEngine.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/sdl/FileUtils.h"
#include "tests/engine/sdl/LogCapture.h"
#include "tests/engine/sdl/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Half a second of a 16-bit mono square wave at 22.05 kHz.
void writeWav(fs::path const& path) {
    int const rate = 22050, samples = rate / 2;
    // Binary mode keeps newline translation from altering sample bytes.
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<char const*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<char const*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 44 header bytes less 8 is 36, plus 11025
    // samples of 2 bytes, 22086 in all.
    u32(36 + samples * 2);
    out << "WAVEfmt ";
    // The format block is 16 bytes long: PCM, one channel, sample rate, bytes per second, bytes
    // per sample frame, bits per sample. The byte rate and frame size must agree with 16-bit mono.
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(samples * 2);
    // The sign flips every 50 samples, so a full wave takes 100 samples, about 220 Hz.
    for (int i = 0; i < samples; ++i) u16(uint16_t((i / 50) % 2 ? 8000 : -8000));
}

// Gives each test a fresh asset folder holding one real sound, so tests name files relative to it.
// The audio engine is a single shared instance: each test sets SDL's driver variable before
// init(), and TearDown shuts the engine down so that the next test starts from its own choice of
// driver.
class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = uniqueTempFolder("audio");
        fs::create_directories(root_ / "snd");
        writeWav(root_ / "snd/click.wav");
        eng::FileUtils::instance().setAssetRoot(root_.string());
    }
    void TearDown() override {
        eng::AudioEngine::instance().shutdown();
        fs::remove_all(root_);
    }
    fs::path root_;
};

} // namespace

TEST_F(AudioTest, EffectsPlayAndStopOnTheDummyDevice) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    ASSERT_TRUE(audio.init());
    audio.preloadEffect("snd/click.wav");
    // Two plays of one file must get separate nonzero ids, since 0 stands for no effect and
    // stopping goes by id.
    unsigned const a = audio.playEffect("snd/click.wav", true);
    unsigned const b = audio.playEffect("snd/click.wav", false, 1.5f, -0.5f, 0.5f);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b));
    audio.stopEffect(a);
    EXPECT_FALSE(audio.isEffectPlaying(a));
    EXPECT_TRUE(audio.isEffectPlaying(b)) << "stopping one leaves the other";
    audio.stopEffect(0); // "no effect": nothing happens
    audio.stopAllEffects();
    EXPECT_FALSE(audio.isEffectPlaying(b));

    unsigned const c = audio.playEffect("snd/click.wav", true);
    audio.unloadEffect("snd/click.wav");
    EXPECT_FALSE(audio.isEffectPlaying(c)) << "unloading stops what plays the sound";
    EXPECT_NE(audio.playEffect("snd/click.wav"), 0u) << "and it loads again on the next play";

    // Volumes outside 0 to 1 are clamped, not refused: 2 becomes 1, and -1 for the music becomes
    // 0.
    audio.setEffectsVolume(2.0f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 1.0f);
    audio.setBackgroundMusicVolume(-1);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.0f);
}

TEST_F(AudioTest, MissingFilesAreWarningsAndAnswerNoId) {
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    ASSERT_TRUE(audio.init());
    // Capturing starts after init(), so the warnings checked below come from the play calls.
    LogCapture log;
    EXPECT_EQ(audio.playEffect("snd/none.ogg"), 0u);
    EXPECT_TRUE(log.contains("AUDIO:", "snd/none.ogg"));
    audio.playBackgroundMusic("snd/none-music.ogg");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    EXPECT_TRUE(log.contains("AUDIO:", "snd/none-music.ogg"));
}

TEST_F(AudioTest, WithoutADeviceEverythingIsSilentAndNothingFails) {
    // SDL knows no driver of this name, so opening audio fails even on a machine with a sound
    // card.
    SDL_setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    eng::AudioEngine& audio = eng::AudioEngine::instance();
    LogCapture log;
    EXPECT_FALSE(audio.init());
    EXPECT_TRUE(audio.isSilent());
    EXPECT_TRUE(log.contains("AUDIO:"));
    audio.preloadEffect("snd/click.wav");
    // The file exists, so the 0 comes from the missing device and not from a failed load.
    EXPECT_EQ(audio.playEffect("snd/click.wav", true, 1, 0, 1), 0u);
    audio.stopEffect(1);
    audio.stopAllEffects();
    audio.unloadEffect("snd/click.wav");
    // Volumes are still stored while silent, so a getter returns what was set.
    audio.setEffectsVolume(0.5f);
    EXPECT_FLOAT_EQ(audio.getEffectsVolume(), 0.5f);
    audio.playBackgroundMusic("snd/click.wav");
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    audio.stopBackgroundMusic();
    audio.setBackgroundMusicVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.getBackgroundMusicVolume(), 0.25f);
    // The environment belongs to the whole process and would carry the bad driver name past this
    // test.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
}
